// The tab "Mobilní skladník" of the main form, offscreen, on a real SQLite central database: the staged rows
// with error rows red, the columns a row is keyed by read-only, the menu, the export button of one
// installation, and the Test button running the import with its progress window in window mode only.

#include "vtx/appserver/TabQTR.h"

#include "AppServerTestSupport.h"
#include "vtx/appserver/ImportProgressWindow.h"
#include "vtx/appserver/TfrmMain.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/core/FolderEdit.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/RowInserter.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// The table definition comes from the central catalogue and the values go in by column name, so a
// test names only the columns it cares about.
void insert(db::Database& db, const char* table, const QVariantMap& values) {
    db::insertRecord(db, db::Catalogue::central().require(QString::fromLatin1(table)), values);
}

// A staged receipt row of document 7 into store `sklad`, failed or not.
QVariantMap stagedRow(const char* cisrad, const char* sklad, bool error = false, const char* memo = "") {
    // Each row carries the same DOCID, which is why two staged rows end up in one stock document
    // with one number. Only the row number, the store and the error state vary.
    return {{"DOCID", 7},
            {"TYPPOH", 1},
            {"DATPOH", QDate(2019, 3, 5)},
            {"CASPOH", QTime(7, 4)},
            {"KODUZV", "5"},
            {"EANKOD", "M1"},
            {"MNOZ", 2.0},
            {"KODSKL", sklad},
            {"KODLOK", "A1"},
            {"CISRAD", cisrad},
            {"Error", error},
            {"ErrorMemo", memo}};
}

// Runs the real server and main form against a scratch database. The tables, the rows and the ini
// file must all be in place before FormCreate, and the tab must be current before the form is
// shown, since showing it opens the staged table.
class TabQTRTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto db = scratch.connect();
        // The tables have to exist before the inserts below.
        test::createCentralTables(*db);
        db::installInterfaceFiles(*db);
        // 150953 is an installation of the terminal import, and 100 is the number the next stock
        // document will take.
        insert(*db, "Param", {{"AdrKod", "150953"}, {"CisSkladDokl", 100}, {"PovolMinusStav", false}});
        insert(*db, "VtxAppServ", {{"Cesta", Cesta}, {"MessageUIS1", 5}});
        insert(*db, "Uis", {{"KODUIS", 5}, {"JMENOUIS", "NOVAK"}, {"CELEJMENO", "Jan Novák"}});
        insert(*db, "Uis", {{"KODUIS", 6}, {"JMENOUIS", "DVORAK"}, {"CELEJMENO", "Petr Dvořák"}});
        // Store S1, location A1 and item M1 are what a staged row refers to, so row 11 can be
        // posted. X9 has no record here, which matches the error text stored with row 12.
        insert(*db, "CisSklad", {{"Cislo", "S1"}, {"Nazev", "Hlavní"}});
        insert(*db, "CisSklUmist", {{"Sklad", "S1"}, {"Kod", "A1"}});
        insert(*db, "MatCis", {{"KodMat", "M1"}, {"NazevMat", "Ložisko"}});
        // The order of insertion matters: the tests address the good row as grid row 0 and the
        // failed one as grid row 1.
        insert(*db, "Pohyby", stagedRow("11", "S1"));
        insert(*db, "Pohyby", stagedRow("12", "X9", true, "Sklad neexistuje."));
        QDir().mkpath(Cesta);
        test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch.settings()));
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use `tab`
        // without checking it again.
        ASSERT_TRUE(form.FormCreate());
        form.PageControl1->setCurrentWidget(form.tsQTR);
        form.show();
        tab = form.tsQTR;
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->tblPohyby()->isActive()) << "opened when the tab is shown";
    }

    // Finds the column by field name, so the tests do not depend on the column order. The position
    // in columns() is used as the model column, which holds while the two run in parallel; an
    // unknown field gives an invalid index.
    QModelIndex cell(int row, const char* field) const {
        const auto& columns = tab->JvDBGrid1->columns();
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].fieldName == QLatin1String(field))
                return tab->JvDBGrid1->model()->index(row, i);
        return {};
    }

    // Reads the table through the server's database and not through the grid's dataset, so it
    // shows what is stored. Rows are joined by line breaks and fields by "|"; an empty table gives
    // an empty string.
    std::string staged() {
        return test::rowsText(
            test::tableRows(*server.nxDbMain(), db::Catalogue::central().require(QStringLiteral("Pohyby")),
                            {QStringLiteral("CISRAD"), QStringLiteral("KODSKL"), QStringLiteral("Error")}));
    }

    // The order of these members matters: the folder comes before the paths inside it, the journal
    // before the server, and the server before the form that refers to it. Destruction runs the
    // other way, so the form goes first.
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    QTemporaryDir folder;
    QString Cesta = QDir(folder.path()).filePath(QStringLiteral("if"));
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    AppServer server{{RunMode::Window, folder.path(), {}, {}, scratch.folder()}, journal, nullptr};
    TfrmMain form{server};
    // Belongs to the form; SetUp only borrows the pointer.
    TabQTR* tab = nullptr;
};

