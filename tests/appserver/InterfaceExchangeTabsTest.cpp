// The tabs of the receipts exchange and the CSV exports on the offscreen platform: their controls on the
// settings row, and the "Test" buttons with their boxes.

#include "AppServerTestSupport.h"
#include "vtx/appserver/CestaEdit.h"
#include "vtx/appserver/CsvExportTab.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/appserver/TabZubra.h"
#include "vtx/appserver/TfrmMain.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/FolderLock.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// The window on a central database of the installation, with two users and the interface folder set.
class InterfaceExchangeTabs : public ::testing::TestWithParam<const char*> {
protected:
    // Tables and rows come first, then the ini file, and FormCreate last, because the server and
    // form members are already constructed when this body runs but open nothing of the database
    // until then. A failing FormCreate ends the set-up with a fatal failure, so the test body does
    // not run.
    void SetUp() override {
        auto db = scratch.connect();
        test::createCentralTables(*db);
        db::installInterfaceFiles(*db);
        const db::Catalogue& catalogue = db::Catalogue::central();
        // The test parameter becomes the installation code in Param, and that code decides which
        // interface tab the form shows: with 150876 visibleTab gives tsZUBRA.
        db::insertRecord(*db, catalogue.require(QStringLiteral("Param")),
                         {{QStringLiteral("AdrKod"), QString::fromLatin1(GetParam())},
                          {QStringLiteral("CisSkladDokl"), 100}});
        for (const auto& [code, name] : QList<std::pair<int, const char*>>{{1, "NOVAK"}, {2, "DVORAK"}})
            db::insertRecord(
                *db, catalogue.require(QStringLiteral("Uis")),
                {{QStringLiteral("KODUIS"), code}, {QStringLiteral("JMENOUIS"), QString::fromLatin1(name)}});
        QDir().mkpath(Cesta);
        // CDokl 100 is the number of the last issue slip exported, so a slip numbered 101 is the
        // first one the export picks up.
        db::insertRecord(*db, catalogue.require(QStringLiteral("VtxAppServ")),
                         {{QStringLiteral("Cesta"), Cesta}, {QStringLiteral("CDokl"), 100}});
        test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch.settings()));
        ASSERT_TRUE(form.FormCreate());
    }

    // Joins the object names of all visible pages except TabSheet1, so a second interface tab left
    // visible by mistake makes the comparison with a single name fail.
    QString visibleTab() const {
        QStringList names;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            if (form.PageControl1->isTabVisible(i) && form.PageControl1->widget(i) != form.TabSheet1)
                names << form.PageControl1->widget(i)->objectName();
        return names.join(' ');
    }

    test::ScratchDatabase scratch{db::Engine::Sqlite};
    // The members below are built from this folder in the order they are declared: the paths
    // first, then the journal, the server on the journal and the form on the server. Destruction
    // runs the other way, so the form goes before the server it refers to and the folder outlives
    // them all. Keep this order when adding members.
    QTemporaryDir folder;
    QString Cesta = QDir(folder.path()).filePath(QStringLiteral("if"));
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    AppServer server{{RunMode::Window, folder.path(), {}, {}, scratch.folder()}, journal, nullptr};
    TfrmMain form{server};
    // Collects the message boxes the tabs raise, in the order they appear, so a test can click a
    // button without a dialog waiting for an answer.
    test::ScriptedMessageBoxes boxes;
};

// Records whether a widget was enabled at each change.
class EnabledChanges : public QObject {
public:
    QList<bool> seen;
    // Qt sends EnabledChange after the state has changed, so isEnabled() already gives the new
    // value. Returning false lets the event go on to the widget. The cast holds only while the
    // filter is installed on widgets.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            seen << static_cast<QWidget*>(watched)->isEnabled();
        return false;
    }
};

// Empty subclasses split the tests into two suites, so each can be instantiated with its own
// installation codes on the same fixture.
class ZubraTab : public InterfaceExchangeTabs {};

