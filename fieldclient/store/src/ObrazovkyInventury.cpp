/*
 * Puts the inventory screens on the main form and carries a new inventory from the choice of a
 * tree node to its open sheet. btnInventuraNovaClick prepares the machine sheet for choosing,
 * btnVybratStrojClick asks about the chosen subtree, and StartInventury writes it and opens the
 * result by its number. The constructor ties the buttons, the hooks and the reopening of the sheet
 * to these methods. PoctyInventur keeps the two list buttons' counts in step with the local
 * database, and it runs after a synchronisation, after a choice in the tree and when m_InvHl is
 * replaced.
 */
#include "vtx/fieldclient/ObrazovkyInventury.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/InventuraMajetku.h"
#include "vtx/fieldclient/StromStrojuView.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TabInventura.h"
#include "vtx/fieldclient/TabInventuraNeukoncena.h"
#include "vtx/fieldclient/TabStroje.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"
#include "vtx/platform/Error.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// An Error gives its full message; other exceptions offer only what(), whose bytes are read in the
// local 8-bit encoding.
QString zpravaChyby(const std::exception& e) {
    if (const auto* chyba = dynamic_cast<const Error*>(&e))
        return chyba->fullMessage();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

ObrazovkyInventury::ObrazovkyInventury(TfrmMain& form, TDM& dm, TabStroje& stroje)
    : QObject(&form), form_(form), dm_(dm), stroje_(stroje) {
    inventura_ = new TabInventura(form, dm, *this, form.PageControl1);
    seznam_ = new TabInventuraNeukoncena(form, dm, *this, form.PageControl1);
    // Each sheet is put in under its own objectName, the name by which the page control is asked
    // for it later.
    for (QWidget* sheet : std::initializer_list<QWidget*>{inventura_, seznam_})
        form.PageControl1->replaceSheet(sheet->objectName(), sheet);

    PanelProgress = new QWidget(&form);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    // A plain child widget paints no background of its own, so without this the form would show
    // through the panel.
    PanelProgress->setAutoFillBackground(true);
    ProgressBar1 = new QProgressBar(PanelProgress);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar counts in percent, not in rows; StartInventury does the conversion.
    ProgressBar1->setRange(0, 100);
    auto* l = new QVBoxLayout(PanelProgress);
    l->addWidget(new QLabel(ids(327), PanelProgress));
    l->addWidget(ProgressBar1);
    PanelProgress->resize(400, 80);
    PanelProgress->hide();

    const struct {
        const char* button;
        std::function<void()> open;
    } screens[] = {
        {"btnInventuraNova", [this] { btnInventuraNovaClick(); }},
        {"btnInventuraNeukoncena", [this] { seznam_->btnInventuraNeukoncenaClick(); }},
        {"btnInventuraUkoncena", [this] { seznam_->btnInventuraUkoncenaClick(); }},
    };
    // connect keeps its own copy of the function, so the local table may go when the constructor
    // ends.
    for (const auto& [button, open] : screens) {
        form.Panel->setScreenAvailable(QLatin1String(button), true);
        connect(form.Panel->button(QLatin1String(button)), &QPushButton::clicked, this, open);
    }
    // porInv() is read when the screen is reopened, not when it is registered, so the sheet
    // returns to the inventory it holds at that moment.
    form.registerScreen(inventura_->objectName(), [this] { inventura_->otevrit(inventura_->porInv()); });
    stroje.VybratKancelar = [this] { btnVybratStrojClick(); };
    form.PoctyInventur = [this] { PoctyInventur(); };
    // The run's inventory step pushes the finished inventories; the counts follow what it left.
    connect(&form, &TfrmMain::localTableReplaced, this, [this](const QString& table) {
        if (table == QLatin1String("m_InvHl"))
            PoctyInventur();
    });
}

void ObrazovkyInventury::synchronizovat(bool ZobrazitZpravu) {
    // The hook may be unset; the counts are refreshed either way.
    if (SynchInventury)
        SynchInventury(ZobrazitZpravu);
    PoctyInventur();
}

void ObrazovkyInventury::PoctyInventur() {
    db::Database* local = form_.connections().NxDbMain();
    // With no local database the buttons keep the captions they have.
    if (!local)
        return;
    // The namespace must be spelled out, because inside the class the plain name finds the method
    // and not the type.
    const fieldclient::PoctyInventur pocty = spocitatInventury(*local);
    form_.Panel->button(QStringLiteral("btnInventuraNeukoncena"))
        ->setText(titulekNeukoncenych(pocty.neukoncene));
    form_.Panel->button(QStringLiteral("btnInventuraUkoncena"))->setText(titulekUkoncenych(pocty.ukoncene));
}

void ObrazovkyInventury::btnInventuraNovaClick() {
    // When the sheet is already in front, a second click must not collapse the tree and lose the
    // node the user has picked.
    if (form_.PageControl1->isSheetVisible(stroje_.objectName()) &&
        form_.PageControl1->currentWidget() == &stroje_)
        return;
    // The sheet belongs to the machine screen, so it is opened the ordinary way first and only
    // then changed for the choice: its own caption on the button, two pages hidden, the list page
    // in front.
    stroje_.btnStrojeClick();
    stroje_.btnVybratStroj->setText(ids(1279));
    stroje_.btnVybratStroj->show();
    if (dm_.tblInvHl)
        dm_.tblInvHl->setFiltered(false);
    stroje_.SMDBGridStrojeHier->collapseAll();
    // setTabVisible works by position, so each page's position is looked up from the page itself.
    for (QWidget* stranka : {stroje_.TabStrojePartneri, stroje_.TabStrojeDily})
        stroje_.PageControl2->setTabVisible(stroje_.PageControl2->indexOf(stranka), false);
    stroje_.PageControl2->setCurrentWidget(stroje_.TabStrojeSeznam);
    stroje_.SMDBGridStrojeHier->prvniUzel();
    stroje_.SMDBGridStrojeHier->setFocus();
}

void ObrazovkyInventury::btnVybratStrojClick() {
    StromStrojuView& strom = *stroje_.SMDBGridStrojeHier;
    strom.setFocus();
    // The current cell may lie in any column, while the subtree is asked for by the node's first
    // column. With no current node there is nothing to start from.
    const QModelIndex uzel = strom.currentIndex().siblingAtColumn(0);
    if (!uzel.isValid())
        return;
    strom.expandRecursively(uzel);
    // The 1 is the chosen node itself: with four nodes below it the question names 5.
    const int pocet = 1 + PocetUzluPodstromu(*strom.strom(), uzel);
    if (ano(ids(1153) + QString::number(pocet) + QStringLiteral("]?")))
        StartInventury();
    // Runs after a refusal or a failed start too, since StartInventury reports nothing back.
    PoctyInventur();
}

void ObrazovkyInventury::StartInventury() {
    // The hold lives until the method returns, so it covers the write, the opening of the sheet
    // and the closing message. Without it nothing is started.
    const std::optional<SynchBusy::Hold> zapisuje = zahajitZapis(form_);
    if (!zapisuje)
        return;
    const StromStrojuView& strom = *stroje_.SMDBGridStrojeHier;
    const db::Dataset* stroje = strom.dataset();
    // A missing dataset gives an empty list, so the check below also protects the dereference of
    // stroje in the write.
    const QList<int> uzly =
        stroje ? UzlyPodstromu(*strom.strom(), strom.strom()->recNo(strom.currentIndex())) : QList<int>();
    if (uzly.isEmpty())
        return;
    // The bar still shows the last run's value, and the callback compares against it, so it is
    // reset before the panel appears.
    ProgressBar1->setValue(0);
    // Centred anew on every run because the form may have been resized: a form 1000 wide puts the
    // 400 wide panel at x = 300.
    PanelProgress->move((form_.width() - PanelProgress->width()) / 2,
                        (form_.height() - PanelProgress->height()) / 2);
    PanelProgress->show();
    PanelProgress->raise();
    qint64 porInv = 0;
    try {
        porInv = fieldclient::StartInventury(
            *form_.connections().NxDbMain(), *stroje, uzly, form_.clock().now(), form_.Prihlaseni.CeleJmeno,
            [this, pocet = uzly.size()](int pozice) {
                // For example, position 37 of 250 is 14.8 percent and shows as 15.
                const int procent = qRound(pozice * 100.0 / double(pocet));
                // Repainting only when the whole percent changes keeps a run over 1000 nodes to
                // about a hundred repaints.
                if (procent == ProgressBar1->value())
                    return;
                ProgressBar1->setValue(procent);
                ProgressBar1->repaint(); // no events meanwhile: the rows go in one transaction
            });
    } catch (const std::exception& e) {
        // The panel goes before the message box opens. The inventory sheet is not touched on this
        // path, so the user stays at the tree and can try again.
        PanelProgress->hide();
        core::showError(TfrmMain::NazevProgramu(), ids(1151) + QStringLiteral("\n\r") + zpravaChyby(e));
        return;
    }
    PanelProgress->hide();
    inventura_->otevrit(porInv);
    core::showInformation(TfrmMain::NazevProgramu(), ids(1149) + QString::number(uzly.size()));
}

} // namespace vtx::fieldclient