TEST_F(TabQTRTest, ShowsTheStagedRowsWithErrorRowsRedAndTheirErrorText) {
    const core::DatasetGrid& grid = *tab->JvDBGrid1;
    ASSERT_EQ(grid.columns().size(), 35) << "the row number and every stored field of the file";
    EXPECT_EQ(grid.columns().first().fieldName, QStringLiteral("CISLO"));
    EXPECT_EQ(grid.columns().last().fieldName, QStringLiteral("DATUMCAS2"));
    QAbstractItemModel& model = *grid.model();
    // The fields a row is keyed by stay locked, while the fields in the next loop can be mended by
    // the operator.
    for (const char* field : {"CISLO", "DOCID", "TYPPOH"})
        EXPECT_FALSE(model.flags(cell(0, field)) & Qt::ItemIsEditable) << field;
    for (const char* field : {"KODSKL", "MNOZ", "DATPOH", "KODUZV"})
        EXPECT_TRUE(model.flags(cell(0, field)) & Qt::ItemIsEditable) << field;

    const struct {
        int row;
        QColor background;
        QColor text;
    } rows[] = {{0, core::colourOf(core::colour::clWindow), core::colourOf(core::colour::clWindowText)},
                {1, QColor(255, 0, 0), QColor(255, 255, 255)}};
    // The first column, one in the middle and the last are checked, because the colour belongs to
    // the whole row and not to the cell in error.
    for (const auto& r : rows)
        for (const char* field : {"CISLO", "KODSKL", "DATUMCAS2"}) {
            EXPECT_EQ(model.data(cell(r.row, field), Qt::BackgroundRole).value<QBrush>().color(),
                      r.background);
            EXPECT_EQ(model.data(cell(r.row, field), Qt::ForegroundRole).value<QBrush>().color(), r.text);
            EXPECT_FALSE(model.data(cell(r.row, field), Qt::FontRole).value<QFont>().bold());
        }

    // Moving the dataset is enough: the memo and the "2 / 2" label follow its current row. Going
    // back to the first row must empty the memo, as that row has no error text.
    tab->tblPohyby()->last();
    EXPECT_EQ(tab->DBMemo1->toPlainText(), QStringLiteral("Sklad neexistuje."));
    EXPECT_TRUE(tab->DBMemo1->isReadOnly());
    EXPECT_EQ(tab->JvDBStatusLabel1->text(), QStringLiteral("2 / 2"));
    tab->tblPohyby()->first();
    EXPECT_EQ(tab->DBMemo1->toPlainText(), QString());
    EXPECT_EQ(tab->lblChyba->text(), QStringLiteral("Chyba"));

    EXPECT_EQ(tab->cxDBShellComboBox2->path(), Cesta);
    EXPECT_EQ(tab->cxDBLookupComboBox2->count(), 3) << "no one, and both users";
    // The entry's data is the user's KODUIS, and 5 is what the settings row holds in MessageUIS1.
    EXPECT_EQ(tab->cxDBLookupComboBox2->currentData().toInt(), 5);
    EXPECT_EQ(tab->DBNavigator1->findChildren<QToolButton*>().size(), 8);
    EXPECT_EQ(grid.popupMenu(), tab->pmQTR);
    QStringList items;
    for (const QAction* action : tab->pmQTR->actions())
        items << action->text();
    // Compared as a list, so the order of the menu counts as well as its texts.
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("Označit větu jako bezchybnou"), QStringLiteral("Vymazat vše")}));
}

