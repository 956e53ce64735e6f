// Opening a list grid over 100,000 machines of m_Stroje: the dataset on its index, a 22-column layout with 2
// frozen columns restored by the layout saver, and the first screenful's texts, fonts and colours taken from
// the grid's model (painting left out). Against the raw engine (sqlite3 C API, libpq) reading the same
// ordered row keys and the first screenful's rows on the same connection, so that the same collation
// orders them.

#include "BenchSupport.h"
#include "MachineSite.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/DatasetModel.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/gridkit/TDBGridSaver.h"

#include <QApplication>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

using namespace vtx;
using namespace vtx::bench;

namespace {

// The raw readers take this many keys from the front of the list without checking its length, so
// m_Stroje must hold at least 40 rows.
constexpr int kScreenRows = 40;

// The site with the 22-column layout as the grid editor leaves it.
struct Site : MachineSite {
    // Leaves a saved layout in the site's directory once, before anything is timed, for layerOpen
    // to restore each time. Folder, owner class name and grid name must be the same in both
    // places, or the layout is not found again.
    explicit Site(db::Engine e) : MachineSite(e) {
        core::DatasetGrid grid;
        grid.setObjectName(QStringLiteral("SMDBGridStroje"));
        for (const QString& field : machineLayoutFields())
            grid.addColumn(field);
        gridkit::TDBGridSaver saver;
        saver.Folder = dir.filePath(QStringLiteral("Gridy"));
        saver.OwnerClassName = QStringLiteral("TfrmMain");
        saver.SetThisGrid(&grid);
        saver.Loaded();
        saver.set(gridkit::GridKey::FixedCols, 2);
        saver.set(gridkit::GridKey::IsFixedColor, true);
        // Makes the saved column order differ from the order in which layerOpen adds the columns,
        // so that restoring has a move to carry out.
        grid.moveColumn(5, 2);
        saver.OwnerFormDestroy();
    }
};

// What the grid shows of its first screen; summed so that nothing is optimised away.
qint64 layerOpen(Site& site) {
    // Dataset, grid and saver are made anew on every call, so each run pays for a full opening and
    // nothing is reused from the run before.
    db::Dataset dataset(*site.db, machines());
    // Chosen before opening, so the dataset is opened on this index and not reordered afterwards.
    dataset.setIndexName(QStringLiteral("byEvidCisloAsc"));
    dataset.open();
    core::DatasetGrid grid;
    grid.setObjectName(QStringLiteral("SMDBGridStroje"));
    grid.beginLayout();
    for (const QString& field : machineLayoutFields())
        grid.addColumn(field);
    grid.setDataset(dataset);
    grid.endLayout();
    gridkit::TDBGridSaver saver;
    saver.Folder = site.dir.filePath(QStringLiteral("Gridy"));
    saver.OwnerClassName = QStringLiteral("TfrmMain");
    saver.AutoPopup = false;
    saver.SetThisGrid(&grid);
    saver.Loaded();
    // The two fixed columns come only from the saved layout, so their absence means that the
    // opening ran without it and its time would be too good.
    if (grid.fixedCols() != 2)
        qFatal("layout not restored");
    const QAbstractItemModel& model = *grid.model();
    qint64 sum = 0;
    // With 22 columns this is 40 * 22 = 880 cells, each asked for four roles, so 3,520 calls to
    // the model.
    for (int row = 0; row < kScreenRows; ++row)
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            sum += index.data(Qt::DisplayRole).toString().size();
            sum += index.data(Qt::FontRole).value<QFont>().pointSize();
            sum += index.data(Qt::BackgroundRole).value<QBrush>().color().red();
            sum += index.data(Qt::ForegroundRole).value<QBrush>().color().red();
        }
    return sum;
}

