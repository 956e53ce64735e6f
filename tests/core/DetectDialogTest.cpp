#include "DetectTestSupport.h"
#include "vtx/core/TfrmDetectNX.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/translations/MessageTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTabWidget>
#include <QTreeWidget>

using namespace vtx;
using namespace vtx::core;
using Variant = TfrmDetectNX::Variant;

namespace {

const QString fieldClientKey = QStringLiteral("\\Software\\Qorv\\KivoVTX");
const QString appServerKey = QStringLiteral("\\Software\\Qorv\\VtxAppServ");
const QString pickAlias = QStringLiteral("Vyberte databázi, kterou chcete požívat jako pracovní !");
const QString regDone = QStringLiteral("Změna pracovní databáze byla provedena !");
const QString errPort = QStringLiteral("Neplatná hodnata portu TCP/IP, NP. Platný rozsah je 0 .. 65535.");
const QString errServerName = QStringLiteral("Zadejte jméno serveru a databáze !");
const QString errServerConnect = QStringLiteral("Chyba při pokusu o připojení k databázovému serveru !");
const QString embeddedItem = QStringLiteral("Vestavěná databáze (soubor)");
const QString tcpItem = QStringLiteral("PostgreSQL přes TCP/IP");
const QString socketItem = QStringLiteral("PostgreSQL na tomto počítači (socket)");

template <class T> T* widget(const QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QStringList texts(const QList<QTreeWidgetItem*>& nodes) {
    QStringList result;
    for (const QTreeWidgetItem* node : nodes)
        result << node->text(0);
    return result;
}

QList<QTreeWidgetItem*> children(const QTreeWidgetItem* parent) {
    QList<QTreeWidgetItem*> result;
    for (int i = 0; i < parent->childCount(); ++i)
        result << parent->child(i);
    return result;
}

QList<QTreeWidgetItem*> roots(const QTreeWidget* tree) {
    QList<QTreeWidgetItem*> result;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        result << tree->topLevelItem(i);
    return result;
}

QTreeWidgetItem* node(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    ADD_FAILURE() << "no node " << text.toStdString() << " under " << parent->text(0).toStdString();
    return nullptr;
}

int picture(const QTreeWidgetItem* item) {
    return item->data(0, TfrmDetectNX::PictureRole).toInt();
}
int statePicture(const QTreeWidgetItem* item) {
    return item->data(0, TfrmDetectNX::StatePictureRole).toInt();
}

void chooseEngine(const QWidget& dialog, const QString& item) {
    for (QRadioButton* button : widget<QGroupBox>(dialog, "rgpProtocol")->findChildren<QRadioButton*>())
        if (button->text() == item)
            button->setChecked(true);
}

QString chosenEngine(const QWidget& dialog) {
    for (const QRadioButton* button : widget<QGroupBox>(dialog, "rgpProtocol")->findChildren<QRadioButton*>())
        if (button->isChecked())
            return button->text();
    return {};
}

QStringList shownTexts(const test::ScriptedMessageBoxes& boxes) {
    QStringList result;
    for (const auto& shown : boxes.shown())
        result << shown.text;
    return result;
}

class DetectDialog : public test::DetectClusterTest {
protected:
    void TearDown() override {
        for (const QString& path : {fieldClientKey, appServerKey}) {
            RegistryKey key(path);
            key.remove(QStringLiteral("Lang"));
            key.remove(QStringLiteral("DetectHosts"));
            key.flush();
        }
        translations::LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
        test::DetectClusterTest::TearDown();
    }

    std::unique_ptr<TfrmDetectNX> dialog(Variant variant, int port) const {
        return std::make_unique<TfrmDetectNX>(variant, data.path(), port, cluster().credentials());
    }

    // The application server's dialog with the first database in use and a listed host where nothing listens.
    std::unique_ptr<TfrmDetectNX> detectedOnAppServer() {
        RegistryKey key(appServerKey);
        key.writeString(QStringLiteral("DetectHosts"), QStringLiteral("127.0.0.2"));
        key.flush();
        auto d = dialog(Variant::AppServer, cluster().port);
        d->setCurrent(0, inUseServer(), first().name());
        d->DetekovatServery();
        return d;
    }

    QString inUseServer() const { return QStringLiteral("vtx@") + cluster().host; }

    void openManualPage(const TfrmDetectNX& d, const QString& engine, const QString& server,
                        const QString& database, const QString& port) {
        widget<QTabWidget>(d, "pgeDetect")->setCurrentWidget(widget<QWidget>(d, "tabManualDet"));
        chooseEngine(d, engine);
        widget<QLineEdit>(d, "edtServer")->setText(server);
        widget<QLineEdit>(d, "edtDatabase")->setText(database);
        widget<QLineEdit>(d, "edtPort")->setText(port);
    }

    test::DataFolder data{"Vortanex", "Sklad"};
    test::ScriptedMessageBoxes boxes;
};

TEST_F(DetectDialog, ListsEachServerWithItsDatabasesAndAServerThatFailsWithItsError) {
    data.addFile(QStringLiteral("broken.db"), "not a database at all, just text that is long enough");
    const auto d = detectedOnAppServer();
    const QTreeWidget* tree = widget<QTreeWidget>(*d, "treTelva");
    // The local socket of this port does not exist, so no named-pipe server shows.
    const QList<QTreeWidgetItem*> servers = roots(tree);
    ASSERT_EQ(texts(servers), (QStringList{inUseServer(), "127.0.0.2", "local server"}));

    EXPECT_EQ(picture(servers[0]), 0);
    EXPECT_EQ(statePicture(servers[0]), 1);
    EXPECT_EQ(picture(node(servers[0], first().name())), 4);
    EXPECT_EQ(picture(node(servers[0], second().name())), 5);

    EXPECT_EQ(picture(servers[1]), 3);
    ASSERT_EQ(servers[1]->childCount(), 1);
    const QTreeWidgetItem* error = servers[1]->child(0);
    EXPECT_EQ(picture(error), 6);
    EXPECT_TRUE(error->text(0).contains(QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(widget<QPlainTextEdit>(*d, "mmoErrors")->toPlainText().contains(error->text(0)));
    const QTabWidget* pages = widget<QTabWidget>(*d, "pgeDetect");
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(widget<QWidget>(*d, "tabErrors"))));

    EXPECT_EQ(statePicture(servers[2]), 3);
    EXPECT_EQ(texts(children(servers[2])), (QStringList{"Sklad", "Vortanex"}));
    EXPECT_TRUE(servers[0]->isExpanded());

    EXPECT_EQ(widget<QLineEdit>(*d, "edtServer")->text(), inUseServer());
    EXPECT_EQ(widget<QLineEdit>(*d, "edtDatabase")->text(), QStringLiteral("VORTANEX"));
}

TEST_F(DetectDialog, OnlyADatabaseNotInUseCanBeChosenFromTheTreeAndItReportsTheDefaultPort) {
    const auto d = detectedOnAppServer();
    QTreeWidget* tree = widget<QTreeWidget>(*d, "treTelva");
    QPushButton* choose = widget<QPushButton>(*d, "btnReg");
    QTreeWidgetItem* server = tree->topLevelItem(0);
    EXPECT_FALSE(choose->isEnabled());

    tree->setCurrentItem(server);
    EXPECT_FALSE(choose->isEnabled());
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    EXPECT_FALSE(choose->isEnabled());
    widget<QTabWidget>(*d, "pgeDetect")->setCurrentIndex(1);
    EXPECT_TRUE(choose->isEnabled());
    widget<QTabWidget>(*d, "pgeDetect")->setCurrentIndex(0);

    tree->setCurrentItem(node(server, first().name()));
    ASSERT_TRUE(choose->isEnabled());
    choose->click();
    EXPECT_EQ(shownTexts(boxes), (QStringList{pickAlias}));
    EXPECT_NE(d->result(), QDialog::Accepted);

    const QString ask =
        QStringLiteral("Opravdu chcete vybrat databázi  %1 jako pracovní ?").arg(second().name());
    tree->setCurrentItem(node(server, second().name()));
    boxes.answer({MessageButton::No});
    choose->click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    boxes.answer({MessageButton::Yes});
    choose->click();
    EXPECT_EQ(shownTexts(boxes), (QStringList{pickAlias, ask, ask, regDone}));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const db::ConnectionSettings choice = d->choice();
    EXPECT_EQ(choice.protocol, 0);
    EXPECT_EQ(choice.serverName, inUseServer());
    EXPECT_EQ(choice.alias, second().name());
    EXPECT_EQ(choice.port, 16000);
}

// The dialog is made for the sets' default port, as on a fresh terminal: the test and the choice go to the
// entered one.
TEST_F(DetectDialog, ManualEntryChecksPortAndNamesTestsTheEngineAndReportsTheEnteredPort) {
    const test::ScopedSocketFolder socket(socketFolder());
    const QString db = first().name().toUpper(); // databases compare without case
    const QString ask = QStringLiteral("Opravdu chcete vybrat databázi  %1 jako pracovní ?");
    const QString port = QString::number(cluster().port);
    const QString localServer = QStringLiteral("local server");
    struct Case {
        QString engine, server, database, port;
        MessageButton answer;
        QStringList shown;
        int acceptedProtocol, acceptedPort;
    };
    const Case cases[] = {
        {tcpItem, inUseServer(), db, "70000", MessageButton::Yes, {errPort}, 0, 0},
        {tcpItem, inUseServer(), db, "abc", MessageButton::Yes, {errPort}, 0, 0},
        {tcpItem, "", db, port, MessageButton::Yes, {errServerName}, 0, 0},
        {tcpItem, inUseServer(), " ", port, MessageButton::Yes, {errServerName}, 0, 0},
        {tcpItem, inUseServer(), db, port, MessageButton::No, {ask.arg(db)}, 0, 0},
        {tcpItem,
         inUseServer(),
         "nothing",
         port,
         MessageButton::Yes,
         {ask.arg("nothing"), errServerConnect},
         0,
         0},
        {tcpItem, "127.0.0.2", db, port, MessageButton::Yes, {ask.arg(db), errServerConnect}, 0, 0},
        {tcpItem, inUseServer(), db, "5999", MessageButton::Yes, {ask.arg(db), errServerConnect}, 0, 0},
        {tcpItem, inUseServer(), db, port, MessageButton::Yes, {ask.arg(db), regDone}, 0, cluster().port},
        {socketItem, "localhost", db, port, MessageButton::Yes, {ask.arg(db), regDone}, 1, cluster().port},
        // The embedded engine has no port of its own: the set keeps its one, whatever the field says.
        {embeddedItem,
         localServer,
         "Sklad",
         "abc",
         MessageButton::Yes,
         {ask.arg("Sklad"), regDone},
         2,
         16000},
        {embeddedItem,
         localServer,
         "nothing",
         "",
         MessageButton::Yes,
         {ask.arg("nothing"), errServerConnect},
         2,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.engine + " " + c.server + "/" + c.database + ":" + c.port).toStdString());
        test::ScriptedMessageBoxes answers;
        answers.answer({c.answer});
        const auto d = dialog(Variant::AppServer, 16000);
        openManualPage(*d, c.engine, c.server, c.database, c.port);
        widget<QPushButton>(*d, "btnReg")->click();
        EXPECT_EQ(shownTexts(answers), c.shown);
        const bool accepted = c.shown.endsWith(regDone);
        EXPECT_EQ(d->result() == QDialog::Accepted, accepted);
        if (accepted) {
            EXPECT_EQ(d->choice().port, c.acceptedPort);
            EXPECT_EQ(d->choice().protocol, c.acceptedProtocol);
            EXPECT_EQ(d->choice().serverName, c.server);
            EXPECT_EQ(d->choice().alias, c.database);
        }
    }
}

// Switching the engine gives the fields what it needs: the embedded server, or a host and PostgreSQL's port.
TEST_F(DetectDialog, EngineItemsSetServerAndPort) {
    const auto d = dialog(Variant::FieldClientCentral, 16000);
    QLineEdit* server = widget<QLineEdit>(*d, "edtServer");
    QLineEdit* port = widget<QLineEdit>(*d, "edtPort");
    EXPECT_EQ(chosenEngine(*d), embeddedItem);
    EXPECT_EQ(server->text(), QStringLiteral("local server"));
    EXPECT_FALSE(server->isEnabled());
    EXPECT_FALSE(port->isEnabled());

    chooseEngine(*d, tcpItem);
    EXPECT_EQ(server->text(), QStringLiteral("localhost"));
    EXPECT_EQ(port->text(), QStringLiteral("5432"));
    EXPECT_TRUE(server->isEnabled());
    EXPECT_TRUE(port->isEnabled());

    server->setText(QStringLiteral("vtx@db1"));
    port->setText(QStringLiteral("6543"));
    chooseEngine(*d, socketItem);
    EXPECT_EQ(server->text(), QStringLiteral("vtx@db1"));
    EXPECT_EQ(port->text(), QStringLiteral("6543"));

    chooseEngine(*d, embeddedItem);
    EXPECT_EQ(server->text(), QStringLiteral("local server"));
    EXPECT_FALSE(server->isEnabled());
}

TEST_F(DetectDialog, TestShowsTheElapsedTimeAMissingDatabaseOrTheError) {
    struct Case {
        QString server, database, port;
        QString state; // pattern of lblState
        QStringList shown;
    };
    const QString port = QString::number(cluster().port);
    const Case cases[] = {
        {inUseServer(), first().name(), port, "^Připojení OK / \\d+ ms$", {}},
        {inUseServer(), "nothing", port, "^Připojení OK / \\d+ ms\n\rNeexistující databáze !$", {}},
        {"127.0.0.2", first().name(), port, "^Nepřipojen\n\r.*127\\.0\\.0\\.2", {}},
        {"", first().name(), port, "^Nepřipojen$", {errServerName}},
        {inUseServer(), first().name(), "65536", "^Nepřipojen$", {errPort}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.server + "/" + c.database + ":" + c.port).toStdString());
        test::ScriptedMessageBoxes answers;
        // Created for the default port: the test tries the entered one.
        const auto d = dialog(Variant::FieldClientCentral, 16000);
        openManualPage(*d, tcpItem, c.server, c.database, c.port);
        widget<QPushButton>(*d, "btnTest")->click();
        const QString state = widget<QLabel>(*d, "lblState")->text();
        EXPECT_TRUE(state.contains(QRegularExpression(c.state))) << state.toStdString();
        EXPECT_EQ(shownTexts(answers), c.shown);
    }
}

