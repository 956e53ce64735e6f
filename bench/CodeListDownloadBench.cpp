// Every code list of a generated plant (20,000 machines, 100,000 materials) downloaded from a central
// PostgreSQL database into a local SQLite working copy by the synchronisation's download steps, against the
// limit of the engines themselves: libpq streaming the same rows in single-row mode (the same text forms, the
// same rows tested in the program where the layer tests them) and the sqlite3 C API writing them through one
// prepared statement per table in one transaction into the same tables with the same indexes.
//
// Needs a PostgreSQL server: VTX_TEST_PGHOST, VTX_TEST_PGPORT and VTX_TEST_PGUSER, as the tests take them.

#include "BenchSupport.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/CzechCollation.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/CodeListDownload.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/platform/PasswordHash.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <set>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace vtx;
using namespace vtx::bench;

namespace {

// Plant drops any database of this name on the server before it creates its own, and drops it
// again at the end, so the name must not be one that holds data worth keeping.
const QString kDatabase = QStringLiteral("vtx_bench_code_lists");

// Rows per central table, and the values that the steps' rules and the links between tables need; every
// other field gets a value of its type.
struct Generated {
    // Looked up in the central catalogue by generate, which requires an entry of exactly this
    // name.
    const char* table;
    // The count at scale 1. A count of 1 is never multiplied, which keeps the parameters a single
    // row.
    int rows;
    // Keyed by field name, compared exactly. A key that matches no field of the table is never
    // read, and that field silently gets its value from valueOf. The text $1 stands for the
    // password hash that generate binds.
    std::map<QString, QString> values; // SQL expressions of the row number i
};

// VTX_BENCH_SCALE times the rows of every table but the one-row parameters, to show how memory grows.
int plantScale() {
    // An unset or unreadable variable reads as 0, and a negative one stays below 1; both come out
    // as scale 1.
    return std::max(1, qEnvironmentVariableIntValue("VTX_BENCH_SCALE"));
}

std::vector<Generated> plant() {
    // Wraps the row number round the number of machines, so every reference meets an existing
    // machine in Stroje. At scale 1, row 20,000 gives S020000 and row 20,001 gives (20000 % 20000)
    // + 1 = 1, so S000001 again; a table of 40,000 rows thus has two rows per machine.
    const QString machine = QStringLiteral("'S' || lpad(((i - 1) % ") +
                            QString::number(20000 * plantScale()) + QStringLiteral(" + 1)::text, 6, '0')");
    // Fifty kinds: row 1 gives Druh 2, row 49 gives Druh 50 and row 50 gives Druh 1. StupneUdrzby
    // names its rows Druh 1 to Druh 50, so each kind used in DrUdrRights is found there by the raw
    // condition on Nazev.
    const QString kind = QStringLiteral("'Druh ' || (i % 50 + 1)");
    // Plan and PlanPrac build machine, kind and number from the same expressions, so row i of one
    // belongs to row i of the other; change them together. Rows 1 and 20,001 share machine and
    // kind and differ only in PC. TypUdr is never Oprava here, so JeKzapisu alone decides which
    // plans are copied: at scale 1, the 20,000 even rows of 40,000, and as many rows of PlanPrac.
    return {
        {"Param", 1, {{"AdrKod", "'100200'"}}},
        {"Stroje", 20000, {{"EvidCislo", machine}, {"JeMimoProvoz", "i % 17 = 0"}}},
        {"MatCis", 100000, {{"KodMat", "'M' || lpad(i::text, 7, '0')"}, {"NazevMat", "'Materiál ' || i"}}},
        {"Pracovnici", 500, {{"OsobniCislo", "i"}}},
        {"Uis", 200, {{"KODUIS", "i"}, {"OsCis", "i"}, {"JeKivo", "i % 4 <> 0"}, {"HESLO", "$1"}}},
        {"UisParam", 200, {{"KodUIS", "i"}}},
        {"UiStRightFiltry", 200, {{"KODUIS", "i"}}},
        {"Dokumenty", 20000, {{"EvidCisloStroje", machine}}},
        {"Soucasti", 40000, {{"EvidCisloStroje", machine}}},
        {"DGoStavy", 20000, {{"EvidCislo", machine}}},
        {"TypHlas", 10, {}},
        {"CisTypRes", 10, {}},
        {"CisProstoj", 10, {}},
        {"TypOpr1", 20, {}},
        {"TypOpr2", 20, {}},
        {"TypOpr3", 20, {}},
        {"TypOpr4", 20, {}},
        {"TypOpr5", 20, {}},
        {"TypOpr6", 20, {}},
        {"CisSklUmist", 2000, {}},
        {"Partneri", 1000, {}},
        {"PracRights", 2000, {}},
        {"UISFiltr",
         100,
         {{"File", "CASE WHEN i % 2 = 0 THEN 'Plan' ELSE 'Stroje' END"}, {"JeVstupni", "true"}}},
        {"StrojePartneri", 20000, {{"EvidCisloStroje", machine}}},
        {"CisDrPnastr", 10, {}},
        {"CisSklad", 10, {}},
        {"SkladRights", 200, {}},
        {"DruhyPoh", 10, {}},
        {"StupneUdrzby", 50, {{"Nazev", "'Druh ' || i"}}},
        {"DrUdrRights", 1000, {{"IDprof", kind}, {"KODUIS", "i % 200 + 1"}}},
        {"Umisteni", 500, {}},
        {"Plan",
         40000,
         {{"EvidCisloStroje", machine},
          {"DruhUdrzby", kind},
          {"PC", "i"},
          {"JeKzapisu", "i % 2 = 0"},
          {"TypUdr", "'Stupnovita'"},
          {"JeVynech", "false"}}},
        {"PlanPrac",
         40000,
         {{"IDstroje", machine}, {"IDprof", kind}, {"ProfPC", "i"}, {"OsobniCislo", "i % 500 + 1"}}},
    };
}

// A value of the field's type for row i.
QString valueOf(const db::FieldDef& f) {
    using db::FieldType;
    // The moduli keep a value inside its type however many rows there are: a Byte stays at 199 or
    // less, an Int16 at 29,999 and a Word16 at 59,999.
    switch (f.type) {
    case FieldType::ShortString:
    case FieldType::NullString:
        // Four letters of the field name and the row number, cut to the field's size: a field
        // Nazev of size 10 gives "Naze 12" in row 12. In a very short field the number is cut off
        // and the rows repeat each other.
        return QStringLiteral("left('%1 ' || i, %2)").arg(f.name.left(4)).arg(f.size);
    case FieldType::Boolean:
        return QStringLiteral("i % 2 = 0");
    case FieldType::Byte:
        return QStringLiteral("i % 200");
    case FieldType::Int16:
        return QStringLiteral("i % 30000");
    case FieldType::Word16:
        return QStringLiteral("i % 60000");
    case FieldType::Word32:
    case FieldType::Int32:
    case FieldType::AutoInc:
        return QStringLiteral("i");
    case FieldType::Double:
        return QStringLiteral("i * 0.25");
    case FieldType::Currency:
        // Exactly four decimals, the precision scaledCurrency keeps: row 3 gives 3.7035.
        return QStringLiteral("(i * 1.2345)::numeric(19,4)");
    case FieldType::DateTime:
        return QStringLiteral("timestamp '2020-01-01' + i * interval '1 minute'");
    case FieldType::Date:
        return QStringLiteral("date '2020-01-01' + i % 3000");
    case FieldType::Time:
        // At most 599 minutes after 06:00, so 15:59 is the latest time and no value wraps past
        // midnight.
        return QStringLiteral("time '06:00' + (i % 600) * interval '1 minute'");
    case FieldType::Memo:
        return QStringLiteral("'Poznámka k řádku ' || i");
    case FieldType::Graphic:
    case FieldType::Blob:
        // Binary fields stay empty, so neither side of the comparison moves any binary data.
        return QStringLiteral("NULL");
    }
    // Reached only by a type that the switch does not name; such a field is left null.
    return QStringLiteral("NULL");
}

// Creates every table of the central catalogue, then fills those listed in plant with one INSERT
// ... SELECT each, so the server makes the rows itself and none travel from here. A table that
// plant does not list stays empty.
void generate(db::Database& central) {
    const db::Catalogue& catalogue = db::Catalogue::central();
    for (const db::TableDef& t : catalogue.tables())
        db::createTable(central, t);
    // Hashed once and shared by all the users, so the cost of the hash is not paid per row.
    const QString heslo = hashPassword(QStringLiteral("HESLO"), 1000);
    for (const Generated& g : plant()) {
        const db::TableDef& def = catalogue.require(QString::fromLatin1(g.table));
        QStringList columns, values;
        for (const db::FieldDef& f : def.fields) {
            // An expression given in plant goes before the value made up from the field's type.
            const auto own = g.values.find(f.name);
            columns << db::SqlDialect::quote(f.name);
            values << (own != g.values.end() ? own->second : valueOf(f));
        }
        // The first arg call fills %1 to %3 in one pass, but the second scans the finished text
        // again for the row count. The expressions must therefore keep a space after their modulo
        // sign: "i %3" would be taken for a place marker and get the count, while "i % 3" is left
        // alone.
        QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) AS i")
                          .arg(db::SqlDialect::quote(def.name), columns.join(QStringLiteral(", ")),
                               values.join(QStringLiteral(", ")))
                          .arg(g.rows > 1 ? g.rows * plantScale() : g.rows);
        // The hash is bound rather than written into the text, and the binding takes question
        // marks. Any question mark in the statement makes the next line bind the hash, so no other
        // expression may contain one.
        sql.replace(QStringLiteral("$1"), QStringLiteral("?"));
        central.exec(sql, sql.contains(QLatin1Char('?')) ? QVariantList{heslo} : QVariantList{}).finish();
    }
    // Gives the planner the real row counts of the new tables before the first download; otherwise
    // the joins behind the conditions would be planned on guesses.
    central.exec(QStringLiteral("ANALYZE")).finish();
}

