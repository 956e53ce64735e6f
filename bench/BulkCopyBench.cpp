// Bulk copy of machines from a central database into the local working copy (two SQLite files), and into the
// central table on PostgreSQL: the layer's copyTable against the engine's own API over the same rows, in one
// transaction each.

#include "BenchSupport.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/CopyByName.h"
#include "vtx/db/Currency.h"
#include "vtx/db/CzechCollation.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

using namespace vtx::bench;
using namespace vtx::db;

namespace {

// Each copy checks its row count against this and aborts the program on a difference, so a short
// copy cannot pass for a fast one.
constexpr int kRows = 100000;

const TableDef& centralMachines() {
    return Catalogue::central().require(QStringLiteral("Stroje"));
}
const TableDef& localMachines() {
    return Catalogue::local().require(QStringLiteral("m_Stroje"));
}

// About twenty fields filled as a plant fills them; the rest stays null or at its default.
void fillCentral(Database& central) {
    static const char* const kinds[] = {"Lis hydraulický", "Soustruh CNC", "Frézka", "Svářecí robot",
                                        "Kompresor"};
    static const char* const makers[] = {"Šmeral Brno", "TOS Kuřim", "Kovosvit MAS", "ABB", "Atlas Copco"};
    // The order is that of the values handed to insert below. A field added here needs its value
    // at the same place there.
    const QStringList fields = {
        "EvidCislo",      "Nazev",        "BodOdstavky",  "NaklStredisko", "VyrCislo",   "Utvar",
        "DatumInstalace", "Cena",         "Vyrobce",      "ZarucniDoba",   "MotoHodiny", "SumaNakladu",
        "NazevUdrzba1",   "DatumUdrzba1", "Interval1",    "Poznamka",      "Zkratka",    "Riziko",
        "Typ1",           "Umisteni",     "JeMimoProvoz", "StavDg"};
    // One transaction for the whole fill, to spare a commit per row.
    TransactionGuard tx(central);
    RowInserter insert(central, centralMachines(), fields);
    for (int i = 0; i < kRows; ++i) {
        // Everything is derived from i, so each program run measures the same rows. Row 13 was
        // installed on 2005-01-14 at 07:31: 6 + 13 % 12 is 7, and 91 % 60 is 31.
        const QDateTime installed(QDate(2005, 1, 1).addDays(i % 6000), QTime(6 + i % 12, (i * 7) % 60));
        // The different remainders make some columns repeat often and others hardly at all. Row 13
        // becomes S000013, Svářecí robot 13, B13, NS13 and VC-2003-13.
        insert.insert(
            {QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')),
             QStringLiteral("%1 %2").arg(QString::fromUtf8(kinds[i % 5])).arg(i),
             QStringLiteral("B%1").arg(i % 40),
             QStringLiteral("NS%1").arg(i % 25),
             QStringLiteral("VC-%1-%2").arg(1990 + i % 30).arg(i),
             QStringLiteral("Lisovna %1").arg(i % 8),
             installed,
             QVariant::fromValue(Currency::fromScaled(qint64(i % 5000) * 12345678)),
             QString::fromUtf8(makers[i % 5]),
             24 + i % 36,
             qint64(i) * 13 % 90000,
             QVariant::fromValue(Currency::fromScaled(qint64(i % 700) * 99991)),
             QString::fromUtf8("Týdenní kontrola"),
             installed.addDays(180),
             7 + i % 90,
             QString::fromUtf8("Stroj v provozu na %1 směny, pravidelná údržba dle plánu.").arg(1 + i % 3),
             QStringLiteral("Z%1").arg(i % 1000),
             QStringLiteral("R%1").arg(i % 4),
             QStringLiteral("T%1").arg(i % 9),
             QString::fromUtf8("Hala %1, řada %2").arg(i % 6).arg(i % 30),
             i % 17 == 0,
             (i % 1000) / 7.0});
    }
    tx.commit();
}

struct Databases {
    // Declared first and so destroyed last: the connections are closed before the directory with
    // their files is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> central;
    std::unique_ptr<Database> local;

    // The central table is filled once and then just read. The local database starts without a
    // table, which emptyTarget makes before each copy.
    Databases() {
        central = Database::openSqliteFile(dir.filePath(QStringLiteral("central.db")));
        local = Database::openSqliteFile(dir.filePath(QStringLiteral("local.db")));
        createTable(*central, centralMachines());
        fillCentral(*central);
    }