TEST_F(DetectDialog, LocalVariantFindsTheSocketServerAndTheEmbeddedFiles) {
    RegistryKey key(fieldClientKey);
    key.writeString(QStringLiteral("DetectHosts"), QStringLiteral("127.0.0.2"));
    key.flush();
    const test::ScopedSocketFolder socket(socketFolder());
    const auto d = dialog(Variant::FieldClientLocal, cluster().port);
    d->setCurrent(2, QStringLiteral("Local Server"), QStringLiteral("vortanex"));
    d->DetekovatServery();

    QTreeWidget* tree = widget<QTreeWidget>(*d, "treTelva");
    const QList<QTreeWidgetItem*> servers = roots(tree);
    ASSERT_EQ(texts(servers), (QStringList{"PostgreSQL@" + QSysInfo::machineHostName(), "local server"}));
    EXPECT_EQ(statePicture(servers[0]), 2);
    EXPECT_EQ(picture(node(servers[0], first().name())), 5);
    EXPECT_EQ(picture(node(servers[1], "Vortanex")), 4);
    EXPECT_EQ(picture(node(servers[1], "Sklad")), 5);
    EXPECT_EQ(chosenEngine(*d), embeddedItem);
    EXPECT_EQ(widget<QLineEdit>(*d, "edtServer")->text(), QStringLiteral("local server"));
    EXPECT_EQ(widget<QLineEdit>(*d, "edtDatabase")->text(), QStringLiteral("vortanex"));
}

