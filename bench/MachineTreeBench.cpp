// The machine tree over 100,000 machines in five levels (ParentID = ID / 10 below the first nine): the
// dataset on its index and the tree's nodes built from the key columns, with the first screenful of the top
// level read; and a finder prefix search on that open dataset. Each against the raw engine (sqlite3 C API) on
// the same connection: the ordered row keys with ID and ParentID, and the first row in order whose machine
// number starts with the text.

#include "BenchSupport.h"
#include "MachineSite.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/fieldclient/StromStroju.h"

#include <QApplication>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

using namespace vtx;
using namespace vtx::bench;

namespace {

constexpr int kScreenRows = 40;
// Machine numbers are a capital S and six digits, so the prefix covers S099900 to S099999, and its
// small letter makes the search depend on ignoring case.
const QString kPrefix = QStringLiteral("s0999"); // a hundred machines, found in any letter case

// Integer division gives the parent: ID 1234 hangs under 123, ID 57 under 5. IDs below 10 get -1,
// the root value that is also passed to the tree.
struct Site : MachineSite {
    Site() : MachineSite(db::Engine::Sqlite) {
        db->exec(QStringLiteral("UPDATE \"m_Stroje\" SET \"ParentID\" = CASE WHEN \"ID\" < 10 THEN -1 "
                                "ELSE \"ID\" / 10 END"))
            .finish();
    }
    // The driver's QVariant holds a sqlite3 pointer, so constData() points to that pointer and is
    // read through once. The handle belongs to the Qt connection and must not be closed here.
    sqlite3* handle() const {
        return *static_cast<sqlite3* const*>(db->connection().driver()->handle().constData());
    }
};

// Built by whichever benchmark runs first and shared by the other, so the 100,000 rows are
// generated once.
std::unique_ptr<Site> site;

qint64 layerTree() {
    db::Dataset dataset(*site->db, machines());
    dataset.setIndexName(QStringLiteral("byEvidCisloAsc"));
    dataset.open();
    fieldclient::StromStroju tree(QStringLiteral("ID"), QStringLiteral("ParentID"), -1);
    tree.setSloupce({{QStringLiteral("EvidCislo"), {}}, {QStringLiteral("Nazev"), {}}});
    tree.setDataset(&dataset);
    qint64 sum = tree.rowCount();
    // The sum forces the name and the child count of each visible row to be read. The second bound
    // ends the loop when there are fewer than 40 roots, as here, where only IDs below 10 are
    // roots.
    for (int row = 0; row < kScreenRows && row < tree.rowCount(); ++row)
        sum += tree.index(row, 1).data().toString().size() + tree.rowCount(tree.index(row, 0));
    return sum;
}

qint64 rawTree() {
    sqlite3_stmt* keys = nullptr;
    // The row id breaks ties between equal machine numbers, which makes the order definite.
    const QString sql =
        QStringLiteral("SELECT rowid, \"ID\", \"ParentID\" FROM \"m_Stroje\" ORDER BY \"EvidCislo\"%1 "
                       "ASC NULLS FIRST, rowid")
            .arg(site->db->dialect().collateCzech());
    sqlite3_prepare_v2(site->handle(), sql.toUtf8().constData(), -1, &keys, nullptr);
    qint64 sum = 0;
    while (sqlite3_step(keys) == SQLITE_ROW)
        sum += sqlite3_column_int64(keys, 0) + sqlite3_column_int64(keys, 1) + sqlite3_column_int64(keys, 2);
    sqlite3_finalize(keys);
    return sum;
}

qint64 layerFind(db::Dataset& dataset) {
    // Puts the cursor back on the first row, so that a search doesn't start from the match of the
    // previous one.
    dataset.first();
    db::LocateOptions options;
    options.caseInsensitive = options.partialKey = true;
    if (!dataset.locate({QStringLiteral("EvidCislo")}, {kPrefix}, options))
        qFatal("not found");
    return dataset.recNo();
}

qint64 rawFind() {
    sqlite3_stmt* find = nullptr;
    const QString collation = site->db->dialect().collateCzech();
    const QString sql =
        QStringLiteral("SELECT rowid FROM \"m_Stroje\" WHERE substr(\"EvidCislo\", 1, ?)%1 = ? ORDER "
                       "BY \"EvidCislo\"%1 ASC NULLS FIRST, rowid LIMIT 1")
            .arg(collation);
    sqlite3_prepare_v2(site->handle(), sql.toUtf8().constData(), -1, &find, nullptr);
    // substr counts characters, so the first parameter is the prefix length of 5 and not a byte
    // count; the text itself is bound with its size in bytes.
    sqlite3_bind_int(find, 1, int(kPrefix.size()));
    const QByteArray text = kPrefix.toUtf8();
    sqlite3_bind_text(find, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    // -1 marks no match and stops the benchmark, so a search that finds nothing can't pass for a
    // fast one.
    qint64 found = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int64(find, 0) : -1;
    sqlite3_finalize(find);
    if (found < 0)
        qFatal("not found");
    return found;
}

TimedPair tree;
TimedPair finder;

void BM_MachineTreeOpen(benchmark::State& state) {
    if (!site)
        site = std::make_unique<Site>();
    for (auto _ : state)
        state.SetIterationTime(
            tree.run([] { return secondsOf(rawTree); }, [] { return secondsOf(layerTree); }));
    tree.addCounters(state, "raw_ms", "tree_ms", "tree_over_raw");
}

void BM_MachineTreeFind(benchmark::State& state) {
    if (!site)
        site = std::make_unique<Site>();
    // Opened once before the loop, so only the search is timed and not the building of the row
    // order.
    db::Dataset dataset(*site->db, machines());
    dataset.setIndexName(QStringLiteral("byEvidCisloAsc"));
    dataset.open();
    for (auto _ : state)
        state.SetIterationTime(finder.run([] { return secondsOf(rawFind); },
                                          [&] { return secondsOf([&] { return layerFind(dataset); }); }));
    finder.addCounters(state, "raw_ms", "find_ms", "find_over_raw");
}

BENCHMARK(BM_MachineTreeOpen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MachineTreeFind)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which loads its platform plugin while it is constructed.
    useOffscreenPlatform();
    QApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    // The connection is closed while the application object still exists, instead of during static
    // destruction after main.
    site.reset();
    std::printf(
        "machine tree/raw %.2f (tree %.1f ms, raw %.1f ms); finder/raw %.2f (find %.2f ms, raw %.2f ms); "
        "target within 2\n",
        tree.ratio(), tree.measuredMs(), tree.baselineMs(), finder.ratio(), finder.measuredMs(),
        finder.baselineMs());
    return 0;
}
