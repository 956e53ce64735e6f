// The tabs of the fault-report imports on the offscreen main form: folder and report type bound to the
// settings row, the grids over the lines read last with their titles, the memo, and the Test buttons.

#include "vtx/appserver/FaultReportTabs.h"

#include "AppServerTestSupport.h"
#include "vtx/appserver/TfrmMain.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/core/FolderEdit.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// Hidden columns also count in the grid, so they are skipped here; the titles come in column
// order.
QStringList visibleTitles(const core::DatasetGrid& grid) {
    QStringList titles;
    for (int i = 0; i < grid.columns().size(); ++i)
        if (grid.column(i).visible)
            titles << grid.model()->headerData(i, Qt::Horizontal).toString();
    return titles;
}

class FaultReportTabsTest : public ::testing::Test {
protected:
    // The settings row, the code lists and the ini file must be in place before FormCreate, which
    // connects through that ini. AdrKod in Param decides which import tab is visible: 150954 gives
    // tsHolvetra and 150893 gives tsDrevina.
    void SetUp() override {
        auto db = scratch.connect();
        test::createCentralTables(*db);
        db::installInterfaceFiles(*db);
        Cesta = QDir(folder.path()).filePath(QStringLiteral("if"));
        QDir().mkpath(Cesta);
        insert(*db, "Param", {{"AdrKod", adrKod()}});
        insert(*db, "VtxAppServ", {{"Cesta", Cesta}, {"TypHlas", "POR"}});
        insert(*db, "Stroje", {{"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}});
        insert(*db, "TypHlas", {{"Typ", "POR"}, {"Nazev", "Porucha"}});
        insert(*db, "TypHlas", {{"Typ", "VYS"}, {"Nazev", "Výstraha"}});
        test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch.settings()));
        ASSERT_TRUE(form.FormCreate());
        form.show();
        tabs = form.faultReportTabs();
    }

    // Called from SetUp and not from a constructor, so the override of a derived fixture takes
    // effect.
    virtual QString adrKod() const { return QStringLiteral("150954"); }

    static void insert(db::Database& db, const char* table, const QVariantMap& values) {
        db::insertRecord(db, db::Catalogue::central().require(QString::fromLatin1(table)), values);
    }

    // Really changes the page, because the report types are loaded when a tab is shown and
    // released when it is left.
    void showTab(const char* name) {
        form.PageControl1->setCurrentWidget(form.interfaceTab(QString::fromLatin1(name)));
    }

    // Counts through the server's own connection, the one the import writes to; -1 marks a query
    // without a row.
    int reports() {
        QSqlQuery q = server.nxDbMain()->exec(QStringLiteral("SELECT count(*) FROM \"Hlaseni\""));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The order of these members matters: the server takes the folder, the journal and the clock,
    // and the form takes the server. Destruction runs backwards, so the form goes first and the
    // database last.
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    QTemporaryDir folder;
    QString Cesta;
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    ManualClock clock{QDateTime(QDate(2019, 3, 5), QTime(14, 7))};
    AppServer server{{RunMode::Window, folder.path(), {}, {}, scratch.folder(), &clock}, journal, nullptr};
    TfrmMain form{server};
    // Belongs to the form and is set once FormCreate has succeeded.
    FaultReportTabs* tabs = nullptr;
    test::ScriptedMessageBoxes boxes;
};

TEST_F(FaultReportTabsTest, HolvetraShowsTheFolderTheReportTypesAndTheLinesOfItsTest) {
    EXPECT_TRUE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.interfaceTab("tsHolvetra"))));
    EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.interfaceTab("tsDrevina"))));
    EXPECT_EQ(tabs->cxDBShellComboBox1->path(), Cesta);
    EXPECT_EQ(visibleTitles(*tabs->DBGrid1),
              (QStringList{"Číslo stroje", "Pozice", "Čas", "Datum", "Porucha"}));

    showTab("tsHolvetra");
    ASSERT_EQ(tabs->cxDBLookupComboBox1->count(), 2) << "the report types are read when the tab shows";
    EXPECT_EQ(tabs->cxDBLookupComboBox1->currentText(), QStringLiteral("POR - Porucha"));
    tabs->cxDBLookupComboBox1->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to have the choice carried to the settings row.
    emit tabs->cxDBLookupComboBox1->activated(1);

    // The module and repair group are left empty, which is no error. The lines differ in time by a
    // minute, so the second is not a duplicate.
    test::writeFile(Cesta + QStringLiteral("/a.txt"),
                    "LIS-01;;14:05;5.3.2019;\r\nLIS-01;;14:06;5.3.2019;\r\n");
    // The choice above is not posted by the test. The button has to post the settings row before
    // it imports, or the reports would still get the old type POR.
    tabs->btnTestHolvetra->click();

    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(reports(), 2);
    EXPECT_EQ(server.tblVtxAppServ()->state(), db::DatasetState::Browse) << "the row was posted first";
    QSqlQuery type = server.nxDbMain()->exec(QStringLiteral("SELECT \"TypHlas\" FROM \"Hlaseni\""));
    ASSERT_TRUE(type.next());
    EXPECT_EQ(type.value(0).toString(), QStringLiteral("VYS")) << "the type chosen on the tab";
    EXPECT_EQ(tabs->DBGrid1->model()->rowCount(), 2);
    // Row 1, column 2 is the time of the second line: 14:06 in the file is shown with its seconds.
    EXPECT_EQ(tabs->DBGrid1->model()->index(1, 2).data().toString(), QStringLiteral("14:06:00"));
    EXPECT_EQ(tabs->lblRecNo1->text(), QStringLiteral("1 / 2"));

    // Going to another tab closes the list of types; the combo box then holds just the code stored
    // in the settings row.
    showTab("TabSheet1");
    EXPECT_EQ(tabs->cxDBLookupComboBox1->count(), 1) << "closed with the tab: only the chosen code stays";
}