    // An empty m_Stroje, with or without its 23 indexes, outside the measured time.
    void emptyTarget(bool withIndexes) {
        dropTable(*local, localMachines().name);
        if (withIndexes) {
            createTable(*local, localMachines());
            return;
        }
        // Runs just the dialect's statements for the table itself, where createTable would add the
        // indexes too.
        for (const QString& sql : local->dialect().createTable(localMachines(), localMachines().name))
            local->exec(sql).finish();
    }
};

// Built on the first call and shared by the benchmarks, which call it ahead of their timed loops
// so that the fill is not measured.
Databases& databases() {
    static Databases d;
    return d;
}

// Kept outside the benchmark function because main prints from it after the runs, and because the
// library may call that function more than once.
std::map<bool, TimedPair> timings; // by "with indexes"

// The engine alone: its own connections, one prepared SELECT and one prepared INSERT that hands each value
// over as the engine read it, one transaction. The target has the table's definition without the auto-number
// trigger, which is the layer's.
void rawCopy(Databases& d) {
    // The layer's copy is unaffected, as emptyTarget makes the table anew before its turn. The
    // drop itself falls within the raw copy's measured time.
    const QString dropTrigger = QStringLiteral("DROP TRIGGER IF EXISTS \"m_Stroje_vtx_autoinc\"");
    d.local->exec(dropTrigger).finish();
    QStringList columns, marks;
    // The central definition names the columns for both statements, so the local table must have
    // fields of the same names.
    for (const FieldDef& f : centralMachines().fields) {
        columns << SqlDialect::quote(f.name);
        marks << QStringLiteral("?");
    }
    sqlite3* central = nullptr;
    sqlite3* local = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(d.dir.filePath(QStringLiteral("central.db"))).constData(), &central,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(QFile::encodeName(d.dir.filePath(QStringLiteral("local.db"))).constData(), &local,
                        SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("raw open failed");
    registerCzechCollation(local); // the indexes on text keys need it
    const QByteArray selectSql =
        QStringLiteral("SELECT %1 FROM \"Stroje\"").arg(columns.join(QLatin1Char(','))).toUtf8();
    const QByteArray insertSql = QStringLiteral("INSERT INTO \"m_Stroje\" (%1) VALUES (%2)")
                                     .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                     .toUtf8();
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(central, selectSql.constData(), -1, &select, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(local, insertSql.constData(), -1, &insert, nullptr) != SQLITE_OK)
        qFatal("raw prepare failed: %s", sqlite3_errmsg(local));
    // Without an explicit transaction SQLite would commit after each INSERT, and the comparison
    // would measure commits.
    sqlite3_exec(local, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const int width = int(columns.size());
    qint64 rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        // Result columns count from 0 and parameters from 1. Binding the value object keeps its
        // storage class, so nothing is converted on the way.
        for (int i = 0; i < width; ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("raw insert failed: %s", sqlite3_errmsg(local));
        // A stepped statement must be reset before it can be bound again. The old bindings need no
        // clearing, as the next row overwrites all of them.
        sqlite3_reset(insert);
        ++rows;
    }
    // Part of the measured time, since the layer's copy has to make its rows permanent too.
    if (sqlite3_exec(local, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("raw commit failed: %s", sqlite3_errmsg(local));
    // Statements go before their connections: sqlite3_close refuses to close one that still has
    // unfinalised statements.
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    sqlite3_close(central);
    sqlite3_close(local);
    // The read loop ends on any result other than a row, an error included. The count is what
    // tells a broken read from the end of the table.
    if (rows != kRows)
        qFatal("raw copy moved %lld rows", rows);
}

// Uses the connections already open in d, whereas the raw copy opens its own within its measured
// time.
void layerCopy(Databases& d) {
    const CopyReport report = copyTable(*d.central, centralMachines().name, centralMachines(), *d.local,
                                        localMachines().name, localMachines());
    if (report.rows != kRows)
        qFatal("copyTable moved %lld rows", report.rows);
}

// Each iteration copies both ways, in turns, so that drift in the machine's state hits both alike. The time
// reported is the layer's; the raw loop's time and the ratio are counters.
void BM_BulkCopy(benchmark::State& state) {
    const bool withIndexes = state.range(0) != 0;
    Databases& d = databases();
    TimedPair& t = timings[withIndexes];
    // The target is emptied before the clock starts, so making the table and its indexes is not
    // charged to either side.
    const auto turn = [&](void (*copy)(Databases&)) {
        d.emptyTarget(withIndexes);
        return secondsOf([&] { copy(d); });
    };
    for (auto _ : state)
        state.SetIterationTime(t.run([&] { return turn(rawCopy); }, [&] { return turn(layerCopy); }));
    t.addCounters(state, "raw_ms", "layer_ms", "layer_over_raw");
}

// Manual time makes the library report the seconds set in the loop and not the whole iteration,
// which also holds the raw copy. Four iterations are an even number, so each side goes first
// twice.
BENCHMARK(BM_BulkCopy)
    ->ArgName("indexes")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

// The same rows into the central table on PostgreSQL (the cluster of VTX_TEST_PGHOST, VTX_TEST_PGPORT and
// VTX_TEST_PGUSER, as test.sh starts it), with its indexes: copyTable against libpq's COPY in one transaction
// into the table without its auto-number trigger.
struct PostgresTarget {
    QString host = qEnvironmentVariable("VTX_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    // 0 when unset, but the benchmark is skipped before a target is made in that case.
    int port = qEnvironmentVariableIntValue("VTX_TEST_PGPORT");
    Credentials credentials{qEnvironmentVariable("VTX_TEST_PGUSER"), {}};
    // The process number keeps two benchmark programs on the same cluster from using one database.
    QString name = QStringLiteral("vtx_bench_%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<Database> db;

    PostgresTarget() {
        // Sent over a short-lived connection to the postgres database, because the new one does
        // not exist yet to connect to.
        admin()->exec(QStringLiteral("CREATE DATABASE ") + SqlDialect::quote(name)).finish();
        db = Database::openPostgres(host, port, name, credentials);
        db->ensurePrepared();
    }
    ~PostgresTarget() {
        // The target's own connection is closed first. The drop needs a connection to another
        // database, and FORCE ends any sessions still left on this one.
        db.reset();
        admin()->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(SqlDialect::quote(name))).finish();
    }
    std::unique_ptr<Database> admin() const {
        return Database::openPostgres(host, port, QStringLiteral("postgres"), credentials);
    }
    // Dropping and creating the table also brings back the trigger that the raw copy removes, so
    // the layer's turn finds the full definition.
    void emptyTarget() {
        dropTable(*db, centralMachines().name);
        createTable(*db, centralMachines());
    }
};

// COPY's text form of one value as SQLite stores it: money from its scaled integer, the rest as the engine
// prints it, with the four characters that COPY reads specially escaped.
void appendCopyValue(QByteArray& line, sqlite3_stmt* select, int column, FieldType type) {
    // COPY reads an unescaped \N as null, while an empty text gives an empty field, so the two
    // stay distinct.
    if (sqlite3_column_type(select, column) == SQLITE_NULL) {
        line += "\\N";
        return;
    }
    if (type == FieldType::Currency) {
        line += Currency::fromScaled(sqlite3_column_int64(select, column)).toString().toUtf8();
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
    // Asked for after the text: the length is then that of the UTF-8 form just produced.
    const int size = sqlite3_column_bytes(select, column);
    for (int i = 0; i < size; ++i) {
        // A tab inside a value would otherwise end the field and a newline the row. Going byte by
        // byte is enough, as no byte of a multi-byte UTF-8 character equals one of these four.
        switch (text[i]) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += text[i];
        }
    }
}

void rawCopyToPostgres(Databases& d, PostgresTarget& pg) {
    pg.db->exec(QStringLiteral("DROP TRIGGER IF EXISTS vtx_autoinc ON \"Stroje\"")).finish();
    const QList<FieldDef>& fields = centralMachines().fields;
    QStringList columns;
    // The same list gives the column order of the SELECT, of the COPY and of the types passed for
    // each value, so the three cannot drift apart.
    for (const FieldDef& f : fields)
        columns << SqlDialect::quote(f.name);
    sqlite3* central = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(d.dir.filePath(QStringLiteral("central.db"))).constData(), &central,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("raw open failed");
    sqlite3_stmt* select = nullptr;
    const QByteArray selectSql =
        QStringLiteral("SELECT %1 FROM \"Stroje\"").arg(columns.join(QLatin1Char(','))).toUtf8();
    if (sqlite3_prepare_v2(central, selectSql.constData(), -1, &select, nullptr) != SQLITE_OK)
        qFatal("raw prepare failed");
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                    .arg(pg.host)
                                    .arg(pg.port)
                                    .arg(pg.name, pg.credentials.user)
                                    .toUtf8();
    PGconn* conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK)
        qFatal("raw connect failed: %s", PQerrorMessage(conn));
    PQclear(PQexec(conn, "BEGIN"));
    const QByteArray copySql =
        QStringLiteral("COPY \"Stroje\" (%1) FROM STDIN").arg(columns.join(QLatin1Char(','))).toUtf8();
    PGresult* started = PQexec(conn, copySql.constData());
    // This status means the server now waits for rows. Until the copy is ended, the connection
    // takes no other command.
    if (PQresultStatus(started) != PGRES_COPY_IN)
        qFatal("raw COPY failed: %s", PQerrorMessage(conn));
    PQclear(started);
    qint64 rows = 0;
    QByteArray line;
    while (sqlite3_step(select) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += '\t';
            appendCopyValue(line, select, i, fields[i].type);
        }
        line += '\n';
        if (PQputCopyData(conn, line.constData(), int(line.size())) != 1)
            qFatal("raw COPY data failed: %s", PQerrorMessage(conn));
        ++rows;
    }
    // A null message ends the copy normally; a text here would make the server fail it.
    if (PQputCopyEnd(conn, nullptr) != 1)
        qFatal("raw COPY end failed: %s", PQerrorMessage(conn));
    // Rows the server rejects may show up only in this result, as sending them merely queues the
    // data.
    PGresult* copied = PQgetResult(conn);
    if (PQresultStatus(copied) != PGRES_COMMAND_OK)
        qFatal("raw COPY failed: %s", PQerrorMessage(conn));
    PQclear(copied);
    PQclear(PQexec(conn, "COMMIT"));
    PQfinish(conn);
    sqlite3_finalize(select);
    sqlite3_close(central);
    // As in the SQLite copy, a failed read ends the loop like the end of the table, and the count
    // shows the difference.
    if (rows != kRows)
        qFatal("raw COPY moved %lld rows", rows);
}

void layerCopyToPostgres(Databases& d, PostgresTarget& pg) {
    const CopyReport report = copyTable(*d.central, centralMachines().name, centralMachines(), *pg.db,
                                        centralMachines().name, centralMachines());
    if (report.rows != kRows)
        qFatal("copyTable moved %lld rows", report.rows);
}

TimedPair postgresTiming;

void BM_BulkCopyToPostgres(benchmark::State& state) {
    // Tested first, so that without a cluster neither the SQLite files nor the server database are
    // built for nothing.
    if (skippedWithoutPostgres(state))
        return;
    Databases& d = databases();
    // Lives for one call of the benchmark, and its destructor drops the database afterwards.
    PostgresTarget pg;
    TimedPair& t = postgresTiming;
    const auto turn = [&](void (*copy)(Databases&, PostgresTarget&)) {
        pg.emptyTarget();
        return secondsOf([&] { copy(d, pg); });
    };
    for (auto _ : state)
        state.SetIterationTime(
            t.run([&] { return turn(rawCopyToPostgres); }, [&] { return turn(layerCopyToPostgres); }));
    // The ratio of the summed times, unlike the SQLite benchmark's counter of the same name, which
    // is the median of the runs' ratios.
    state.counters["layer_over_raw"] = t.ratio();
}

// Two iterations let each side go first once.
BENCHMARK(BM_BulkCopyToPostgres)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    // Holds entries just for the variants that ran, so one filtered out on the command line prints
    // nothing. The ratio printed is that of the sums and may differ from the median in the
    // counters.
    for (const auto& [withIndexes, t] : timings)
        std::printf("layer/raw %s indexes: %.3f (layer %.0f ms, raw %.0f ms per %d rows, mean of %d)\n",
                    withIndexes ? "with" : "without", t.ratio(), t.measuredMs(), t.baselineMs(), kRows,
                    t.runs);
    // With no runs, after a skip or a filter, the means would divide by zero, so the line is left
    // out.
    if (const TimedPair& t = postgresTiming; t.runs > 0)
        std::printf("layer/raw PostgreSQL: %.3f (layer %.0f ms, raw %.0f ms per %d rows, mean of %d)\n",
                    t.ratio(), t.measuredMs(), t.baselineMs(), kRows, t.runs);
    return 0;
}
