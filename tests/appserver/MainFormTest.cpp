/*
 * Tests the server's main window on a scratch SQLite database: what it shows after FormCreate, how
 * its settings tab is saved, and how it answers a second program instance. The fixture builds
 * server and window as members, before SetUp has written the tables and the ini file, so loading
 * waits until a test calls FormCreate. The last test starts a real child process and has to keep
 * this process's event loop turning while it waits.
 */
#include "AppServerTestSupport.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/appserver/TfrmMain.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/SingleInstance.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// The window of window mode on a central database whose Param row names the installation code.
class MainForm : public ::testing::Test {
protected:
    // The window already exists when this runs, but the database and ini file are not needed until
    // FormCreate.
    void SetUp() override {
        auto db = scratch.connect();
        test::createCentralTables(*db, {QStringLiteral("VtxAppServ"), QStringLiteral("Param")});
        db::insertRecord(*db, db::Catalogue::central().require(QStringLiteral("Param")),
                         {{QStringLiteral("AdrKod"), QStringLiteral("150953")}});
        test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch.settings()));
    }
    // Hidden tabs still count as pages of the tab widget, so each index is checked for visibility
    // instead of relying on count().
    QStringList visibleTabs(const TfrmMain& form) const {
        QStringList captions;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            if (form.PageControl1->isTabVisible(i))
                captions << form.PageControl1->tabText(i);
        return captions;
    }

    // The order is needed: journal and server use the folder, and the form refers to the server,
    // so the form is built last and destroyed first.
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    QTemporaryDir folder;
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    AppServer server{{RunMode::Window, folder.path(), {}, {}, scratch.folder()}, journal, nullptr};
    TfrmMain form{server};
};

TEST_F(MainForm, ShowsTheConnectionAndOnlyTheTabsOfTheInstallation) {
    ASSERT_TRUE(form.FormCreate());
    EXPECT_EQ(form.edtServer->text(), QStringLiteral("local server"));
    EXPECT_EQ(form.edtDatabase->text(), scratch.name());
    EXPECT_EQ(form.edtPort->text(), QStringLiteral("16000"));
    EXPECT_EQ(form.protocolItems->checkedId(), 0);
    // The code 150953 in Param decides which tabs are shown; for it, two remain.
    EXPECT_EQ(visibleTabs(form),
              (QStringList{QStringLiteral("Nastavení"), QStringLiteral("Mobilní skladník")}));
    EXPECT_FALSE(server.timerListActive());
}

TEST_F(MainForm, SettingsTabEditsThePostedRow) {
    ASSERT_TRUE(form.FormCreate());
    form.Interval->button(1)->click();
    form.Min->setValue(15);
    form.cxDBCheckBox1->setChecked(true);
    form.weekdays[6]->setChecked(true); // ne
    // Saving posts the row, so the dataset returns to Browse. The refresh that follows makes the
    // checks read stored values, not the edit buffer. Po was not touched and stays null instead of
    // becoming false.
    form.btnSaveClick();
    EXPECT_EQ(server.tblVtxAppServ()->state(), db::DatasetState::Browse);
    server.tblVtxAppServ()->refresh();
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("Interval")).toInt(), 1);
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("Min")).toInt(), 15);
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("Aktivni")), QVariant(true));
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("Ne")), QVariant(true));
    EXPECT_TRUE(server.tblVtxAppServ()->value(QStringLiteral("Po")).isNull());
}

// A second real VtxAppServ finds the lock taken, asks this one for its window and ends.
TEST_F(MainForm, SecondInstanceEndsAndTheFirstShowsItsWindow) {
    // The lock is taken and the answering set up before the child starts; otherwise the child
    // could take the lock and run on as the first instance.
    SingleInstance instance(kInstanceMutex);
    ASSERT_TRUE(instance.acquire());
    form.answerSecondInstances(instance);
    // The window has to be hidden here, or its being visible at the end would prove nothing.
    ASSERT_FALSE(form.isVisible());

    QTemporaryDir emptyProgramFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY")); // no F10 to read
    // NOTIFY_SOCKET is where systemd takes a service's state reports; without it the child sends
    // none on behalf of this process.
    environment.remove(QStringLiteral("NOTIFY_SOCKET"));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VTX_VTXAPPSERV), {QStringLiteral("--ini-dir"), emptyProgramFolder.path()});
    QElapsedTimer waited;
    waited.start();
    // The child's request is answered by this process, so its events are handled between short
    // waits; one long waitForFinished would leave the request unanswered. After 20 seconds the
    // loop gives up and the next check fails.
    while (second.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        second.waitForFinished(50);
    }
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second instance did not end";
    EXPECT_EQ(second.exitCode(), 0);
    // The request may still be in the event queue when the child has ended, so up to 40 more
    // rounds are allowed, stopping as soon as the window is visible.
    for (int i = 0; i < 40 && !form.isVisible(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(form.isVisible());
    // It never got far enough to write a journal of its own.
    EXPECT_FALSE(QFile::exists(QDir(emptyProgramFolder.path()).filePath(QStringLiteral("VtxAppServ.txt"))));
}

} // namespace
