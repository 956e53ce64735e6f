// Opening a list grid over 100,000 machines of m_Stroje: the dataset on its index, a 22-column layout with 2
// frozen columns restored by the layout saver, and the first screenful's texts, fonts and colours taken from
// the grid's model (painting left out). Against the raw engine (sqlite3 C API, libpq) reading the same
// ordered row keys and the first screenful's rows on the same connection, so that the same collation
// orders them.

#include "BenchSupport.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/DatasetModel.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/db/Structure.h"
#include "vtx/gridkit/TDBGridSaver.h"

#include <QApplication>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

using namespace vtx;
using namespace vtx::bench;

namespace {

constexpr int kRows = 100000;
constexpr int kScreenRows = 40;

const db::TableDef& machines() {
    return db::Catalogue::local().require(QStringLiteral("m_Stroje"));
}

const QStringList kLayoutFields = {
    "EvidCislo",      "Nazev",        "BodOdstavky",  "NaklStredisko", "VyrCislo",   "Utvar",
    "DatumInstalace", "Cena",         "Vyrobce",      "ZarucniDoba",   "MotoHodiny", "SumaNakladu",
    "NazevUdrzba1",   "DatumUdrzba1", "Interval1",    "Poznamka",      "Zkratka",    "Riziko",
    "Typ1",           "Umisteni",     "JeMimoProvoz", "StavDg"};

// A site of one engine: the table filled by the engine itself and a layout folder with the 22-column layout.
struct Site {
    db::Engine engine;
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    QString dropOnExit; // the PostgreSQL database made for the run
    std::unique_ptr<db::Database> admin;