// The field client's stored language counts as the program numbers it (1 Czech, 2 English, 3 Romanian),
// becomes the active one, and the texts around the dialog follow it.
TEST_F(DetectDialog, FieldClientDialogSpeaksTheStoredLanguage) {
    struct Case {
        int stored;
        Variant variant;
        QString pickAlias, failed;
    };
    const QString englishPick = QStringLiteral("Select the database you want to use as working!");
    const QString englishFailed = QStringLiteral("Error when trying to connect to database server!\n\rcause");
    const QString czechFailed = errServerConnect + QStringLiteral("\n\rcause");
    const Case cases[] = {
        {2, Variant::FieldClientLocal, englishPick, englishFailed},
        {1, Variant::FieldClientCentral, pickAlias, czechFailed},
        {3, Variant::FieldClientLocal,
         QStringLiteral("Alegeți baza de date pe care doriți să o folosiți ca bază de lucru!"),
         QStringLiteral("Eroare la încercarea de conectare la serverul de baze de date!\n\rcause")},
        {2, Variant::AppServer, pickAlias, czechFailed}, // the server keeps no language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        RegistryKey key(fieldClientKey);
        key.writeInteger(QStringLiteral("Lang"), c.stored);
        key.flush();
        translations::LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
        test::ScriptedMessageBoxes answers;
        const auto d = dialog(c.variant, 16000);
        d->setCurrent(2, QStringLiteral("local server"), QStringLiteral("Vortanex"));
        d->DetekovatServery();
        QTreeWidget* tree = widget<QTreeWidget>(*d, "treTelva");
        const QList<QTreeWidgetItem*> servers = roots(tree);
        ASSERT_FALSE(servers.isEmpty());
        tree->setCurrentItem(node(servers.last(), QStringLiteral("Vortanex"))); // the one in use
        widget<QPushButton>(*d, "btnReg")->click();
        EXPECT_EQ(shownTexts(answers), QStringList{c.pickAlias});
        EXPECT_EQ(TfrmDetectNX::connectionFailedMessage(QStringLiteral("cause")), c.failed);
    }
}