// A row test that the layer makes in the program rather than in the query, and the raw side with it.
enum class Test { None, MustBeTrue, MustBeFalse, FirstOfLocalUser };

// What a step copies, for the raw side: the central rows of the condition, the fields both tables have.
struct RawCopy {
    const char* central;
    // Null stands for the central name with m_ in front, as rawCopy builds it.
    const char* local;
    // The list only narrows the choice: a name missing from either table is still left out.
    QStringList fields; // empty: every field the local table shares with the central one
    // Empty copies the whole table. The text follows WHERE in a select from the central table
    // alone, so other tables can be reached only through a subquery.
    QString where;
    Test test = Test::None;
    // Must be set for any test but None, since rawCopy asks taken only when there is a tested
    // field.
    const char* tested = nullptr; // the central field the test reads
};

// Lists the copies in the order in which rawDownload makes them. They must leave as many rows in
// the working copy as the layer's steps do, or the benchmark stops.
std::vector<RawCopy> rawCopies() {
    // The outer brackets let it be joined to other conditions with AND. Its columns carry no table
    // name, so inside the EXISTS of PlanPrac they are resolved in the subquery's own table, Plan.
    const QString writable =
        QStringLiteral(R"((("JeKzapisu" = true) OR ("TypUdr" = 'Oprava')) AND ("JeVynech" = false))");
    // Uis has to come before UisParam and UiStRightFiltry, whose test reads the users already in
    // m_Uis. At scale 1, JeKivo holds for 150 of the 200 users, and so 150 rows of each of the two
    // follow. From Stroje the 1,176 machines with a number divisible by 17 are refused, which
    // leaves 18,824.
    std::vector<RawCopy> copies = {
        {"Param", "m_Param", {}, {}},
        {"Stroje", "m_Stroje", {}, {}, Test::MustBeFalse, "JeMimoProvoz"},
        {"MatCis", "m_MatCis", {"KodMat", "NazevMat", "Umisteni"}, {}},
        {"Uis", "m_Uis", {}, {}, Test::MustBeTrue, "JeKivo"},
        {"UisParam", "m_UisParam", {}, {}, Test::FirstOfLocalUser, "KodUIS"},
        {"UiStRightFiltry", "m_UiStRightFiltry", {}, {}, Test::FirstOfLocalUser, "KODUIS"},
    };
    for (const char* plain :
         {"Dokumenty", "Soucasti", "DGoStavy", "TypHlas", "CisTypRes", "CisProstoj", "TypOpr1", "TypOpr2",
          "TypOpr3", "TypOpr4", "TypOpr5", "TypOpr6", "CisSklUmist", "Partneri", "Pracovnici", "PracRights"})
        copies.push_back({plain, nullptr, {}, {}});
    // Even rows carry Plan and JeVstupni is true in all, so half of the table is copied.
    copies.push_back(
        {"UISFiltr", "m_UISFiltr", {}, QStringLiteral(R"("File" = 'Plan' AND "JeVstupni" = true)")});
    for (const char* plain :
         {"StrojePartneri", "CisDrPnastr", "CisSklad", "SkladRights", "DruhyPoh", "StupneUdrzby"})
        copies.push_back({plain, nullptr, {}, {}});
    copies.push_back({"DrUdrRights",
                      "m_DrUdrRights",
                      {"IDprof", "KODUIS"},
                      QStringLiteral(R"("IDprof" IN (SELECT "Nazev" FROM "StupneUdrzby"))")});
    copies.push_back({"Umisteni", nullptr, {}, {}});
    copies.push_back({"Plan", "m_Plan", {}, writable});
    // Each row is taken only if its own plan is one that the Plan copy takes as well, so
    // m_PlanPrac gets no row without its plan in m_Plan.
    copies.push_back(
        {"PlanPrac",
         "m_PlanPrac",
         {"IDstroje", "IDprof", "ProfPC", "KodProfs", "OsobniCislo"},
         QStringLiteral(
             R"(EXISTS (SELECT 1 FROM "Plan" WHERE "Plan"."EvidCisloStroje" = "PlanPrac"."IDstroje" )"
             R"(AND "Plan"."DruhUdrzby" = "PlanPrac"."IDprof" AND "Plan"."PC" = "PlanPrac"."ProfPC" )"
             R"(AND %1))")
             .arg(writable)});
    return copies;
}

