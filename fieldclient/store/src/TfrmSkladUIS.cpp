/*
 * Shows whether a client is posting a stock document at the moment. NaplnitSeznamSkladUIS() gets
 * the registered clients from clients_, lets listPostingClients() add a line for those it reports,
 * and derives light, text and colour from the list. The list box itself holds the result, and
 * jeObsazeno() reads it back from there. The first pass runs in the constructor, so the answer is
 * known before the dialog is shown.
 */
#include "vtx/fieldclient/TfrmSkladUIS.h"

#include "vtx/db/Catalogue.h"
#include "vtx/fieldclient/StoreBusyList.h"
#include "vtx/fieldclient/TStopLightSensor.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace vtx::fieldclient {

// Wraps the messaging client in a function, so the other constructor can work with another source
// of clients. The lambda keeps a reference to plugin, which must outlive the dialog.
TfrmSkladUIS::TfrmSkladUIS(const core::MessagingClient& plugin, db::Database& central,
                           const TPrihlaseni& user, QWidget* parent)
    : TfrmSkladUIS([&plugin](core::RegisteredClientList& list) { plugin.GetRegisteredClients(list); },
                   central, user, parent) {
}

TfrmSkladUIS::TfrmSkladUIS(RegisteredClients clients, db::Database& central, const TPrihlaseni& user,
                           QWidget* parent)
    : QDialog(parent), UIS(central, db::Catalogue::central().require(QStringLiteral("Uis"))),
      clients_(std::move(clients)), user_(user) {
    setObjectName(QStringLiteral("frmSkladUIS"));
    setWindowTitle(QStringLiteral("Pořizování skl.dokladu"));

    Label1 = new QLabel(QStringLiteral("čekejte prosím, zjišťuji každou 1s možnost pořizování ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    StopLightSensor1 = new TStopLightSensor(this);
    StopLightSensor1->setObjectName(QStringLiteral("StopLightSensor1"));
    lStav = new QLabel(this);
    lStav->setObjectName(QStringLiteral("lStav"));
    QFont bold = lStav->font();
    bold.setBold(true);
    lStav->setFont(bold);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    btnZrusit = new QPushButton(QStringLiteral("OK"), this);
    btnZrusit->setObjectName(QStringLiteral("btnZrusit"));
    btnZrusit->setMinimumSize(110, 40);
    btnRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->hide();
    // Closing with this button gives Accepted even when somebody is listed, so the dialog result
    // says nothing about whether posting is free; jeObsazeno() does.
    connect(btnZrusit, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmSkladUIS::NaplnitSeznamSkladUIS);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(StopLightSensor1, 1, 0);
    layout->addWidget(lStav, 1, 1);
    layout->addWidget(ListBox1, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRefresh);
    buttons->addWidget(btnZrusit);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    resize(640, 320);

    UIS.setIndexName(QStringLiteral("FF$PRIMARY"));
    UIS.open();
    // Needs UIS open, because the pass hands it to usersOf().
    NaplnitSeznamSkladUIS();
}

void TfrmSkladUIS::NaplnitSeznamSkladUIS() {
    ListBox1->clear();
    btnZrusit->setEnabled(true);
    // Off during the pass and on again at the end, which is also reached after a std::exception
    // because the handler below swallows it.
    btnRefresh->setEnabled(false);
    try {
        core::RegisteredClientList clients;
        clients_(clients);
        listPostingClients(clients, user_.AliasName2, usersOf(UIS),
                           [this](const QString& line) { ListBox1->addItem(line); });
    } catch (const std::exception&) {
        // Whoever was found until then still counts.
    }
    // One listed line is enough for red; zero lines give green and the text that posting can
    // start.
    const bool busy = jeObsazeno();
    StopLightSensor1->SetState(busy ? slRED : slGREEN);
    lStav->setText(busy ? QStringLiteral("Uvedený uživatel právě pořizuje skl.doklad !")
                        : QStringLiteral("Můžete začít pořizovat skl.doklad"));
    QPalette palette = lStav->palette();
    palette.setColor(QPalette::WindowText, busy ? QColor(Qt::red) : QColor(Qt::darkGreen));
    lStav->setPalette(palette);
    btnZrusit->setEnabled(true);
    btnRefresh->setEnabled(true);
}

bool TfrmSkladUIS::jeObsazeno() const {
    return ListBox1->count() > 0;
}

} // namespace vtx::fieldclient