TEST_F(DetectDialog, EachVariantOffersTheEnginesAndPresetsTheManualPage) {
    struct Case {
        Variant variant;
        int port;
        QString caption;
        QStringList roots;
        QString database, shownPort;
    };
    const QString clusterPort = QString::number(cluster().port);
    const Case cases[] = {
        {Variant::FieldClientLocal, 0, "Lokální dostupné databáze", {"local server"}, first().name(), "5432"},
        {Variant::FieldClientCentral,
         cluster().port,
         QStringLiteral("Dostupné databáze VTX na serveru PORT : %1").arg(cluster().port),
         {inUseServer(), "local server"},
         first().name(),
         clusterPort},
        {Variant::AppServer, 16000, "Dostupné databáze", {inUseServer(), "local server"}, "VORTANEX", "5432"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        const auto d = dialog(c.variant, c.port);
        EXPECT_EQ(d->windowTitle(), c.caption);
        QStringList items;
        for (const QRadioButton* item : widget<QGroupBox>(*d, "rgpProtocol")->findChildren<QRadioButton*>())
            items << item->text();
        EXPECT_EQ(items, (QStringList{embeddedItem, tcpItem, socketItem}));
        d->setCurrent(0, inUseServer(), first().name());
        d->DetekovatServery();
        // Away from the cluster's port a TCP server still shows, with its error.
        EXPECT_EQ(texts(roots(widget<QTreeWidget>(*d, "treTelva"))), c.roots);
        EXPECT_EQ(chosenEngine(*d), tcpItem);
        EXPECT_EQ(widget<QLineEdit>(*d, "edtServer")->text(), inUseServer());
        EXPECT_EQ(widget<QLineEdit>(*d, "edtDatabase")->text(), c.database);
        EXPECT_EQ(widget<QLineEdit>(*d, "edtPort")->text(), c.shownPort);
    }
}

TEST(DetectDialogLayout, ButtonsStayCentredSevenPixelsApart) {
    const QTemporaryDir data;
    const auto d =
        std::make_unique<TfrmDetectNX>(Variant::FieldClientLocal, data.path(), 16000, db::Credentials{});
    d->show();
    for (const QSize size : {QSize(400, 300), QSize(731, 420)}) {
        d->resize(size);
        d->layout()->activate();
        const QWidget* panel = widget<QWidget>(*d, "pnlBot");
        const QRect choose = widget<QPushButton>(*d, "btnReg")->geometry();
        const QRect cancel = widget<QPushButton>(*d, "btnCancel")->geometry();
        EXPECT_EQ(cancel.left() - choose.right() - 1, 7);
        EXPECT_LE(std::abs(choose.left() - (panel->width() - cancel.right() - 1)), 1);
    }
}

} // namespace
