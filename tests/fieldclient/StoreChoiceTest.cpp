/*
 * Checks which stores a user sees and may choose, on the central tables and on their m_
 * counterparts. createStores gives both sides the same stores but different rights, so a result
 * tells which rights table was read. StoreList limits the stores shown, mayUseStore answers for a
 * single store, and the dialogs take both datasets through StoreChoiceSources and check the right
 * again on OK. The store dataset is shared between dialog and caller: selecting a row in the grid
 * moves its cursor, and after acceptance the chosen store is its current row.
 */
#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/StoreRights.h"
#include "vtx/fieldclient/TfrmVyberSklad.h"
#include "vtx/fieldclient/TfrmVyberSkladOffline.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

const QString cislo = QStringLiteral("Cislo");

// Stores 01, 02 and 03 on both sides. Central rights: user 3 on 01 and 02, user 1 on 02. Local rights:
// user 1 on 03 only.
void createStores(db::Database& db) {
    // Both sides go into the one database passed in. Their tables do not clash, because the local
    // names carry the m_ prefix.
    for (StoreSide side : {StoreSide::Central, StoreSide::Local}) {
        const QString prefix = side == StoreSide::Local ? QStringLiteral("m_") : QString();
        const db::Catalogue& catalogue =
            side == StoreSide::Local ? db::Catalogue::local() : db::Catalogue::central();
        const db::TableDef& stores = catalogue.require(prefix + QStringLiteral("CisSklad"));
        const db::TableDef& rights = catalogue.require(prefix + QStringLiteral("SkladRights"));
        db::createTable(db, stores);
        db::createTable(db, rights);
        for (const char* store : {"01", "02", "03"})
            db::insertRecord(
                db, stores,
                {{cislo, QString::fromLatin1(store)},
                 {QStringLiteral("Nazev"), QStringLiteral("Sklad %1").arg(QString::fromLatin1(store))}});
        // User 1 has store 02 centrally and 03 locally, with nothing in common, so reading the
        // wrong side cannot give the right answer by chance. User 3 has no local row, and user 2
        // has none on either side.
        const QList<std::pair<QString, int>> rows =
            side == StoreSide::Central ? QList<std::pair<QString, int>>{{QStringLiteral("01"), 3},
                                                                        {QStringLiteral("02"), 3},
                                                                        {QStringLiteral("02"), 1}}
                                       : QList<std::pair<QString, int>>{{QStringLiteral("03"), 1}};
        for (const auto& [store, kodUis] : rows)
            db::insertRecord(db, rights,
                             {{QStringLiteral("CisSklad"), store}, {QStringLiteral("KodUIS"), kodUis}});
    }
}

// Type 1 may use every store without any row of rights, while type 2 is held to its rows. The
// cases below depend on this difference.
TPrihlaseni user(int kodUis, int typUis) {
    TPrihlaseni u;
    u.KodUIS = kodUis;
    u.TypUIS = typUis;
    return u;
}

// The walk leaves the dataset past its last row, so a caller that needs a current row must
// position it again.
QStringList visibleStores(db::Dataset& stores) {
    QStringList out;
    for (stores.first(); !stores.eof(); stores.next())
        out << stores.value(cislo).toString();
    return out;
}

// The grid as the user sees it: the titles, then one line per row, cells in column order joined by "|".
QStringList gridText(const QTableView& grid) {
    const QAbstractItemModel& model = *grid.model();
    const QHeaderView& header = *grid.horizontalHeader();
    // Titles and cells go through the same function, so both follow one column order.
    auto line = [&](const std::function<QString(int)>& cell) {
        QStringList cells;
        // Columns are taken by their place on screen and translated to the model's index, so a
        // moved column appears where the user sees it. A hidden column would still be included.
        for (int visual = 0; visual < model.columnCount(); ++visual)
            cells << cell(header.logicalIndex(visual));
        return cells.join(QLatin1Char('|'));
    };
    QStringList out{line([&](int column) { return model.headerData(column, Qt::Horizontal).toString(); })};
    for (int row = 0; row < model.rowCount(); ++row)
        out << line([&](int column) { return model.index(row, column).data().toString(); });
    return out;
}

class StoreRightsTest : public test::EngineTest {};

