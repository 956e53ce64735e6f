// The table check at start-up: all 49 tables of an up-to-date SQLite working copy checked against the
// catalogue by the field client's check, against a raw read of the same engine catalogue through QSqlQuery
// (the columns, the indexes and their keys of every table) that compares nothing.

#include "BenchSupport.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmVypis.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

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
    const QSqlDatabase c = db.connection();
    QSqlQuery columns(c), indexes(c), keys(c);
    columns.prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"));
    indexes.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'c'"));
    keys.prepare(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1"));
    int read = 0;
    for (const db::TableDef& t : db::Catalogue::local().tables()) {
        columns.addBindValue(t.name);
        columns.exec();
        while (columns.next())
            ++read;
        indexes.addBindValue(t.name);
        indexes.exec();
        QStringList names;
        while (indexes.next())
            names << indexes.value(0).toString();
        for (const QString& name : names) {
            keys.addBindValue(name);
            keys.exec();
            while (keys.next())
                ++read;
        }
    }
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
    std::printf("check/raw: %.3f (check %.1f ms, raw read %.1f ms for 49 tables, mean of %d)\n",
                timing.ratio(), timing.measuredMs(), timing.baselineMs(), timing.runs);
    return 0;
}