TEST_P(ZubraTab, ShowsTheFolderTheReceiverAndTheStagedRows) {
    EXPECT_EQ(visibleTab(), QStringLiteral("tsZUBRA"));
    TabZubra& tab = *form.tsZUBRA;
    // The form is never shown in this test, so the tab's show handler is called directly to fill
    // the controls.
    tab.tsZUBRAShow();
    EXPECT_EQ(tab.folder->path(), Cesta);
    QStringList users;
    for (int i = 0; i < tab.cxDBLookupComboBox3->count(); ++i)
        users << tab.cxDBLookupComboBox3->itemText(i);
    // The empty first entry shifts the users by one: index 1 is NOVAK with code 1 and index 2 is
    // DVORAK with code 2.
    EXPECT_EQ(users, (QStringList{QString(), QStringLiteral("NOVAK"), QStringLiteral("DVORAK")}));
    ASSERT_EQ(tab.grid->columns().size(), 12);
    EXPECT_EQ(tab.grid->column(0).caption, QStringLiteral("CISOBJ"));

    tab.cxDBLookupComboBox3->setCurrentIndex(2);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test emits it by hand. The same goes for the edited path below.
    emit tab.cxDBLookupComboBox3->activated(2);
    emit tab.folder->pathEdited(Cesta + QStringLiteral("/jinde"));
    server.postSettingsRow();
    // The row is read again after posting, so the checks compare what was stored and not just what
    // the controls put into the edit buffer. Index 2 was chosen, and the stored value is the
    // user's code 2.
    server.tblVtxAppServ()->refresh();
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("MessageUIS1")).toInt(), 2);
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("Cesta")).toString(),
              Cesta + QStringLiteral("/jinde"));
}

TEST_P(ZubraTab, TheTestButtonRunsBothPartsAndSaysOk) {
    TabZubra& tab = *form.tsZUBRA;
    tab.tsZUBRAShow();
    // Another process holds the folder: the import fails and says so, the export still runs.
    FolderLock other(Cesta);
    // The lock is held by this object until the test ends, so it covers the whole click below.
    ASSERT_TRUE(other.tryLock());
    QDir().mkpath(Cesta + QStringLiteral("/VTXvydejky"));
    // Slip 101 lies just above the stored CDokl 100, which gives the export exactly one file to
    // write, Vydej_101.CSV, after which CDokl becomes 101.
    db::insertRecord(*server.nxDbMain(), db::Catalogue::central().require(QStringLiteral("SklDokH")),
                     {{QStringLiteral("CDokl"), 101}, {QStringLiteral("Zn"), QStringLiteral("V")}});

    tab.LMDButton1->click();

    // One box for each part, import first: the warning with the folder and the reason, then OK
    // from the export. The failed import must not keep the export from running.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("VORTANEX"));
    EXPECT_EQ(boxes.shown()[0].text,
              testFailureText(QStringLiteral("Import příjemek neproběhl v pořádku!"), Cesta,
                              QStringLiteral("Složka rozhraní %1 je používána jiným procesem.").arg(Cesta)));
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("OK"));
    EXPECT_TRUE(QFile::exists(Cesta + QStringLiteral("/VTXvydejky/Vydej_101.CSV")));
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("CDokl")).toInt(), 101);
}

class ExportTabs : public InterfaceExchangeTabs {};

