// The table check at start-up: all 49 tables of an up-to-date SQLite working copy checked against the
// catalogue by the field client's check, against a raw read of the same engine catalogue through the sqlite3
// C API on the same connection (the columns, the indexes and their keys of every table) that compares
// nothing.

#include "BenchSupport.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmVypis.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vtx;
using namespace vtx::bench;
using namespace vtx::fieldclient;

namespace {

struct WorkingCopy {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    fieldclient::TfrmVypis frmVypis;
    std::unique_ptr<TDMcheckTableNX3> check;

    WorkingCopy() {
        db = db::Database::openSqliteFile(dir.filePath(QStringLiteral("Vortanex.db")));
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*db, t);
        check = std::make_unique<TDMcheckTableNX3>(
            frmVypis, TableCheckOptions{QStringLiteral("\\Software\\Qorv\\KivoVTXBench\\frmMain\\TfrmMain"),
                                        dir.path()});
        check->setDatabase(db.get());
    }
};

WorkingCopy& workingCopy() {
    static WorkingCopy w;
    return w;
}

// What any check has to read of the engine, and nothing more.
int rawRead(const db::Database& db) {
    sqlite3* handle = *static_cast<sqlite3* const*>(db.connection().driver()->handle().constData());
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
        return statement;
    };
    sqlite3_stmt* columns = prepare(R"(SELECT name, type, "notnull", dflt_value FROM pragma_table_info(?))");
    sqlite3_stmt* indexes = prepare("SELECT name FROM pragma_index_list(?) WHERE origin = 'c'");
    sqlite3_stmt* keys = prepare(R"(SELECT name, "desc" FROM pragma_index_xinfo(?) WHERE key = 1)");
    int read = 0;
    for (const db::TableDef& t : db::Catalogue::local().tables()) {
        const QByteArray table = t.name.toUtf8();
        sqlite3_bind_text(columns, 1, table.constData(), int(table.size()), SQLITE_STATIC);
        while (sqlite3_step(columns) == SQLITE_ROW)
            ++read;
        sqlite3_reset(columns);
        sqlite3_bind_text(indexes, 1, table.constData(), int(table.size()), SQLITE_STATIC);
        std::vector<std::string> names;
        while (sqlite3_step(indexes) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(indexes, 0)));
        sqlite3_reset(indexes);
        for (const std::string& name : names) {
            sqlite3_bind_text(keys, 1, name.c_str(), int(name.size()), SQLITE_STATIC);
            while (sqlite3_step(keys) == SQLITE_ROW)
                ++read;
            sqlite3_reset(keys);
        }
    }
    sqlite3_finalize(columns);
    sqlite3_finalize(indexes);
    sqlite3_finalize(keys);
    return read;
}

TimedPair timing;

// Each iteration runs both, in turns; the time reported is the check's, the raw read's and the ratio are
// counters.
void BM_TableCheck(benchmark::State& state) {
    WorkingCopy& w = workingCopy();
    for (auto _ : state) {
        state.SetIterationTime(timing.run([&] { return secondsOf([&] { return rawRead(*w.db); }); },
                                          [&] {
                                              w.frmVypis.MemoHlaseni->clear();
                                              return secondsOf([&] {
                                                  if (!w.check->KontrolaTabulek(true))
                                                      qFatal("an up-to-date working copy failed the check");
                                              });
                                          }));
    }
    timing.addCounters(state, "raw_ms", "check_ms", "check_over_raw");
}

BENCHMARK(BM_TableCheck)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    useOffscreenPlatform();
    QApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    std::printf(
        "check/raw: median %.3f, of the sums %.3f (check %.1f ms, raw read %.1f ms for 49 tables, mean of "
        "%d)\n",
        timing.medianRatio(), timing.ratio(), timing.measuredMs(), timing.baselineMs(), timing.runs);
    return 0;
}