// Swallows the messages of the steps, so that writing a log is not measured, but ends the program
// on a reported failure: a broken step must not pass for a fast one.
class NoLog final : public fieldclient::SynchLog {
public:
    void LogSynchKrok(const QString&) override {}
    void LogSynchOK(const QString&, int) override {}
    void LogSynchChyba(const QString& name, const QString& message) override {
        qFatal("step %s failed: %s", qPrintable(name), qPrintable(message));
    }
};

// The two databases that both downloads work on: the generated central one on the server and the
// working copy in a temporary file. They are set up once, and every download empties and refills
// the same working copy.
struct Plant {
    QString host = qEnvironmentVariable("VTX_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    // Unset reads as 0, which the constructor takes as no server given.
    int port = qEnvironmentVariableIntValue("VTX_TEST_PGPORT");
    db::Credentials credentials{qEnvironmentVariable("VTX_TEST_PGUSER"), {}};
    // Declared before localPath, whose initialiser uses it, and before the connections, so that
    // these are closed before the directory and the file in it are removed.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> central;
    std::unique_ptr<db::Database> local;
    // Kept because rawDownload opens the same file through a connection of its own.
    QString localPath = dir.filePath(QStringLiteral("working.db"));

    Plant() {
        if (!port)
            qFatal("no PostgreSQL server: set VTX_TEST_PGHOST, VTX_TEST_PGPORT and VTX_TEST_PGUSER");
        // Goes through the postgres database, because a server cannot drop the database that the
        // session itself is connected to.
        auto admin = db::Database::openPostgres(host, port, QStringLiteral("postgres"), credentials);
        // Clears what a run that ended in qFatal left behind, as no destructor runs then. FORCE
        // ends sessions still open on the old database, which would otherwise block the drop.
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase)).finish();
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(kDatabase)).finish();
        central = db::Database::openPostgres(host, port, kDatabase, credentials);
        generate(*central);
        local = db::Database::openSqliteFile(localPath);
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*local, t);
    }
    ~Plant() {
        // Our own session on the database has to go before the drop.
        central.reset();
        auto admin = db::Database::openPostgres(host, port, QStringLiteral("postgres"), credentials);
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase)).finish();
    }

    // Counts every table of the local catalogue, including those no download touches; they add the
    // same number after either way. A count that returns no row adds 0.
    qint64 localRows() {
        qint64 rows = 0;
        for (const db::TableDef& t : db::Catalogue::local().tables()) {
            QSqlQuery q =
                local->exec(QStringLiteral("SELECT count(*) FROM ") + db::SqlDialect::quote(t.name));
            rows += q.next() ? q.value(0).toLongLong() : 0;
        }
        return rows;
    }
};