    explicit Site(db::Engine e) : engine(e) {
        if (engine == db::Engine::Sqlite) {
            db = db::Database::openSqliteFile(dir.filePath(QStringLiteral("grid.db")));
        } else {
            const QString host = qEnvironmentVariable("VTX_TEST_PGHOST", QStringLiteral("127.0.0.1"));
            const int port = qEnvironmentVariableIntValue("VTX_TEST_PGPORT");
            const db::Credentials user{qEnvironmentVariable("VTX_TEST_PGUSER"), {}};
            admin = db::Database::openPostgres(host, port, QStringLiteral("postgres"), user);
            dropOnExit = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            admin->exec(QStringLiteral("CREATE DATABASE %1").arg(db::SqlDialect::quote(dropOnExit))).finish();
            db = db::Database::openPostgres(host, port, dropOnExit, user);
        }
        db::createTable(*db, machines());
        const QString rows =
            engine == db::Engine::Sqlite
                ? QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                : QStringLiteral("WITH n(i) AS (SELECT generate_series(0, %1)) ");
        const QString text = engine == db::Engine::Sqlite
                                 ? QStringLiteral("printf('S%06d', (i * 7919) % 100000)")
                                 : QStringLiteral("'S' || lpad(((i * 7919) % 100000)::text, 6, '0')");
        db->exec(
              rows.arg(kRows - 1) +
              QStringLiteral(
                  "INSERT INTO \"m_Stroje\" (\"EvidCislo\", \"Nazev\", \"BodOdstavky\", \"NaklStredisko\", "
                  "\"VyrCislo\", \"Utvar\", \"Vyrobce\", \"ZarucniDoba\", \"MotoHodiny\", \"NazevUdrzba1\", "
                  "\"Interval1\", \"Poznamka\", \"Zkratka\", \"Riziko\", \"Typ1\", \"Umisteni\") "
                  "SELECT %1, 'Lis hydraulický ' || i, 'B' || (i % 40), 'NS' || (i % 25), 'VC-' || i, "
                  "'Lisovna ' || (i % 8), 'Šmeral Brno', 24 + i % 36, i * 13 % 90000, 'Týdenní kontrola', "
                  "7 + i % 90, 'Stroj v provozu, pravidelná údržba dle plánu.', 'Z' || (i % 1000), "
                  "'R' || (i % 4), 'T' || (i % 9), 'Hala ' || (i % 6) FROM n")
                  .arg(text))
            .finish();
        // The layout as the grid editor leaves it.
        core::DatasetGrid grid;
        grid.setObjectName(QStringLiteral("SMDBGridStroje"));
        for (const QString& field : kLayoutFields)
            grid.addColumn(field);
        gridkit::TDBGridSaver saver;
        saver.Folder = dir.filePath(QStringLiteral("Gridy"));
        saver.OwnerClassName = QStringLiteral("TfrmMain");
        saver.SetThisGrid(&grid);
        saver.Loaded();
        saver.set(gridkit::GridKey::FixedCols, 2);
        saver.set(gridkit::GridKey::IsFixedColor, true);
        grid.moveColumn(5, 2);
        saver.OwnerFormDestroy();
    }
    ~Site() {
        db.reset();
        if (admin)
            admin->exec(QStringLiteral("DROP DATABASE %1").arg(db::SqlDialect::quote(dropOnExit))).finish();
    }
};

// What the grid shows of its first screen; summed so that nothing is optimised away.
qint64 layerOpen(Site& site) {
    db::Dataset dataset(*site.db, machines());
    dataset.setIndexName(QStringLiteral("byEvidCisloAsc"));
    dataset.open();
    core::DatasetGrid grid;
    grid.setObjectName(QStringLiteral("SMDBGridStroje"));
    grid.beginLayout();
    for (const QString& field : kLayoutFields)
        grid.addColumn(field);
    grid.setDataset(dataset);
    grid.endLayout();
    gridkit::TDBGridSaver saver;
    saver.Folder = site.dir.filePath(QStringLiteral("Gridy"));
    saver.OwnerClassName = QStringLiteral("TfrmMain");
    saver.AutoPopup = false;
    saver.SetThisGrid(&grid);
    saver.Loaded();
    if (grid.fixedCols() != 2)
        qFatal("layout not restored");
    const QAbstractItemModel& model = *grid.model();
    qint64 sum = 0;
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
    db::Dataset dataset(*site.db, machines());
    dataset.setIndexName(QStringLiteral("byEvidCisloAsc"));
    dataset.open();
    db::DatasetModel model(dataset);
    QList<int> columns;
    for (const QString& field : kLayoutFields)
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
    return QStringLiteral("SELECT %1 FROM \"m_Stroje\" ORDER BY \"EvidCislo\"%2 ASC NULLS FIRST, %1")
        .arg(rowId, db.dialect().collateCzech());
}
QString screenRows(const db::Database& db, const QStringList& marks) {
    return QStringLiteral("SELECT * FROM \"m_Stroje\" WHERE %1 IN (%2)")
        .arg(db.dialect().rowIdColumn(), marks.join(','));
}

qint64 rawSqlite(Site& site) {
    sqlite3* handle = *static_cast<sqlite3* const*>(site.db->connection().driver()->handle().constData());
    sqlite3_stmt* keys = nullptr;
    sqlite3_prepare_v2(handle, orderedKeys(*site.db).toUtf8().constData(), -1, &keys, nullptr);
    QList<qint64> ids;
    while (sqlite3_step(keys) == SQLITE_ROW)
        ids << sqlite3_column_int64(keys, 0);
    sqlite3_finalize(keys);
    QStringList marks(kScreenRows, QStringLiteral("?"));
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(handle, screenRows(*site.db, marks).toUtf8().constData(), -1, &rows, nullptr);
    for (int i = 0; i < kScreenRows; ++i)
        sqlite3_bind_int64(rows, i + 1, ids[i]);
    qint64 sum = ids.size();
    while (sqlite3_step(rows) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(rows); ++c)
            sum += sqlite3_column_bytes(rows, c);
    sqlite3_finalize(rows);
    return sum;
}

qint64 rawPostgres(Site& site) {
    PGconn* connection = *static_cast<PGconn* const*>(site.db->connection().driver()->handle().constData());
    PGresult* keys = PQexecParams(connection, orderedKeys(*site.db).toUtf8().constData(), 0, nullptr, nullptr,
                                  nullptr, nullptr, 0);
    QList<QByteArray> ids;
    for (int i = 0; i < PQntuples(keys); ++i)
        ids << QByteArray(PQgetvalue(keys, i, 0));
    PQclear(keys);
    QStringList marks;
    std::vector<const char*> values;
    for (int i = 0; i < kScreenRows; ++i) {
        marks << QStringLiteral("$%1").arg(i + 1);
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
    if (engine == db::Engine::Postgres && qEnvironmentVariableIsEmpty("VTX_TEST_PGPORT")) {
        state.SkipWithError("no PostgreSQL: start scripts/pg-test-cluster.sh and set VTX_TEST_PGPORT");
        return;
    }
    auto& site = sites[engine];
    if (!site)
        site = std::make_unique<Site>(engine);
    Timing& t = timings[engine];
    for (auto _ : state) {
        // In turns, so that drift in the machine's state hits all three alike.
        double times[3] = {};
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (turn + t.runs) % 3;
            times[which] = secondsOf([&] {
                if (which == 0)
                    return engine == db::Engine::Sqlite ? rawSqlite(*site) : rawPostgres(*site);
                return which == 1 ? bareOpen(*site) : layerOpen(*site);
            });
        }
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

BENCHMARK(BM_GridOpen)
    ->ArgName("engine")
    ->Arg(int(db::Engine::Sqlite))
    ->Arg(int(db::Engine::Postgres))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    useOffscreenPlatform();
    QApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    sites.clear();
    for (const auto& [engine, t] : timings)
        std::printf(
            "%s: grid/raw %.2f, bare dataset and model/raw %.2f (grid %.1f ms, bare %.1f ms, raw %.1f ms, "
            "mean of %d; target under 2 on SQLite)\n",
            engine == db::Engine::Sqlite ? "SQLite" : "PostgreSQL", t.layer / t.raw, t.bare / t.raw,
            t.layer * 1000 / t.runs, t.bare * 1000 / t.runs, t.raw * 1000 / t.runs, t.runs);
    return 0;
}
