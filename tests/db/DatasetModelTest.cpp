/*
 * Checks how a dataset's rows are offered to a Qt view. Each test starts with an open dataset of
 * 3000 rows sorted by KodMat and a model on top of it, which at first shows one chunk and gives
 * out more on request. The tests then work through the dataset and watch the model's row count,
 * cell values and signals. Changes made while controls are disabled have to be held back and
 * answered with a single reset.
 */
#include "vtx/db/DatasetModel.h"

#include "vtx/db/Currency.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QLocale>

using namespace vtx;
using namespace vtx::db;

namespace {

// Has to exceed the model's chunk size, or there would be nothing left to fetch, and stay below
// 9999, so that the code M9999 added later is new and sorts last.
constexpr int kRows = 3000;

class DatasetModelTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        createTable(db(), table);
        // One transaction around all the inserts spares the engine a commit for each row.
        TransactionGuard transaction(db());
        RowInserter inserter(db(), table, {"KodMat", "NazevMat", "Cena"});
        // Codes are padded to four digits so that text order equals number order: row 3 has code
        // M0003 and price 3.5, and row 2999 has M2999. The tests use the number directly as the
        // row in the model.
        for (int i = 0; i < kRows; ++i)
            inserter.insert({QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')),
                             QStringLiteral("Materiál %1").arg(i), i + 0.5});
        transaction.commit();

        dataset = std::make_unique<Dataset>(db(), table);
        Dataset& ds = *dataset;
        // The calculated field is added before opening, so it is part of the columns from the
        // start; it is the one column beyond those the table defines. Its handler joins code and
        // name, for example "[M2999] Materiál 2999".
        ds.addCalculatedField(QStringLiteral("KodNazevCalc"), QMetaType::QString);
        ds.setCalcFieldsHandler([](Dataset& d) {
            d.setValue(QStringLiteral("KodNazevCalc"),
                       QStringLiteral("[%1] %2").arg(d.value(QStringLiteral("KodMat")).toString(),
                                                     d.value(QStringLiteral("NazevMat")).toString()));
        });
        ds.setIndexName(QStringLiteral("byKodMat"));
        ds.open();
        grid = std::make_unique<DatasetModel>(ds);
    }
    // The model works on the dataset and the dataset on the database, so they are released in that
    // order before the base class takes the database down.
    void TearDown() override {
        grid.reset();
        dataset.reset();
        EngineTest::TearDown();
    }
    // Finds the column by field name, so the tests do not depend on the order of fields in the
    // table.
    QVariant cell(int row, const char* field, int role = Qt::DisplayRole) {
        return grid->data(grid->index(row, dataset->fieldIndex(QString::fromLatin1(field))), role);
    }

    const TableDef& table = Catalogue::local().require(QStringLiteral("m_MatCis"));
    std::unique_ptr<Dataset> dataset;
    std::unique_ptr<DatasetModel> grid;
};