TEST_F(TabQTRTest, TheExportButtonIsOnlyForItsInstallation) {
    const struct {
        const char* code;
        bool shown;
    } cases[] = {{"150953", false}, {"150841", true}, {"150968", false}};
    for (const auto& c : cases) {
        // The code is changed in the server's own settings dataset and posted; the show handler is
        // then called directly, since the tab is already visible and has to decide about the
        // button again.
        db::Dataset& param = *server.tblParam();
        param.edit();
        param.setValue(QStringLiteral("AdrKod"), QLatin1String(c.code));
        param.post();
        tab->tsQTRShow();
        // isHidden() tells whether the button itself was hidden, whatever the state of its
        // parents; isVisible() would also depend on the windows around it.
        EXPECT_EQ(!tab->btnTestExportMobilniSkladnik->isHidden(), c.shown) << c.code;
    }
    EXPECT_EQ(tab->btnTestExportMobilniSkladnik->text(), QStringLiteral("Test (export mobilní skladník)"));
}

TEST_F(TabQTRTest, TheFolderAndTheReceiverGoToTheSettingsRow) {
    tab->cxDBShellComboBox2->edit->setText(QStringLiteral("/srv/rozhrani"));
    // setText() clears the modified flag and does not emit editingFinished, so both are supplied
    // by hand to look like typing.
    tab->cxDBShellComboBox2->edit->setModified(true);
    emit tab->cxDBShellComboBox2->edit->editingFinished();
    // Entry 0 is no one, 1 is user 5 and 2 is user 6. Setting the index from code does not emit
    // activated(), so the signal is sent separately.
    tab->cxDBLookupComboBox2->setCurrentIndex(2);
    emit tab->cxDBLookupComboBox2->activated(2);
    server.postSettingsRow();
    // The row is read again after posting, so the comparison is with the stored values.
    server.tblVtxAppServ()->refresh();
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("Cesta")).toString(),
              QStringLiteral("/srv/rozhrani"));
    EXPECT_EQ(server.tblVtxAppServ()->value(QStringLiteral("MessageUIS1")).toInt(), 6);
}

TEST_F(TabQTRTest, TheMenuClearsAnErrorRowAndEmptiesTheTable) {
    // The menu action works on the current row, so the cursor is put on the failed row first.
    tab->tblPohyby()->last();
    tab->Oznaitvtujakobezchybnou1->trigger();
    // Only the flag is cleared; the unknown store X9 stays as it was.
    EXPECT_EQ(staged(), "11|S1|false\n12|X9|false");
    EXPECT_EQ(tab->JvDBGrid1->model()->data(cell(1, "KODSKL"), Qt::BackgroundRole).value<QBrush>().color(),
              core::colourOf(core::colour::clWindow));

    tab->Smazatve1->trigger();
    // Both the table and the dataset behind the grid must be empty, so a grid that was not
    // refreshed would fail on the next line.
    EXPECT_EQ(staged(), "");
    EXPECT_EQ(tab->tblPohyby()->recordCount(), 0);
}

// The operator mends the store of a red row in the grid and clears the row; Test posts it without a new file.
TEST_F(TabQTRTest, ARowMendedInTheGridIsPostedByTheTestButton) {
    QAbstractItemModel& model = *tab->JvDBGrid1->model();
    // No cursor move is made here: the edit itself has to leave row 12 current, or the action
    // below would clear another row. The expected text also shows that the new store was written
    // along with the flag.
    ASSERT_TRUE(model.setData(cell(1, "KODSKL"), QStringLiteral("S1")));
    tab->Oznaitvtujakobezchybnou1->trigger();
    EXPECT_EQ(staged(), "11|S1|false\n12|S1|false");

    tab->btnTestQTR->click();
    EXPECT_EQ(staged(), "") << "both rows posted and deleted";
    EXPECT_EQ(tab->tblPohyby()->recordCount(), 0) << "the grid shows what is left";
    db::Database& central = *server.nxDbMain();
    // Both rows carry document number 100, because they share DOCID 7, and each receives the
    // staged quantity 2.
    EXPECT_EQ(test::rowsText(test::tableRows(
                  central, db::Catalogue::central().require(QStringLiteral("SklDokR")),
                  {QStringLiteral("CDokl"), QStringLiteral("Sklad"), QStringLiteral("Prijem")})),
              "100|S1|2\n100|S1|2");
    // One document used one number, so the counter goes from 100 to 101 and not to 102.
    EXPECT_EQ(
        test::rowsText(test::tableRows(central, db::Catalogue::central().require(QStringLiteral("Param")),
                                       {QStringLiteral("CisSkladDokl")})),
        "101");

    ImportProgressWindow* progress = tab->progress();
    ASSERT_NE(progress, nullptr) << "window mode shows how far the import got";
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Import ..."));
    EXPECT_FALSE(progress->isVisible()) << "closed when the import ended";
    EXPECT_EQ(progress->lastStep(), QStringLiteral("document commit"));
    EXPECT_FALSE(QFile::exists(Cesta + QStringLiteral("/Busy.TXT")));
}