// The bare dataset and its model, no grid and no layout: the same screenful's texts.
qint64 bareOpen(Site& site) {
    // Opens the same dataset on the same index as layerOpen. What layerOpen takes beyond this is
    // the price of the grid, the layout, the fonts and the colours.
    db::Dataset dataset(*site.db, machines());
    dataset.setIndexName(QStringLiteral("byEvidCisloAsc"));
    dataset.open();
    db::DatasetModel model(dataset);
    QList<int> columns;
    // Field names are resolved once here, so the loop over the cells works with indexes only.
    for (const QString& field : machineLayoutFields())
        columns << dataset.fieldIndex(field);
    qint64 sum = 0;
    for (int row = 0; row < kScreenRows; ++row)
        for (const int column : columns)
            sum += model.index(row, column).data(Qt::DisplayRole).toString().size();
    return sum;
}

// The same ordered keys and the first screenful's rows, by the engine's own API on the layer's connection.
QString orderedKeys(const db::Database& db) {
    const QString rowId = db.dialect().rowIdColumn();
    // The row id as second key fixes the order of machines with equal numbers. NULLS FIRST is
    // spelled out because by default PostgreSQL sorts nulls last when ascending and SQLite sorts
    // them first.
    return QStringLiteral("SELECT %1 FROM \"m_Stroje\" ORDER BY \"EvidCislo\"%2 ASC NULLS FIRST, %1")
        .arg(rowId, db.dialect().collateCzech());
}
QString screenRows(const db::Database& db, const QStringList& marks) {
    // There is no ORDER BY, so the rows may come in any order, which does not matter as the
    // callers only add up sizes. The caller passes the marks in the form its engine knows: ? for
    // SQLite, $1 and so on for PostgreSQL.
    return QStringLiteral("SELECT * FROM \"m_Stroje\" WHERE %1 IN (%2)")
        .arg(db.dialect().rowIdColumn(), marks.join(','));
}

qint64 rawSqlite(Site& site) {
    // The driver's handle is a variant holding the pointer, hence the double indirection. The
    // connection still belongs to the site's database and must not be closed here.
    sqlite3* handle = *static_cast<sqlite3* const*>(site.db->connection().driver()->handle().constData());
    sqlite3_stmt* keys = nullptr;
    sqlite3_prepare_v2(handle, orderedKeys(*site.db).toUtf8().constData(), -1, &keys, nullptr);
    QList<qint64> ids;
    // Fetches the keys of all the machines and not just the first 40.
    while (sqlite3_step(keys) == SQLITE_ROW)
        ids << sqlite3_column_int64(keys, 0);
    sqlite3_finalize(keys);
    QStringList marks(kScreenRows, QStringLiteral("?"));
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(handle, screenRows(*site.db, marks).toUtf8().constData(), -1, &rows, nullptr);
    // SQLite numbers its parameters from 1, the list from 0.
    for (int i = 0; i < kScreenRows; ++i)
        sqlite3_bind_int64(rows, i + 1, ids[i]);
    qint64 sum = ids.size();
    // Asking for the size of a number makes SQLite turn it into text first, so every column of the
    // row is really read.
    while (sqlite3_step(rows) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(rows); ++c)
            sum += sqlite3_column_bytes(rows, c);
    sqlite3_finalize(rows);
    return sum;
}

qint64 rawPostgres(Site& site) {
    PGconn* connection = *static_cast<PGconn* const*>(site.db->connection().driver()->handle().constData());
    // The last argument asks for results as text, so the ids can be sent back as text parameters
    // without conversion.
    PGresult* keys = PQexecParams(connection, orderedKeys(*site.db).toUtf8().constData(), 0, nullptr, nullptr,
                                  nullptr, nullptr, 0);
    QList<QByteArray> ids;
    // Copied into byte arrays because clearing the result frees the memory behind PQgetvalue.
    for (int i = 0; i < PQntuples(keys); ++i)
        ids << QByteArray(PQgetvalue(keys, i, 0));
    PQclear(keys);
    QStringList marks;
    std::vector<const char*> values;
    for (int i = 0; i < kScreenRows; ++i) {
        marks << QStringLiteral("$%1").arg(i + 1);
        // Points into ids, which must stay unchanged until the second query has been sent.
        values.push_back(ids[i].constData());
    }
    PGresult* rows = PQexecParams(connection, screenRows(*site.db, marks).toUtf8().constData(), kScreenRows,
                                  nullptr, values.data(), nullptr, nullptr, 0);
    qint64 sum = ids.size();
    for (int r = 0; r < PQntuples(rows); ++r)
        for (int c = 0; c < PQnfields(rows); ++c)
            sum += PQgetlength(rows, r, c);
    PQclear(rows);
    return sum;
}