TEST_P(DatasetModelTest, OffersRowsInChunksWithFormattedValues) {
    Dataset& ds = *dataset;
    DatasetModel& model = *grid;
    EXPECT_EQ(model.rowCount(), DatasetModel::kFetchChunk);
    EXPECT_EQ(model.columnCount(), table.fields.size() + 1);
    int fetches = 0;
    while (model.canFetchMore({})) {
        model.fetchMore({});
        ++fetches;
        // One chunk is there before the first fetch, so n fetches give n + 1 chunks; the last one
        // is cut off at the number of rows.
        EXPECT_EQ(model.rowCount(), std::min(kRows, (fetches + 1) * DatasetModel::kFetchChunk));
    }
    EXPECT_EQ(model.rowCount(), kRows);

    EXPECT_EQ(cell(2999, "KodMat").toString(), "M2999");
    EXPECT_EQ(cell(2999, "KodNazevCalc").toString(), QStringLiteral("[M2999] Materiál 2999"));
    // The display text follows the locale with two decimals, while the edit role returns the exact
    // Currency value. A boolean appears as a check state, and a field that was not filled gives an
    // invalid value, not a zero date.
    EXPECT_EQ(cell(3, "Cena").toString(), QLocale().toString(3.5, 'f', 2));
    EXPECT_EQ(cell(3, "Cena", Qt::EditRole).value<db::Currency>(), db::Currency::fromDouble(3.5));
    EXPECT_EQ(cell(3, "JeNeskl", Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_FALSE(cell(3, "Termin").isValid());
    EXPECT_EQ(model.headerData(ds.fieldIndex(QStringLiteral("KodMat")), Qt::Horizontal).toString(),
              QStringLiteral("Kód"));
    // KodNazevCalc was added with a name and a type only, so its heading falls back to the name.
    EXPECT_EQ(model.headerData(ds.fieldIndex(QStringLiteral("KodNazevCalc")), Qt::Horizontal).toString(),
              "KodNazevCalc");
}

TEST_P(DatasetModelTest, FollowsPostsRemovesAndRefreshes) {
    Dataset& ds = *dataset;
    DatasetModel& model = *grid;
    QList<int> inserted, removed;
    int resets = 0;
    // Only the first row of each change is recorded, which is enough because the steps below add
    // or remove one row at a time.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int) { inserted << first; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int) { removed << first; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    const auto add = [&](const QString& kod) {
        ds.append();
        ds.setValue(QStringLiteral("KodMat"), kod);
        ds.setValue(QStringLiteral("NazevMat"), "new");
        ds.post();
    };
    // "M0000a" sorts between M0000 and M0001.
    add(QStringLiteral("M0000a")); // lands at row 1, among the fetched rows
    EXPECT_EQ(inserted, QList<int>({1}));
    EXPECT_EQ(model.rowCount(), DatasetModel::kFetchChunk + 1);
    EXPECT_EQ(cell(1, "KodMat").toString(), "M0000a");

    add(QStringLiteral("M9999")); // beyond the fetched rows: comes with a later fetch
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(model.rowCount(), DatasetModel::kFetchChunk + 1);

    // The first row is M0000, so removing it moves the row added above from 1 to 0.
    ds.first();
    ds.remove();
    EXPECT_EQ(removed, QList<int>({0}));
    EXPECT_EQ(cell(0, "KodMat").toString(), "M0000a");

    // A refresh starts over: one reset and a single chunk again, however many rows were shown
    // before. Closing leaves the model without rows.
    ds.refresh();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), DatasetModel::kFetchChunk);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_P(DatasetModelTest, WaitsWhileControlsAreDisabledAndCatchesUpOnce) {
    Dataset& ds = *dataset;
    DatasetModel& model = *grid;
    int inserts = 0, resets = 0, changes = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });

    // Disabling is counted, so two calls need two matching calls to enable; after the first one
    // the model still has to keep quiet.
    ds.disableControls();
    ds.disableControls();
    ds.append();
    ds.setValue(QStringLiteral("KodMat"), QStringLiteral("M0000a"));
    ds.setValue(QStringLiteral("NazevMat"), QStringLiteral("new"));
    ds.post();
    // The cursor stays on the posted row, so this edit changes the new record. An insert and a
    // change are now pending, yet only one reset may follow, and row 1 must then show the later
    // text.
    ds.edit();
    ds.setValue(QStringLiteral("NazevMat"), QStringLiteral("changed"));
    ds.post();
    // While controls are disabled the model offers no further rows, so a view cannot fetch from a
    // dataset that is being changed.
    EXPECT_FALSE(model.canFetchMore({}));
    ds.enableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    EXPECT_EQ(inserts + resets + changes, 0);
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts + changes, 0);
    EXPECT_EQ(cell(1, "NazevMat").toString(), "changed");

    ds.disableControls(); // nothing changed: nothing to catch up
    ds.last();
    ds.enableControls();
    ds.enableControls(); // one too many does nothing
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(ds.controlsDisabled());
}

VTX_INSTANTIATE_FOR_ENGINES(DatasetModelTest);

} // namespace