// The same set-up with the other installation code, which brings up the HYDRA tab in place of the
// reader tab.
class DrevinaTabTest : public FaultReportTabsTest {
protected:
    QString adrKod() const override { return QStringLiteral("150893"); }
};

TEST_F(DrevinaTabTest, DrevinaShowsTheDescriptionInItsMemoAndAFailureInABox) {
    EXPECT_TRUE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.interfaceTab("tsDrevina"))));
    showTab("tsDrevina");
    EXPECT_EQ(visibleTitles(*tabs->DBGrid2),
              (QStringList{"Číslo stroje", "Pozice", "Čas", "Datum", "Porucha", "Zdroj", "Typ hlášení",
                           "RozbTyp1", "Zkratka hlášení"}));
    // Column 9 exists in the grid but is missing from the visible titles above, since its text is
    // shown in the memo.
    EXPECT_EQ(tabs->DBGrid2->column(9).caption, QStringLiteral("Popis hlášení"));
    EXPECT_TRUE(tabs->DBMemo2->isReadOnly());

    // Ten fields a line, written in cp1250 because the importer decodes the file with that code
    // page. The numbers H1 and H2 keep the two reports apart.
    test::writeFile(Cesta + QStringLiteral("/h.csv"),
                    toCp1250(QStringLiteral("LIS-01;;14:05;5.3.2019;;H1;POR;;Únik;Kape olej\r\n"
                                            "LIS-01;;14:06;5.3.2019;;H2;POR;;Hluk;Hučí ložisko\r\n")));
    tabs->btnTestDrevina->click();
    EXPECT_EQ(reports(), 2);
    EXPECT_EQ(tabs->DBMemo2->toPlainText(), QStringLiteral("Kape olej"));
    // Moves the cursor of the dataset behind the grid; the memo must follow the current line
    // without a click.
    server.CSVdrevina().next();
    EXPECT_EQ(tabs->DBMemo2->toPlainText(), QStringLiteral("Hučí ložisko"));

    const QString missing = Cesta + QStringLiteral("/chybi");
    tabs->cxDBShellComboBox5->edit->setText(missing);
    // Text set from code is not an edit for QLineEdit, so the signal is raised by hand to pass the
    // new folder to the settings row.
    emit tabs->cxDBShellComboBox5->pathEdited(missing);
    EXPECT_EQ(tabs->cxDBShellComboBox1->path(), missing) << "one folder for both tabs";
    tabs->btnTestDrevina->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("VORTANEX"));
    // Only the beginning is compared, because what follows the folder is the error's own text.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("Import neproběhl v pořádku!\n\rCesta: %1\n\r").arg(missing)))
        << boxes.shown()[0].text.toStdString();
}

} // namespace