TEST_P(StoreRightsTest, EachSideShowsAUserTheStoresOfItsOwnRightsTable) {
    createStores(db());
    struct Case {
        const char* who;
        TPrihlaseni user;
        StoreSide side;
        QStringList stores;
    };
    const QStringList all{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    // The same user is asked on both sides where the rights differ: user 3 gets 01 and 02
    // centrally but nothing locally, user 1 gets 02 centrally but 03 locally.
    const Case cases[] = {
        {"type 1 without rights, central", user(2, 1), StoreSide::Central, all},
        {"type 1 without rights, local", user(2, 1), StoreSide::Local, all},
        {"type 2, central", user(3, 2), StoreSide::Central, {QStringLiteral("01"), QStringLiteral("02")}},
        {"type 2, no local rights", user(3, 2), StoreSide::Local, {}},
        {"type 2, central", user(1, 2), StoreSide::Central, {QStringLiteral("02")}},
        {"type 2, local", user(1, 2), StoreSide::Local, {QStringLiteral("03")}},
        {"no rights anywhere", user(9, 2), StoreSide::Central, {}},
    };
    for (const Case& c : cases) {
        StoreList list(db(), c.side, c.user);
        // The list comes ready with its limits but closed, so the caller opens it.
        list.stores().open();
        EXPECT_EQ(visibleStores(list.stores()), c.stores) << c.who << " user " << c.user.KodUIS;
        // The list and the single check must agree on all three stores. With seven cases that
        // makes 21 checks for each engine, refusals included.
        for (const QString& store : all)
            EXPECT_EQ(mayUseStore(list.rights(), c.user, store), c.stores.contains(store))
                << c.who << " user " << c.user.KodUIS << " store " << store.toStdString();
    }
}

TEST_P(StoreRightsTest, StoreNumbersOfRightsCompareWithoutRegardToCase) {
    db::createTable(db(), db::Catalogue::central().require(QStringLiteral("SkladRights")));
    // The í matters as well as the plain letters. SQLite's built-in case folding covers ASCII only
    // and would not match dílna with DÍLNA.
    db::insertRecord(db(), db::Catalogue::central().require(QStringLiteral("SkladRights")),
                     {{QStringLiteral("CisSklad"), QStringLiteral("dílna")}, {QStringLiteral("KodUIS"), 4}});
    // The dataset is passed as it was constructed, without being opened by the test.
    db::Dataset rights(db(), db::Catalogue::central().require(QStringLiteral("SkladRights")));
    EXPECT_TRUE(mayUseStore(rights, user(4, 2), QStringLiteral("DÍLNA")));
    // The store matches here too, so the refusal comes from the user code alone.
    EXPECT_FALSE(mayUseStore(rights, user(5, 2), QStringLiteral("DÍLNA")));
}

VTX_INSTANTIATE_FOR_ENGINES(StoreRightsTest);

// The dialogs on one working copy that holds the central tables as well, as a one-machine site has it.
class StoreChoiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        createStores(db_);
        const db::TableDef& rows = db::Catalogue::local().require(QStringLiteral("m_SklDokR"));
        const db::TableDef& materials = db::Catalogue::central().require(QStringLiteral("MatCis"));
        db::createTable(db_, rows);
        db::createTable(db_, materials);
        // Only LOZ-6204 gets a material record. NEZNAMY has none, which the material page has to
        // cope with.
        db::insertRecord(db_, materials,
                         {{QStringLiteral("KodMat"), QStringLiteral("LOZ-6204")},
                          {QStringLiteral("NazevMat"), QStringLiteral("Ložisko 6204")},
                          {QStringLiteral("Jednotka"), QStringLiteral("ks")}});
        const QStringList fields{QStringLiteral("Zn"), QStringLiteral("KodPol"), QStringLiteral("Vydej"),
                                 QStringLiteral("IDstroje")};
        db::RowInserter insert(db_, rows, fields);
        // Two rows belong to LIS-01 and one to VST-01, so a filter on the machine leaves two of
        // the three.
        insert.insert({QStringLiteral("V"), QStringLiteral("LOZ-6204"), 2.0, QStringLiteral("LIS-01")});
        insert.insert({QStringLiteral("V"), QStringLiteral("NEZNAMY"), 1.0, QStringLiteral("LIS-01")});
        insert.insert({QStringLiteral("V"), QStringLiteral("LOZ-6204"), 5.0, QStringLiteral("VST-01")});
    }

    StoreChoiceSources sources(db::Dataset& stores, db::Dataset& rights, const TPrihlaseni& u) {
        // The datasets stay the caller's, and the tests read their cursor and state after the
        // dialog has used them. local and central name the same database here.
        return {.stores = stores, .rights = rights, .local = db_, .user = u, .central = &db_};
    }

    // The order matters: the session connects to the scratch database and db_ refers to the
    // session, so each must be initialised after the one it uses. On destruction the session ends
    // before the scratch database.
    test::ScratchDatabase scratch_{db::Engine::Sqlite};
    std::unique_ptr<db::Database> session_ = scratch_.connect();
    db::Database& db_ = *session_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(StoreChoiceDialogTest, OkTakesOnlyAStoreTheUserHasARightTo) {
    // A store list that is not limited by rights, so that the check in OK has something to refuse.
    db::Dataset stores(db_, db::Catalogue::central().require(QStringLiteral("CisSklad")));
    // Sorted by number, grid row 0 holds store 01 and row 2 holds store 03. The checks with row +
    // 1 rely on it.
    stores.setIndexName(QStringLiteral("byCislo"));
    db::Dataset rights(db_, db::Catalogue::central().require(QStringLiteral("SkladRights")));
    const TPrihlaseni storekeeper = user(3, 2);
    const TPrihlaseni chief = user(2, 1);
    struct Case {
        const TPrihlaseni& user;
        int row;
        bool accepted;
    };
    // User 3 is refused store 03 in row 2 and accepted for 02 in row 1. User 2 is of type 1 and
    // may take 03 without any right.
    for (const Case& c : {Case{storekeeper, 2, false}, Case{storekeeper, 1, true}, Case{chief, 2, true}}) {
        TfrmVyberSklad dialog(sources(stores, rights, c.user));
        // The test never opens the list itself, and each later dialog gets the same dataset again.
        ASSERT_TRUE(stores.isActive()) << "the online dialog opens the store list";
        dialog.show();
        dialog.grdUIS->selectRow(c.row);
        EXPECT_EQ(stores.value(cislo).toInt(), c.row + 1) << "the grid moves the list's cursor";
        // The boxes add up over the three cases, so each case compares with the count before its
        // own click.
        const qsizetype boxesBefore = boxes_.shown().size();
        // A double click in the grid takes the same way as OK, including the check of the right.
        emit dialog.grdUIS->doubleClicked(dialog.grdUIS->currentIndex());
        const std::string what = "user " + std::to_string(c.user.KodUIS) + ", row " + std::to_string(c.row);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << what;
        // A refusal leaves the dialog open so that the user can pick another store.
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << what;
        if (c.accepted) {
            EXPECT_EQ(boxes_.shown().size(), boxesBefore) << what;
            // This is how a caller learns the choice: it reads the current row of the dataset it
            // passed in.
            EXPECT_EQ(stores.value(cislo).toInt(), c.row + 1) << "the chosen store stays the current row";
        } else {
            ASSERT_EQ(boxes_.shown().size(), boxesBefore + 1) << what;
            EXPECT_EQ(boxes_.shown().last().icon, core::MessageIcon::Warning);
            EXPECT_EQ(boxes_.shown().last().title, QStringLiteral("KivoVTX"));
            EXPECT_EQ(boxes_.shown().last().text, QStringLiteral("Na tento sklad nemáte přidělené právo!"));
        }
    }
}