Plant& thePlant() {
    // Built on the first call, which BM_CodeListDownload makes ahead of its timed loop, so
    // generating the plant is never measured.
    static Plant plant;
    return plant;
}

// Runs the synchronisation's own steps on the connections that Plant keeps open, from step 0 to
// Plan in the order of their numbers.
void layerDownload(Plant& p) {
    fieldclient::SynchSteps steps;
    fieldclient::addDownloadSteps(steps);
    NoLog log;
    fieldclient::TPrihlaseni prihlaseni;
    fieldclient::SynchContext ctx{*p.local, *p.central, log, prihlaseni, false, {}};
    // Relies on the numbers being without gaps and on a step being registered for each, since the
    // result of find is dereferenced at once.
    for (int krok = 0; krok <= int(fieldclient::SynchKrok::Plan); ++krok)
        (*steps.find(fieldclient::SynchKrok(krok)))(ctx);
}

// Currency as the working copy stores it: ten-thousandths in an integer.
sqlite3_int64 scaledCurrency(const char* text) {
    // Works on the digits alone, so no binary fraction can round the amount. "12.5" gives a whole
    // part of 120000 and a fraction of 5, widened to 5000: 125000.
    const char* point = std::strchr(text, '.');
    sqlite3_int64 whole = std::strtoll(text, nullptr, 10) * 10000;
    if (!point)
        return whole;
    sqlite3_int64 fraction = 0;
    int digits = 0;
    // Digits after the fourth are dropped, not rounded.
    for (const char* c = point + 1; *c && digits < 4; ++c, ++digits)
        fraction = fraction * 10 + (*c - '0');
    for (; digits < 4; ++digits)
        fraction *= 10;
    // The sign is read from the text, because the whole part of "-0.5" is 0 and has lost it: 0 -
    // 5000 gives -5000.
    return text[0] == '-' ? whole - fraction : whole + fraction;
}