TEST_P(ExportTabs, TheTestButtonShowsAFailureAndIsOffWhileItRuns) {
    // The two codes of this suite lead to different tabs: 150995 to tsZentrak and 150907 to
    // tsBrantel. Every expectation below that depends on the installation branches on this flag.
    const bool zentrak = QLatin1String(GetParam()) == QLatin1String("150995");
    EXPECT_EQ(visibleTab(), zentrak ? QStringLiteral("tsZentrak") : QStringLiteral("tsBrantel"));
    CsvExportTab& tab = zentrak ? *form.tsZentrak : *form.tsBrantel;
    EXPECT_EQ(tab.btnTest->objectName(),
              zentrak ? QStringLiteral("btnTestZentrak") : QStringLiteral("btnTestBrantel"));
    tab.showSettingsRow();
    EXPECT_EQ(tab.folder->path(), Cesta);
    db::insertRecord(*server.nxDbMain(), db::Catalogue::central().require(QStringLiteral("Udrzby")),
                     {{QStringLiteral("EvidCisloStroje"), QStringLiteral("L01")},
                      {QStringLiteral("NazevStroje"), QStringLiteral("Lis")},
                      {QStringLiteral("DatumZapisu"), QDateTime(QDate(2019, 3, 4), QTime(8, 0))}});
    // The server gets no clock in its options here, so the maintenance file carries today's date,
    // while the other export has a fixed file name.
    const QString file =
        zentrak ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_Udrzby.CSV")
                : QStringLiteral("Vortanex.CSV");
    // A folder with the name of the output file makes the write fail on every platform, without
    // touching permissions.
    QDir().mkpath(Cesta + QLatin1Char('/') + file);
    EnabledChanges changes;
    tab.btnTest->installEventFilter(&changes);

    tab.btnTest->click();

    ASSERT_EQ(boxes.shown().size(), 1);
    // Only the start of the text is compared, because the reason that follows the path is left
    // open.
    EXPECT_TRUE(
        boxes.shown()[0].text.startsWith(QStringLiteral("Export neproběhl v pořádku!\n\rCesta: ") + Cesta))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(tab.btnTest->isEnabled());
    // The Zentrak button is switched off and on again around the run, which gives two recorded
    // changes. The Brantel button is not switched at all, so its list stays empty.
    EXPECT_EQ(changes.seen, zentrak ? (QList<bool>{false, true}) : QList<bool>());

    // With the blocking folder gone the same button succeeds. The count of boxes stays at 1, since
    // these tabs show nothing on success, unlike the ZUBRA tab with its OK.
    QDir(Cesta + QLatin1Char('/') + file).removeRecursively();
    tab.btnTest->click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(QFile::exists(Cesta + QLatin1Char('/') + file));
}

TEST_P(ExportTabs, TheTimersJobWritesAFailureToTheJournalAndWindowModeShowsIt) {
    const bool zentrak = QLatin1String(GetParam()) == QLatin1String("150995");
    db::insertRecord(*server.nxDbMain(), db::Catalogue::central().require(QStringLiteral("Udrzby")),
                     {{QStringLiteral("EvidCisloStroje"), QStringLiteral("L01")},
                      {QStringLiteral("NazevStroje"), QStringLiteral("Lis")},
                      {QStringLiteral("DatumZapisu"), QDateTime(QDate(2019, 3, 4), QTime(8, 0))}});
    const QString file =
        zentrak ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_Udrzby.CSV")
                : QStringLiteral("Vortanex.CSV");
    // The same obstacle as in the button test: a folder stands where the export wants to write its
    // file.
    QDir().mkpath(Cesta + QLatin1Char('/') + file);

    // run gives true although the export fails: the failure is reported through the journal and
    // the box, not through the return value.
    EXPECT_TRUE(server.jobs().run(zentrak ? Job::ExportMaintenanceChanges : Job::ExportIssueRowsCsv));

    // The journal is stored in code page 1250, so it is decoded before the Czech text is searched.
    const QString lines = fromCp1250(test::readFile(journal.path()));
    EXPECT_TRUE(lines.contains(QStringLiteral("Export neproběhl v pořádku!\r\n"))) << lines.toStdString();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Error);
}

INSTANTIATE_TEST_SUITE_P(Installation, ZubraTab, ::testing::Values("150876"));
INSTANTIATE_TEST_SUITE_P(Installations, ExportTabs, ::testing::Values("150907", "150995"));

} // namespace