TEST_F(StoreChoiceDialogTest, OfflineDialogDropsTheListsTextFilterAndChecksTheLocalRights) {
    const TPrihlaseni u = user(1, 2);
    StoreList local(db_, StoreSide::Local, u);
    db::Dataset everyStore(db_, db::Catalogue::local().require(QStringLiteral("m_CisSklad")));
    // The filter leaves one store, confirmed by the count before the dialog is built. Otherwise
    // the later count of 3 would not show that the dialog removed it.
    everyStore.setFilter(QStringLiteral("[Cislo] = '01'"));
    everyStore.setFiltered(true);
    everyStore.open();
    ASSERT_EQ(everyStore.recordCount(), 1);

    TfrmVyberSkladOffline dialog(sources(everyStore, local.rights(), u));
    EXPECT_EQ(dialog.MemoVyberSkladOffline->objectName(), QStringLiteral("MemoVyberSkladOffline"));
    // The dialog changes the caller's own dataset, so the filter is gone there too and not just in
    // the grid.
    EXPECT_EQ(everyStore.recordCount(), 3);
    dialog.show();
    // Row 1 is store 02, which user 1 holds only centrally, so the local rights refuse it with one
    // box. Row 2 is 03, the user's only local store, and is accepted.
    dialog.grdUIS->selectRow(1);
    dialog.btnOK->click();
    EXPECT_EQ(boxes_.shown().size(), 1) << "user 1 has store 02 centrally, not in the working copy";
    dialog.grdUIS->selectRow(2);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(StoreChoiceDialogTest, MaterialPageShowsTheCallersRowsWithCentralNamesWhileItIsShown) {
    const TPrihlaseni u = user(1, 2);
    StoreList central(db_, StoreSide::Central, u);
    TfrmVyberSklad dialog(sources(central.stores(), central.rights(), u));
    EXPECT_EQ(visibleStores(central.stores()), QStringList{QStringLiteral("02")});
    dialog.MemoVyberSklad->setPlainText(QStringLiteral("Výdejka pro údržbu :LIS-01 / ELE / 1"));
    // The caller sets the filter on the dialog's dataset while it is still closed. Showing the
    // page opens it, with the filter already in force.
    dialog.tblSklDokR.setFilter(QStringLiteral("[IDstroje]='LIS-01'"));
    dialog.tblSklDokR.setFiltered(true);
    // Changing the page is what opens the rows. The test does not call open() itself.
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    ASSERT_TRUE(dialog.tblSklDokR.isActive());

    // The unit and name come from MatCis by the material code. NEZNAMY has no record there, so its
    // row stays with both cells empty. The row with quantity 5 belongs to VST-01 and is filtered
    // out.
    EXPECT_EQ(gridText(*dialog.SMDBGridStrojeDily),
              (QStringList{QStringLiteral("Kód materiálu|Výdej|MJ|Název"),
                           QStringLiteral("LOZ-6204|2|ks|Ložisko 6204"), QStringLiteral("NEZNAMY|1||")}));
    EXPECT_EQ(gridText(*dialog.grdUIS),
              (QStringList{QStringLiteral("Číslo|Název"), QStringLiteral("02|Sklad 02")}));

    // Going back to the first page closes the rows again, so they are open only while they can be
    // seen.
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet1);
    EXPECT_FALSE(dialog.tblSklDokR.isActive());
}

} // namespace