// The service has no window to show: the same tab run by a service-mode server shows no progress.
TEST(TabQTRService, ShowsNoProgressWindow) {
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    QTemporaryDir folder;
    {
        // The block ends the life of this connection handle before the server is started on the
        // same database.
        auto db = scratch.connect();
        test::createCentralTables(*db);
        db::installInterfaceFiles(*db);
        insert(*db, "Param", {{"AdrKod", "150953"}, {"CisSkladDokl", 100}});
        insert(*db, "VtxAppServ", {{"Cesta", folder.path()}});
    }
    test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch.settings()));
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    AppServer server{{RunMode::Service, folder.path(), {}, {}, scratch.folder()}, journal, nullptr};
    ASSERT_TRUE(server.FormCreate());
    // Set up before the click so that a message box raised by the import would be recorded and
    // fail the test.
    test::ScriptedMessageBoxes boxes;
    TabQTR tab(server);
    // The handler is called directly on a tab without a form; in service mode the window must
    // never be created, so progress() stays null.
    tab.btnTestQTRClick();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().value(0).text.toStdString();
    EXPECT_EQ(tab.progress(), nullptr);
}

} // namespace

namespace {

// The demo plant made an installation of the terminal import: its sample batch goes through the tab.
TEST(TabQTRDemo, TheDemoBatchIsPostedAndItsBadRowShownRed) {
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    QTemporaryDir folder;
    const QString Cesta = QDir(folder.path()).filePath(QStringLiteral("interface"));
    {
        auto db = scratch.connect();
        // Creates the database with the demo data, sets the installation code to 150953 and puts
        // the sample batch into Cesta, so no table or file is prepared by hand here.
        vtxdb::initCentralDatabase(*db,
                                   {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate(2026, 3, 2),
                                                            folder.path(), QStringLiteral("150953"), Cesta}});
    }
    EXPECT_TRUE(QFile::exists(Cesta + QStringLiteral("/demo_batch.csv")));
    test::writeFile(QDir(folder.path()).filePath(kVtxAppServIni), test::serverIni(scratch.settings()));
    EventLog journal{QDir(folder.path()).filePath(QStringLiteral("VtxAppServ.txt"))};
    AppServer server{{RunMode::Window, folder.path(), {}, {}, scratch.folder()}, journal, nullptr};
    TfrmMain form{server};
    ASSERT_TRUE(form.FormCreate());
    ASSERT_TRUE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.tsQTR)));
    form.PageControl1->setCurrentWidget(form.tsQTR);
    form.show();
    EXPECT_EQ(form.tsQTR->cxDBShellComboBox2->path(), Cesta);

    form.tsQTR->btnTestQTR->click();
    db::Database& central = *server.nxDbMain();
    EXPECT_EQ(test::rowsText(
                  test::tableRows(central, db::Catalogue::central().require(QStringLiteral("SklDokH")),
                                  {QStringLiteral("CDokl"), QStringLiteral("Zn"), QStringLiteral("Zapsal")})),
              "1|P|3\n2|V|3\n3|M|3")
        << "a receipt, an issue and a transfer, numbered on from the demo's counter";
    // Good rows are deleted once posted, so what remains is the one row that names store 99.
    db::Dataset& staged = *form.tsQTR->tblPohyby();
    ASSERT_EQ(staged.recordCount(), 1);
    staged.first();
    EXPECT_EQ(staged.value(QStringLiteral("KODSKL")).toString(), QStringLiteral("99"));
    EXPECT_TRUE(staged.value(QStringLiteral("Error")).toBool());
    // The checks do not stop at the first fault: three messages are gathered for the row and
    // joined without a separator.
    EXPECT_EQ(form.tsQTR->DBMemo1->toPlainText(),
              QStringLiteral("Sklad neexistuje.Umisteni neexistuje.Položka není na tomto skladu."));
    // The colour is a number with red in the lowest byte, so 0x0000FF is the same red as
    // QColor(255, 0, 0).
    EXPECT_EQ(form.tsQTR->JvDBGrid1->cellParams(0, 0).background, 0x0000FF);
    EXPECT_TRUE(QFile::exists(Cesta + QStringLiteral("/err/ERR.txt")));
    // The processed batch is kept as a single file in "zal", while the refusal is written to
    // "err".
    EXPECT_EQ(QDir(Cesta + QStringLiteral("/zal")).entryList(QDir::Files).size(), 1);
}

} // namespace
