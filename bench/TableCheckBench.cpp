// The table check at start-up: all 49 tables of an up-to-date SQLite working copy checked against the
// catalogue by the field client's check, against a raw read of the same engine catalogue through QSqlQuery
// (the columns, the indexes and their keys of every table) that compares nothing.

#include "vtx/db/Catalogue.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmVypis.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace vtx;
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

template <typename Work> double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double rawSeconds = 0;
double layerSeconds = 0;
int runs = 0;

// Each iteration runs both, in turns; the time reported is the check's, the raw read's and the ratio are
// counters.
void BM_TableCheck(benchmark::State& state) {
    WorkingCopy& w = workingCopy();
    for (auto _ : state) {
        double raw = 0;
        double layer = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + runs) % 2 == 0) {
                raw = secondsOf([&] { benchmark::DoNotOptimize(rawRead(*w.db)); });
            } else {
                w.frmVypis.MemoHlaseni->clear();
                layer = secondsOf([&] {
                    if (!w.check->KontrolaTabulek(true))
                        qFatal("an up-to-date working copy failed the check");
                });
            }
        }
        state.SetIterationTime(layer);
        rawSeconds += raw;
        layerSeconds += layer;
        ++runs;
    }
    state.counters["raw_ms"] = rawSeconds * 1000 / runs;
    state.counters["check_ms"] = layerSeconds * 1000 / runs;
    state.counters["check_over_raw"] = layerSeconds / rawSeconds;
}

BENCHMARK(BM_TableCheck)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the listing form needs no screen
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("check/raw: %.3f (check %.1f ms, raw read %.1f ms for 49 tables, mean of %d)\n",
                layerSeconds / rawSeconds, layerSeconds * 1000 / runs, rawSeconds * 1000 / runs, runs);
    return 0;
}