// The users of the working copy, as the copies of their parameters find them.
std::set<long long> localUsers(sqlite3* lite) {
    // Read afresh for each copy that needs it, since taken removes the users it has served.
    std::set<long long> users;
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(lite, R"(SELECT "KODUIS" FROM "m_Uis")", -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW)
        users.insert(sqlite3_column_int64(rows, 0));
    sqlite3_finalize(rows);
    return users;
}

// Whether the program takes the row of a copy with a test: the tested value is the row's last column.
bool taken(const RawCopy& copy, const char* tested, bool null, std::set<long long>& users) {
    // The tested value is PostgreSQL's text form, where a boolean is t or f. A null fails
    // MustBeTrue but passes MustBeFalse: a machine with JeMimoProvoz unset is still copied.
    switch (copy.test) {
    case Test::MustBeTrue:
        return !null && tested[0] == 't';
    case Test::MustBeFalse:
        return null || tested[0] != 't';
    case Test::FirstOfLocalUser:
        // Erasing answers both questions at once. With users 1, 2 and 3, the first row of user 2
        // erases one entry and is taken, a second row of user 2 erases none and is refused, and so
        // is any row of user 4.
        return !null && users.erase(std::strtoll(tested, nullptr, 10)) > 0;
    default:
        return true;
    }
}

