#include "DetectTestSupport.h"
#include "vtx/core/TfrmDetectNX.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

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

    void openManualPage(const TfrmDetectNX& d, const QString& server, const QString& database,
                        const QString& port) {
        widget<QTabWidget>(d, "pgeDetect")->setCurrentWidget(widget<QWidget>(d, "tabManualDet"));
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

TEST_F(DetectDialog, ManualEntryChecksPortAndNamesTestsTheServerAndReportsTheEnteredPort) {
    const test::ScopedSocketFolder socket(socketFolder());
    const QString db = first().name().toUpper(); // databases compare without case
    const QString ask = QStringLiteral("Opravdu chcete vybrat databázi  %1 jako pracovní ?");
    struct Case {
        const char* protocolItem;
        QString server, database, port;
        MessageButton answer;
        QStringList shown;
        int acceptedPort;
    };
    const Case cases[] = {
        {"TCP/IP (Winsock)", inUseServer(), db, "70000", MessageButton::Yes, {errPort}, 0},
        {"TCP/IP (Winsock)", inUseServer(), db, "abc", MessageButton::Yes, {errPort}, 0},
        {"TCP/IP (Winsock)", "", db, "5999", MessageButton::Yes, {errServerName}, 0},
        {"TCP/IP (Winsock)", inUseServer(), " ", "5999", MessageButton::Yes, {errServerName}, 0},
        {"TCP/IP (Winsock)", inUseServer(), db, "5999", MessageButton::No, {ask.arg(db)}, 0},
        {"TCP/IP (Winsock)",
         inUseServer(),
         "nothing",
         "5999",
         MessageButton::Yes,
         {ask.arg("nothing"), errServerConnect},
         0},
        {"TCP/IP (Winsock)", "127.0.0.2", db, "5999", MessageButton::Yes, {ask.arg(db), errServerConnect}, 0},
        // The probe keeps the dialog's port; the entered one is only reported.
        {"TCP/IP (Winsock)", inUseServer(), db, "5999", MessageButton::Yes, {ask.arg(db), regDone}, 5999},
        {"NP (NamedPipe)", "NexusDB", db, "0", MessageButton::Yes, {ask.arg(db), regDone}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocolItem + (" " + c.server + "/" + c.database + ":" + c.port).toStdString());
        test::ScriptedMessageBoxes answers;
        answers.answer({c.answer});
        const auto d = dialog(Variant::AppServer, cluster().port);
        openManualPage(*d, c.server, c.database, c.port);
        for (QRadioButton* item : d->findChildren<QRadioButton*>())
            if (item->text() == QLatin1String(c.protocolItem))
                item->setChecked(true);
        widget<QPushButton>(*d, "btnReg")->click();
        EXPECT_EQ(shownTexts(answers), c.shown);
        const bool accepted = c.shown.endsWith(regDone);
        EXPECT_EQ(d->result() == QDialog::Accepted, accepted);
        if (accepted) {
            EXPECT_EQ(d->choice().port, c.acceptedPort);
            EXPECT_EQ(d->choice().protocol,
                      QLatin1String(c.protocolItem).startsWith(QLatin1String("NP")) ? 1 : 0);
            EXPECT_EQ(d->choice().serverName, c.server);
        }
    }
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
        openManualPage(*d, c.server, c.database, c.port);
        widget<QPushButton>(*d, "btnTest")->click();
        const QString state = widget<QLabel>(*d, "lblState")->text();
        EXPECT_TRUE(state.contains(QRegularExpression(c.state))) << state.toStdString();
        EXPECT_EQ(shownTexts(answers), c.shown);
    }
}

TEST_F(DetectDialog, LocalVariantFindsTheSocketServerAndTheEmbeddedFilesInItsLanguage) {
    RegistryKey key(fieldClientKey);
    key.writeInteger(QStringLiteral("Lang"), 1);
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
    EXPECT_EQ(widget<QLineEdit>(*d, "edtServer")->text(), QStringLiteral("NexusDB"));
    EXPECT_EQ(widget<QLineEdit>(*d, "edtDatabase")->text(), QStringLiteral("KivoVTX"));

    tree->setCurrentItem(node(servers[1], "Vortanex"));
    widget<QPushButton>(*d, "btnReg")->click();
    EXPECT_EQ(shownTexts(boxes), (QStringList{"Select the database you want to use as working!"}));
}

TEST_F(DetectDialog, EachVariantHasItsCaptionProtocolsAndManualPreset) {
    struct Case {
        Variant variant;
        int port;
        QString caption;
        QStringList items;
        QStringList roots;
        QString server, database;
    };
    const Case cases[] = {
        {Variant::FieldClientLocal,
         0,
         "Lokální dostupné databáze",
         {"NP (NamedPipe)"},
         {"local server"},
         "NexusDB",
         "KivoVTX"},
        {Variant::FieldClientCentral,
         cluster().port,
         QStringLiteral("Dostupné databáze VTX na serveru PORT : %1").arg(cluster().port),
         {"TCP/IP (Winsock)"},
         {inUseServer(), "local server"},
         inUseServer(),
         first().name()},
        {Variant::AppServer,
         16000,
         "Dostupné databáze",
         {"TCP/IP (Winsock)", "NP (NamedPipe)", "COM (ComponentObjectModel)"},
         {inUseServer(), "local server"},
         inUseServer(),
         "VORTANEX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        const auto d = dialog(c.variant, c.port);
        EXPECT_EQ(d->windowTitle(), c.caption);
        QStringList items;
        for (const QRadioButton* item : widget<QGroupBox>(*d, "rgpProtocol")->findChildren<QRadioButton*>())
            items << item->text();
        EXPECT_EQ(items, c.items);
        d->setCurrent(0, inUseServer(), first().name());
        d->DetekovatServery();
        // Away from the cluster's port a TCP server still shows, with its error.
        EXPECT_EQ(texts(roots(widget<QTreeWidget>(*d, "treTelva"))), c.roots);
        EXPECT_EQ(widget<QLineEdit>(*d, "edtServer")->text(), c.server);
        EXPECT_EQ(widget<QLineEdit>(*d, "edtDatabase")->text(), c.database);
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
