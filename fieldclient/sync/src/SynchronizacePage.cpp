/*
 * Builds the synchronization page and carries its choices over to the run. otevrit prepares the
 * page for each visit: it resets check boxes, hides those an inventory-only installation does not
 * use and lists the rows still waiting. nastavitVolby later copies the ticks into SynchVolby. The
 * mode given to otevrit is remembered in jenInventura_, because the select-all command depends on
 * it.
 */
#include "vtx/fieldclient/SynchronizacePage.h"

#include "vtx/fieldclient/SynchLogList.h"
#include "vtx/translations/MessageTable.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

QCheckBox* volba(const QString& name, const QString& text, QMenu* menu, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the box's own coordinates, while popup needs screen coordinates. The
    // box is also the context object, so the connection ends with it.
    QObject::connect(box, &QWidget::customContextMenuRequested, box,
                     [box, menu](const QPoint& at) { menu->popup(box->mapToGlobal(at)); });
    return box;
}

// Works on a copy of the palette and changes one role, which leaves the widget's other colours as
// they were.
void nastavitBarvuTextu(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

} // namespace

SynchronizacePage::SynchronizacePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSynchronizace"));
    // Created before the check boxes, because volba hands this one menu to each of them. Its
    // command acts on the whole group, whichever box was clicked.
    PopupVybrat = new QMenu(this);
    PopupVybrat->setObjectName(QStringLiteral("PopupVybrat"));
    Vybratve1 = PopupVybrat->addAction(QStringLiteral("Vybrat vše"));
    Vybratve1->setObjectName(QStringLiteral("Vybratve1"));
    connect(Vybratve1, &QAction::triggered, this, &SynchronizacePage::Vybratve1Click);

    cbSynchCiselniky =
        volba(QStringLiteral("cbSynchCiselniky"), QStringLiteral("+ číselníky"), PopupVybrat, this);
    cbSynchStroje = volba(QStringLiteral("cbSynchStroje"), QStringLiteral("+ stroje"), PopupVybrat, this);
    cbSynchMat = volba(QStringLiteral("cbSynchMat"), QStringLiteral("+ materiál"), PopupVybrat, this);
    cbSynchHlas =
        volba(QStringLiteral("cbSynchHlas"), QStringLiteral("+ nevyřízená hlášení"), PopupVybrat, this);
    cbSynchPrevence = volba(QStringLiteral("cbSynchPrevence"), QStringLiteral("+ zapisovatelné prevence"),
                            PopupVybrat, this);
    btnSynchronizaceStart = new QPushButton(QStringLiteral("SYNCHRONIZOVAT"), this);
    btnSynchronizaceStart->setObjectName(QStringLiteral("btnSynchronizaceStart"));
    btnSynchronizaceStart->setMinimumHeight(56);
    Memo_ping = new QPlainTextEdit(this);
    Memo_ping->setObjectName(QStringLiteral("Memo_ping"));
    Memo_ping->setReadOnly(true);
    Memo_ping->setMaximumHeight(64);
    ListView2 = new SynchLogList(this);

    auto* volby = new QVBoxLayout;
    for (QCheckBox* box : {cbSynchCiselniky, cbSynchStroje, cbSynchMat, cbSynchHlas, cbSynchPrevence})
        volby->addWidget(box);
    auto* horni = new QHBoxLayout;
    horni->addLayout(volby);
    horni->addWidget(btnSynchronizaceStart, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(horni);
    layout->addWidget(Memo_ping);
    // The stretch factor gives the log the height left over by the rows above it.
    layout->addWidget(ListView2, 1);
}

void SynchronizacePage::otevrit(bool jenInventura, const QList<NesynchronizovanaPolozka>& nesynchronizovane) {
    jenInventura_ = jenInventura;
    // cbSynchHlas and cbSynchPrevence are not reset here, so their ticks carry over from the
    // previous visit.
    for (QCheckBox* box : {cbSynchCiselniky, cbSynchStroje, cbSynchMat})
        box->setChecked(false);
    // Has to follow the reset above, which would otherwise clear the tick that inventory-only mode
    // starts with.
    cbSynchStroje->setChecked(jenInventura);
    for (QCheckBox* box : {cbSynchMat, cbSynchHlas, cbSynchPrevence})
        box->setVisible(!jenInventura);
    Memo_ping->clear();
    ListView2->clear();
    if (nesynchronizovane.isEmpty()) {
        // Takes back the red that an earlier visit with waiting rows may have left.
        nastavitBarvuLogu(palette().color(QPalette::WindowText));
        return;
    }
    const QString form = QStringLiteral("TfrmMain");
    ListView2->pridatRadek(translations::IDS(form, 44));
    ListView2->pridatRadek(QString());
    // The text already ends with a colon and a space, so "Příjemky: " with a count of 2 becomes
    // "Příjemky: 2".
    for (const NesynchronizovanaPolozka& p : nesynchronizovane)
        ListView2->pridatRadek(p.text + QString::number(p.pocet));
    nastavitBarvuLogu(Qt::red);
}

void SynchronizacePage::vymazat() {
    Memo_ping->clear();
    ListView2->clear();
    nastavitBarvuLogu(palette().color(QPalette::WindowText));
}

// In inventory-only mode it stops after the two boxes that otevrit leaves visible.
void SynchronizacePage::Vybratve1Click() {
    cbSynchCiselniky->setChecked(true);
    cbSynchStroje->setChecked(true);
    if (jenInventura_)
        return;
    for (QCheckBox* box : {cbSynchMat, cbSynchHlas, cbSynchPrevence})
        box->setChecked(true);
}

// Hidden boxes count as well: one unticked box, visible or not, gives false.
bool SynchronizacePage::vseVybrano() const {
    for (const QCheckBox* box : {cbSynchStroje, cbSynchMat, cbSynchCiselniky, cbSynchHlas, cbSynchPrevence})
        if (!box->isChecked())
            return false;
    return true;
}

void SynchronizacePage::nastavitVolby(SynchVolby& volby) const {
    volby.cbSynchCiselniky = cbSynchCiselniky->isChecked();
    volby.cbSynchStroje = cbSynchStroje->isChecked();
    volby.cbSynchMat = cbSynchMat->isChecked();
    volby.cbSynchHlas = cbSynchHlas->isChecked();
    volby.cbSynchPrevence = cbSynchPrevence->isChecked();
}

// The colour belongs to the whole memo and stays until the next call, as otevrit and vymazat clear
// its text but not its palette.
void SynchronizacePage::obarvitPing(bool odpovedel) {
    nastavitBarvuTextu(Memo_ping, QPalette::Text, odpovedel ? QColor(Qt::darkGreen) : QColor(Qt::red));
}

void SynchronizacePage::nastavitBarvuLogu(const QColor& colour) {
    nastavitBarvuTextu(ListView2, QPalette::Text, colour);
}

} // namespace vtx::fieldclient