// Sums in seconds over all the runs of one engine; they are divided by runs only when reported.
struct Timing {
    double raw = 0;
    double bare = 0;
    double layer = 0;
    int runs = 0;
};
std::map<db::Engine, Timing> timings;
std::map<db::Engine, std::unique_ptr<Site>> sites; // dropped before the application ends

void BM_GridOpen(benchmark::State& state) {
    const auto engine = db::Engine(state.range(0));
    // Returns before an entry is made in timings, so main prints no line for a skipped engine.
    if (engine == db::Engine::Postgres && qEnvironmentVariableIsEmpty("VTX_TEST_PGPORT")) {
        state.SkipWithError("no PostgreSQL: start scripts/pg-test-cluster.sh and set VTX_TEST_PGPORT");
        return;
    }
    // A reference to the map's slot, empty on the first visit. The site is then built ahead of the
    // timed loop and kept for later visits.
    auto& site = sites[engine];
    if (!site)
        site = std::make_unique<Site>(engine);
    Timing& t = timings[engine];
    for (auto _ : state) {
        // In turns, so that drift in the machine's state hits all three alike.
        double times[3] = {};
        for (int turn = 0; turn < 3; ++turn) {
            // Shifts the starting place by one each run: run 0 goes raw, bare, grid; run 1 bare,
            // grid, raw; run 2 grid, raw, bare. The result is stored under which, so the order
            // does not mix up the sums.
            const int which = (turn + t.runs) % 3;
            times[which] = secondsOf([&] {
                if (which == 0)
                    return engine == db::Engine::Sqlite ? rawSqlite(*site) : rawPostgres(*site);
                return which == 1 ? bareOpen(*site) : layerOpen(*site);
            });
        }
        // The benchmark's own time is that of the grid; raw and bare appear only in the counters.
        state.SetIterationTime(times[2]);
        t.raw += times[0];
        t.bare += times[1];
        t.layer += times[2];
        ++t.runs;
    }
    state.counters["raw_ms"] = t.raw * 1000 / t.runs;
    state.counters["bare_ms"] = t.bare * 1000 / t.runs;
    state.counters["grid_ms"] = t.layer * 1000 / t.runs;
    state.counters["grid_over_raw"] = t.layer / t.raw;
}

// Each engine is a benchmark of its own with ten iterations, so in one pass raw starts four times
// and the other two three times each.
BENCHMARK(BM_GridOpen)
    ->ArgName("engine")
    ->Arg(int(db::Engine::Sqlite))
    ->Arg(int(db::Engine::Postgres))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first.
    useOffscreenPlatform();
    QApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    // Closes the databases while the application object still exists; the map itself would be
    // destroyed only after main has returned.
    sites.clear();
    // Reads only the sums in timings, which is why the sites can be gone by now.
    for (const auto& [engine, t] : timings)
        std::printf(
            "%s: grid/raw %.2f, bare dataset and model/raw %.2f (grid %.1f ms, bare %.1f ms, raw %.1f ms, "
            "mean of %d; target under 2 on SQLite)\n",
            engine == db::Engine::Sqlite ? "SQLite" : "PostgreSQL", t.layer / t.raw, t.bare / t.raw,
            t.layer * 1000 / t.runs, t.bare * 1000 / t.runs, t.raw * 1000 / t.runs, t.runs);
    return 0;
}