// Replaces the content of one local table: it works out the shared fields, builds a select and an
// insert with the same column order, and passes each row from libpq straight to the SQLite
// statement. Any failure ends the program, so no partial copy is ever timed.
void rawCopy(PGconn* pg, sqlite3* lite, const RawCopy& copy) {
    const db::TableDef& centralDef = db::Catalogue::central().require(QString::fromLatin1(copy.central));
    const db::TableDef& localDef =
        db::Catalogue::local().require(copy.local ? QString::fromLatin1(copy.local)
                                                  : QStringLiteral("m_") + QString::fromLatin1(copy.central));
    const db::SqlDialect& postgres = db::SqlDialect::of(db::Engine::Postgres);
    // The order of the local table's fields sets the order of the select, the insert and the
    // bindings alike: field c is result column c and parameter c + 1.
    QList<const db::FieldDef*> fields;
    for (const db::FieldDef& f : localDef.fields)
        if (centralDef.field(f.name) && (copy.fields.isEmpty() || copy.fields.contains(f.name)))
            fields << &f;
    // The text forms the layer reads: dates and times as the working copy stores them.
    QStringList reads, columns, marks;
    for (const db::FieldDef* f : fields) {
        reads << postgres.readColumn(*f);
        columns << db::SqlDialect::quote(f->name);
        marks << QStringLiteral("?");
    }
    // Comes after the copied columns, at index width, and has no counterpart in the insert: it is
    // read for the test and never stored.
    if (copy.tested)
        reads << db::SqlDialect::quote(QString::fromLatin1(copy.tested));
    QString select = QStringLiteral("SELECT %1 FROM %2")
                         .arg(reads.join(QLatin1Char(',')), db::SqlDialect::quote(centralDef.name));
    if (!copy.where.isEmpty())
        select += QStringLiteral(" WHERE ") + copy.where;
    // The statement form the layer uses for a bulk insert, which spares the engine a statement journal per
    // row.
    const QByteArray insert = QStringLiteral("INSERT OR FAIL INTO %1 (%2) VALUES (%3)")
                                  .arg(db::SqlDialect::quote(localDef.name), columns.join(QLatin1Char(',')),
                                       marks.join(QLatin1Char(',')))
                                  .toUtf8();
    const QByteArray empty = (QStringLiteral("DELETE FROM ") + db::SqlDialect::quote(localDef.name)).toUtf8();

    std::set<long long> users =
        copy.test == Test::FirstOfLocalUser ? localUsers(lite) : std::set<long long>();
    // Emptying and refilling share one transaction, so there is one commit per table instead of
    // one per row, and IMMEDIATE takes the write lock at the start rather than at the first
    // change.
    sqlite3_exec(lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Removes the rows of the download before, which would otherwise stay and be counted again or
    // clash with the new ones.
    sqlite3_exec(lite, empty.constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(lite, insert.constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("raw prepare failed: %s", sqlite3_errmsg(lite));
    // Row by row as the server sends them, never the whole result in memory.
    if (!PQsendQueryParams(pg, select.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
        !PQsetSingleRowMode(pg))
        qFatal("raw select failed: %s", PQerrorMessage(pg));
    const int width = int(fields.size());
    // Has to go on until PQgetResult returns null, even after the last row, because the connection
    // accepts no further query before that.
    while (PGresult* row = PQgetResult(pg)) {
        const ExecStatusType status = PQresultStatus(row);
        // Each row comes as a PGRES_SINGLE_TUPLE, and an empty PGRES_TUPLES_OK closes the set. An
        // error can still arrive after some rows were sent, so the status is looked at every time.
        if (status != PGRES_SINGLE_TUPLE) {
            if (status != PGRES_TUPLES_OK)
                qFatal("raw select failed: %s", PQerrorMessage(pg));
            PQclear(row);
            continue;
        }
        // A refused row has already travelled from the server, and that cost belongs to the
        // measurement.
        if (copy.tested && !taken(copy, PQgetvalue(row, 0, width), PQgetisnull(row, 0, width), users)) {
            PQclear(row);
            continue;
        }
        for (int c = 0; c < width; ++c) {
            // Asked first, because libpq returns an empty string for a null, which the conversions
            // below would store as 0 or as empty text.
            if (PQgetisnull(row, 0, c)) {
                sqlite3_bind_null(statement, c + 1);
                continue;
            }
            const char* value = PQgetvalue(row, 0, c);
            switch (fields[c]->type) {
            case db::FieldType::Boolean:
                sqlite3_bind_int(statement, c + 1, value[0] == 't');
                break;
            case db::FieldType::Byte:
            case db::FieldType::Word16:
            case db::FieldType::Word32:
            case db::FieldType::Int16:
            case db::FieldType::Int32:
            case db::FieldType::AutoInc:
                sqlite3_bind_int64(statement, c + 1, std::strtoll(value, nullptr, 10));
                break;
            case db::FieldType::Double:
                sqlite3_bind_double(statement, c + 1, std::strtod(value, nullptr));
                break;
            case db::FieldType::Currency:
                sqlite3_bind_int64(statement, c + 1, scaledCurrency(value));
                break;
            default:
                // SQLite keeps only the pointer into the libpq result, so the row must not be
                // cleared before the step is done. Dates and times arrive here too, already in
                // their stored text form.
                sqlite3_bind_text(statement, c + 1, value, PQgetlength(row, 0, c), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(statement) != SQLITE_DONE)
            qFatal("raw insert into %s failed: %s", qPrintable(localDef.name), sqlite3_errmsg(lite));
        // Reset keeps the bindings, some of which point into the row freed on the next line. That
        // does no harm because every parameter is bound again before the next step.
        sqlite3_reset(statement);
        PQclear(row);
    }
    sqlite3_finalize(statement);
    // The commit is part of the measured time, as the changes reach the file with it.
    if (sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("raw commit failed: %s", sqlite3_errmsg(lite));
}

// Opens both connections itself and closes them at the end, so connecting counts in the raw time.
// The copies run strictly one after another over the same pair of connections.
void rawDownload(Plant& p) {
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                    .arg(p.host)
                                    .arg(p.port)
                                    .arg(kDatabase, p.credentials.user)
                                    .toUtf8();
    PGconn* pg = PQconnectdb(conninfo.constData());
    if (PQstatus(pg) != CONNECTION_OK)
        qFatal("raw connect failed: %s", PQerrorMessage(pg));
    sqlite3* lite = nullptr;
    // Without the create flag a wrong path fails here instead of yielding an empty database.
    if (sqlite3_open_v2(QFile::encodeName(p.localPath).constData(), &lite, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        qFatal("raw open failed");
    db::registerCzechCollation(lite); // the indexes on text keys need it
    // As the layer writes a bulk of rows: without the auto-number triggers, which would make the engine keep
    // a statement journal of every row.
    sqlite3_db_config(lite, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    for (const RawCopy& copy : rawCopies())
        rawCopy(pg, lite, copy);
    sqlite3_close(lite);
    PQfinish(pg);
}

long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports the peak in kilobytes, so 204800 becomes 200 MB. It is the highest point of
    // the whole process, generation included, and cannot be split between the two ways.
    return usage.ru_maxrss / 1024;
}

// Filled by the benchmark with raw as the baseline and layer as the measured side, and read again
// by main for the summary.
TimedPair timing;
// Rows in the working copy after the latest download; 0 means that none has run yet.
qint64 downloadedRows = 0;

// Each iteration downloads both ways, in turns.
void BM_CodeListDownload(benchmark::State& state) {
    Plant& p = thePlant();
    // Times the download alone; the rows are counted after the clock has stopped.
    const auto turn = [&](void (*download)(Plant&)) {
        const double seconds = secondsOf([&] { download(p); });
        const qint64 rows = p.localRows();
        // Each count is compared with the one before, across both ways and all iterations, so a
        // side that copies fewer rows cannot look faster. Only the totals are compared, not the
        // contents.
        if (downloadedRows && rows != downloadedRows)
            qFatal("the two downloads left %lld and %lld rows", downloadedRows, rows);
        downloadedRows = rows;
        return seconds;
    };
    for (auto _ : state)
        state.SetIterationTime(
            timing.run([&] { return turn(rawDownload); }, [&] { return turn(layerDownload); }));
    timing.addCounters(state, "raw_ms", "layer_ms", "layer_over_raw");
}

// A larger plant is for the memory: one run of each.
BENCHMARK(BM_CodeListDownload)
    ->UseManualTime()
    ->Iterations(plantScale() > 1 ? 1 : 3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object to load its SQL drivers, so it must exist before Plant opens
    // a database.
    QCoreApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    // No runs are recorded when the benchmark was not selected on the command line, and the rates
    // below would then divide by zero.
    if (timing.runs) {
        const double layer = timing.measuredMs();
        const double raw = timing.baselineMs();
        // Rates are rows * 1000 / ms: 300,000 rows in 1,500 ms print as 200,000 rows/s.
        std::printf(
            "code lists, %lld rows: layer %.0f ms (%.0f rows/s), raw %.0f ms (%.0f rows/s), layer/raw median "
            "%.3f, of the sums %.3f (%d runs); peak memory %ld MB\n",
            downloadedRows, layer, downloadedRows * 1000 / layer, raw, downloadedRows * 1000 / raw,
            timing.medianRatio(), timing.ratio(), timing.runs, peakMegabytes());
    }
    return 0;
}
