// 2,000 rows of a finished asset inventory pushed from a SQLite working copy into a central database of 2,000
// machines with 20,000 work records and 4,000 plan lines: SynchInventury, one central transaction per row
// (the machine's lock, the numbering, the work record, the machine row, the push key) and the local row
// deleted after it, against a raw prepared-statement loop of the engines' own APIs (the sqlite3 C API, libpq)
// making the same reads and writes in the same transactions. The central database is a database on the
// PostgreSQL cluster of VTX_TEST_PGHOST, VTX_TEST_PGPORT and VTX_TEST_PGUSER, or a second SQLite file.

#include "BenchSupport.h"
#include "RawConnection.h"
#include "ScratchCentral.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/InventoryPush.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/PushRows.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <map>

using namespace vtx;
using namespace vtx::bench;

namespace {

// With ten records and two plan lines per asset, the highest numbers before the first push are 10
// and 2, so that push gives its work records the number 11. Central rows stay between pushes, so
// later ones start higher.
constexpr int kAssets = 2000;
constexpr int kRecordsPerAsset = 10;
constexpr int kPlanLinesPerAsset = 2;
// The mark lies between start and end and has its own time of day, so a row dated by its mark can
// be told from one dated by the end of the inventory.
const QDateTime kStart(QDate(2026, 12, 10), QTime(8, 0));
const QDateTime kEnd(QDate(2026, 12, 15), QTime(16, 30));
const QDateTime kMark(QDate(2026, 12, 12), QTime(10, 15, 30));

// Padding to five digits makes text order equal number order, so asset(7) is MAJ-00007 and sorts
// before MAJ-00010. From 100000 on the text would grow longer and that order would break.
QString asset(int i) {
    return QStringLiteral("MAJ-%1").arg(i, 5, 10, QLatin1Char('0'));
}

const db::TableDef& centralDef(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}
const db::TableDef& localDef(const char* table) {
    return db::Catalogue::local().require(QString::fromLatin1(table));
}

// The central database with the assets, their records and plan lines, and a working copy.
struct Site {
    // The order of the members matters: scratch takes dir.path() while it is built, and dir,
    // destroyed last, removes its files only after the databases in it are closed.
    QTemporaryDir dir;
    ScratchCentral scratch;
    const bool postgres = scratch.postgres;
    std::unique_ptr<db::Database> local;
    // An alias for the connection that scratch owns, so both pushes can name the two sides alike;
    // it is valid as long as scratch is.
    std::unique_ptr<db::Database>& central = scratch.db;
    fieldclient::TPrihlaseni prihlaseni;

    // Builds the central data once and leaves the two working copy tables empty. They are filled
    // by finishedInventory before each push, since a push empties them again.
    explicit Site(bool onPostgres) : scratch(onPostgres, dir.path(), QStringLiteral("vtx_bench_inventory")) {
        local = db::Database::openSqliteFile(dir.filePath(QStringLiteral("local.db")));
        for (const char* table : {"m_InvHl", "m_InvRd"})
            db::createTable(*local, localDef(table));
        prihlaseni.JmenoUIS = QStringLiteral("SKLAD");
        prihlaseni.CeleJmeno = QStringLiteral("Lucie Černá");
        // Equal to the Nazev of the StupneUdrzby row and to the DruhUdrzby of the records and plan
        // lines below, which is also the kind the raw loop binds.
        prihlaseni.ImplOsOpr = QStringLiteral("INV");
        // One transaction covers the central tables and their 26,001 rows, which spares a commit
        // per row while the site is built.
        db::TransactionGuard transaction(*central);
        for (const char* table : {"Stroje", "StupneUdrzby", "Udrzby", "Plan", "PushKeys", "PushKeyFiles"})
            db::createTable(*central, centralDef(table));
        // The raw loop takes the first row of its lookup by this name without checking for an
        // empty result, so this row must exist before a push.
        db::insertRecord(*central, centralDef("StupneUdrzby"),
                         {{QStringLiteral("Nazev"), QStringLiteral("INV")},
                          {QStringLiteral("TypUdr"), QStringLiteral("Oprava")},
                          {QStringLiteral("Interval"), 0},
                          {QStringLiteral("RidU"), QStringLiteral("KAL")}});
        db::RowInserter machines(*central, centralDef("Stroje"),
                                 {"EvidCislo", "Nazev", "Utvar", "BodOdstavky", "Riziko", "Typ1", "SkMod",
                                  "DatumVyroby", "Date01"});
        for (int i = 0; i < kAssets; ++i)
            machines.insert({asset(i), QStringLiteral("Stůl kancelářský"), QStringLiteral("KANCELAR"),
                             QStringLiteral("B1"), QStringLiteral("R1"), QStringLiteral("T1"),
                             QStringLiteral("SM"), QDateTime(QDate(2020, 5, 1), QTime(0, 0)),
                             QDateTime(QDate(2026, 1, 1), QTime(0, 0))});
        machines.finish();
        db::RowInserter records(
            *central, centralDef("Udrzby"),
            {"EvidCisloStroje", "NazevStroje", "DruhUdrzby", "ProfPC", "CisPracPri", "Datum"});
        // The index runs through all assets once per number. For i = 2005 the asset is MAJ-00005
        // and pc is 2, giving MAJ-00005/INV/2, dated two years before the inventory started.
        for (int i = 0; i < kAssets * kRecordsPerAsset; ++i) {
            const int pc = i / kAssets + 1;
            records.insert({asset(i % kAssets), QStringLiteral("Stůl"), QStringLiteral("INV"), pc,
                            QStringLiteral("%1/INV/%2").arg(asset(i % kAssets)).arg(pc),
                            QDateTime(kStart.date().addYears(-pc), QTime(0, 0))});
        }
        records.finish();
        db::RowInserter plan(*central, centralDef("Plan"),
                             {"EvidCisloStroje", "Nazev", "DruhUdrzby", "PC", "JeVynech"});
        // Two lines per asset, with PC 1 and 2. JeVynech is false, so the query for the highest
        // plan number counts both.
        for (int i = 0; i < kAssets * kPlanLinesPerAsset; ++i)
            plan.insert(
                {asset(i % kAssets), QStringLiteral("Stůl"), QStringLiteral("INV"), i / kAssets + 1, false});
        plan.finish();
        transaction.commit();
    }

    // A finished inventory of every asset, outside the measured time: every other asset found, every tenth
    // discarded.
    void finishedInventory() {
        db::TransactionGuard transaction(*local);
        // The number given to the header ties the rows below to it. DatumKonce has to be set,
        // because the raw loop selects only headers where it is not null.
        const QVariant porInv =
            fieldclient::insertNumbered(*local, localDef("m_InvHl"),
                                        {{QStringLiteral("DatumInv"), kStart},
                                         {QStringLiteral("KdoInv"), QStringLiteral("Lucie Černá")},
                                         {QStringLiteral("DatumKonce"), kEnd},
                                         {QStringLiteral("KdoKon"), QStringLiteral("Lucie Černá")},
                                         {QStringLiteral("EvidCislo"), QStringLiteral("KANC")},
                                         {QStringLiteral("Nazev"), QStringLiteral("Kanceláře")}});
        db::RowInserter rows(*local, localDef("m_InvRd"),
                             {"PorInv", "EvidCislo", "Nazev", "JeInv", "DatumInv", "Umisteni", "Pocet",
                              "Vyrazeno", "Pozn", "PushKey"});
        for (int i = 0; i < kAssets; ++i) {
            // Assets with an even index are found and carry a mark; the others have a null
            // DatumInv. Multiples of ten are even, so a discarded row here is also a found one:
            // 1,000 found, 200 of them discarded.
            const bool found = i % 2 == 0;
            // The push key is new in each turn. Keys of earlier turns remain in PushKeys, and a
            // repeated one would stop the raw loop as a row pushed before.
            rows.insert({porInv, asset(i), QStringLiteral("Stůl kancelářský"), found,
                         found ? QVariant(kMark) : QVariant(), QStringLiteral("K-101"), 1, i % 10 == 0,
                         QStringLiteral("Poznámka k položce %1").arg(i),
                         QUuid::createUuid().toString(QUuid::WithoutBraces)});
        }
        rows.finish();
        transaction.commit();
    }
};

// Runs the push under test on the site's own connections. An error message ends the process, and
// so does a count other than kAssets, so a partial push can't yield a time.
void layerPush(Site& site) {
    const fieldclient::VysledekInventury vysledek = fieldclient::SynchInventury(
        *site.local, *site.central, site.prihlaseni, false, [](core::MessageIcon, const QString& text) {
            qFatal("the inventory push failed: %s", qPrintable(text));
        });
    if (vysledek.odeslanych != kAssets)
        qFatal("the inventory push left rows");
}

// Slots under which a connection keeps its prepared statements. The working copy and the central
// database share one numbering, but a slot is prepared on one of them at most.
enum Statement {
    ReadHeaders,
    ReadRows,
    ReadRow,
    ReadHeader,
    ReadPushKey,
    ReadKind,
    LockMachine,
    HighestPlan,
    HighestRecord,
    MachineExists,
    RecordExists,
    ReadMachine,
    InsertRecord,
    UpdateMachine,
    RecordRow,
    InsertPushKey,
    DeleteRow,
    RowsLeft,
    DeleteHeader
};

// The same push through the engines alone: per row one central and then one local transaction.
void rawPush(Site& site) {
    // The raw side opens connections of its own to the same databases and prepares its statements
    // once, before the loops, so that the loops only bind and step. Opening and preparing still
    // fall inside the measured time.
    RawSqlite local(site.dir.filePath(QStringLiteral("local.db")));
    const std::unique_ptr<RawConnection> centralOwner = openRawCentral(site.scratch);
    RawConnection& central = *centralOwner;
    const db::SqlDialect& dialect = site.central->dialect();
    // Turns a value into the storage form the dialect uses for that column, then into the raw
    // binding type: null stays empty, integers and booleans become 64-bit integers, doubles stay
    // doubles, and the rest goes as UTF-8 text.
    const auto stored = [&](const char* table, const char* field, const QVariant& value) -> Value {
        const QVariant v = dialect.toStorage(*centralDef(table).field(QString::fromLatin1(field)), value);
        if (v.isNull())
            return {};
        switch (v.typeId()) {
        case QMetaType::Double:
            return v.toDouble();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            return v.toLongLong();
        default:
            return v.toString().toUtf8();
        }
    };
    const QByteArray rowId = db::SqlDialect::quote(dialect.rowIdColumn()).toUtf8();

    local.prepare(ReadHeaders, "SELECT \"PorInv\", \"DatumInv\", \"KdoInv\", \"DatumKonce\", \"KdoKon\", "
                               "\"EvidCislo\", \"Nazev\" FROM \"m_InvHl\" WHERE \"DatumKonce\" IS NOT NULL "
                               "ORDER BY \"PorInv\"");
    // Only the keys are listed here. Each row is then read by its key just before it is pushed,
    // which costs one more local read per row.
    local.prepare(ReadRows,
                  "SELECT \"PushKey\" FROM \"m_InvRd\" WHERE \"PorInv\" = ? ORDER BY \"EvidCislo\"");
    local.prepare(ReadRow,
                  "SELECT \"PorInv\", \"EvidCislo\", \"Nazev\", \"JeInv\", \"DatumInv\", \"NaklStred\", "
                  "\"Umisteni\", \"Pocet\", \"Vyrazeno\", \"Pozn\" FROM \"m_InvRd\" WHERE \"PushKey\" = ?");
    local.prepare(ReadHeader, "SELECT \"DatumKonce\" FROM \"m_InvHl\" WHERE \"PorInv\" = ?");
    local.prepare(DeleteRow, "DELETE FROM \"m_InvRd\" WHERE \"PushKey\" = ?");
    local.prepare(RowsLeft, "SELECT 1 FROM \"m_InvRd\" WHERE \"PorInv\" = ?");
    local.prepare(DeleteHeader, "DELETE FROM \"m_InvHl\" WHERE \"PorInv\" = ?");
    central.prepare(ReadPushKey, "SELECT 1 FROM \"PushKeys\" WHERE \"PushKey\" = ?");
    central.prepare(ReadKind, "SELECT \"Nazev\", \"TypUdr\", \"Interval\", \"Te\", \"To\", \"ZodOsoba\", "
                              "\"ZodProfese\", \"RidU\" FROM \"StupneUdrzby\" WHERE \"Nazev\" = ?");
    // PostgreSQL locks the machine's row until the commit. SQLite has no FOR UPDATE and needs none
    // here, since BEGIN IMMEDIATE already holds the write lock of the whole file.
    central.prepare(LockMachine, QByteArray("SELECT 1 FROM \"Stroje\" WHERE \"EvidCislo\" = ?") +
                                     (site.postgres ? " FOR UPDATE" : ""));
    // An aggregate without GROUP BY returns one row even when nothing matches, so the first cell
    // can be read without a test for an empty result. A null JeVynech counts like false.
    central.prepare(HighestPlan, "SELECT max(\"PC\") FROM \"Plan\" WHERE \"EvidCisloStroje\" = ? AND "
                                 "\"DruhUdrzby\" = ? AND (\"JeVynech\" = ? OR \"JeVynech\" IS NULL)");
    central.prepare(HighestRecord, "SELECT max(\"ProfPC\") FROM \"Udrzby\" WHERE \"EvidCisloStroje\" = ? AND "
                                   "\"DruhUdrzby\" = ?");
    // The three columns that identify a work record. The same condition checks that a number is
    // free and later finds the row just inserted, so the two can't drift apart.
    const QByteArray recordKey = "\"EvidCisloStroje\" = ? AND \"DruhUdrzby\" = ? AND \"ProfPC\" = ?";
    central.prepare(RecordExists, "SELECT 1 FROM \"Udrzby\" WHERE " + recordKey);
    central.prepare(ReadMachine, "SELECT \"BodOdstavky\", \"Utvar\", \"JeNastroj\", \"Riziko\", \"Typ1\", "
                                 "\"Typ2\", \"Typ3\", \"Typ4\", \"ZodOsobaStroj\", \"SkMod\" FROM \"Stroje\" "
                                 "WHERE \"EvidCislo\" = ?");
    // 36 columns but 35 placeholders, because Stupen gets a literal 0 after the fourteenth. The
    // values passed to run follow this order by position, so a change here needs the same change
    // there.
    central.prepare(
        InsertRecord,
        "INSERT INTO \"Udrzby\" (\"Datum\", \"DatKonec\", \"Zacatek\", \"Konec\", \"DruhUdrzby\", "
        "\"TypUdr\", \"Interval\", \"Te\", \"To\", \"ZodOsoba\", \"ZodProfese\", \"RidU\", "
        "\"ProfPC\", \"EvidCisloStroje\", \"Stupen\", \"NazevStroje\", \"NaklStredisko\", "
        "\"Umisteni\", \"BodOdstavky\", \"Utvar\", \"JeNastroj\", \"RizikoS\", \"Typ1S\", "
        "\"Typ2S\", \"Typ3S\", \"Typ4S\", \"ZodOsobaStroj\", \"SkMod\", \"Zapsal\", "
        "\"NazevModul\", \"CisPracPri\", \"DatumZapisu\", \"JeNP\", \"BoolSAP\", \"Poznamka\", "
        "\"Popis40\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Here coalesce keeps the stored value when null is bound. Date01 must also be able to become
    // null, so a separate flag decides: with 1 the bound value is written, null included,
    // otherwise the old one stays.
    central.prepare(UpdateMachine, "UPDATE \"Stroje\" SET \"JeMimoProvoz\" = coalesce(?, \"JeMimoProvoz\"), "
                                   "\"ZarucniDoba\" = ?, \"DatumVyroby\" = coalesce(?, \"DatumVyroby\"), "
                                   "\"Date01\" = CASE WHEN ? = 1 THEN ? ELSE \"Date01\" END, \"Str01\" = ?, "
                                   "\"JeStop\" = ? WHERE \"EvidCislo\" = ?");
    central.prepare(RecordRow, "SELECT " + rowId + " FROM \"Udrzby\" WHERE " + recordKey);
    central.prepare(InsertPushKey, "INSERT INTO \"PushKeys\" (\"PushKey\", \"CentralTable\", \"CentralRow\", "
                                   "\"AppliedAt\") VALUES (?, 'Udrzby', ?, ?)");

    const Value kind = QByteArray("INV");
    const auto text = [](const Value& v) {
        return isNull(v) ? QString() : QString::fromUtf8(std::get<QByteArray>(v));
    };
    // Per row the path is: read locally, then check, lock, number, insert and update in one
    // central transaction, then delete locally in a second one. The header goes once its rows are
    // gone.
    for (const auto& header : local.run(ReadHeaders, {})) {
        const Value porInv = header[0];
        for (const auto& keyRow : local.run(ReadRows, {porInv})) {
            const Value key = keyRow[0];
            const auto r = local.run(ReadRow, {key}).at(0);
            // The result is dropped, since the end date is already in header[3]. The read is here
            // so that the raw loop does the same number of reads per row.
            local.run(ReadHeader, {porInv});
            const bool found = asInt(r[3]) != 0;
            const bool discarded = asInt(r[8]) != 0;
            const bool marked = !isNull(r[4]);
            const QDateTime end = QDateTime::fromString(text(header[3]), Qt::ISODateWithMs);
            // A marked row is dated by its mark, one without a mark by the end of the inventory.
            // Asset 4 gets 12 December 10:15:30, asset 3 gets 15 December 16:30; day is the same
            // date at midnight.
            const QDateTime when = marked ? QDateTime::fromString(text(r[4]), Qt::ISODateWithMs) : end;
            const QDateTime day(when.date(), QTime(0, 0));

            // IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would start as a reader
            // and would have to upgrade at the first write, which can fail when another connection
            // is writing.
            central.exec(site.postgres ? "BEGIN" : "BEGIN IMMEDIATE");
            // The key is looked up in the transaction that later inserts it, so the key and the
            // work it stands for are committed together or not at all.
            if (!central.run(ReadPushKey, {key}).empty())
                qFatal("the row was pushed before");
            const auto k = central.run(ReadKind, {kind}).at(0);
            // The lock has to come before the two maxima are read. Without it, two pushes for one
            // machine could both read 10 and both take 11.
            central.run(LockMachine, {r[1]});
            const qint64 plan = asInt(central.run(HighestPlan, {r[1], kind, qint64(0)}).at(0).at(0));
            const qint64 records = asInt(central.run(HighestRecord, {r[1], kind}).at(0).at(0));
            // The next number lies above both the plan and the records, in the first push max(2,
            // 10) + 1 = 11.
            const qint64 profPC = std::max(plan, records) + 1;
            if (!central.run(RecordExists, {r[1], kind, profPC}).empty())
                qFatal("the number is taken");
            const auto m = central.run(ReadMachine, {r[1]}).at(0);
            const QString pozn = text(r[9]);
            // All eight values go into a single arg call, so a %1 typed into a note is kept as
            // text and not replaced in a later pass.
            const QString poznamka =
                QStringLiteral(
                    "Inventura č.:%1\nKancelář: [%2] %3\nKdy start:%4\nKdo start:%5\nKdy konec:%6\n"
                    "Kdo konec:%7\n\r%8")
                    .arg(QString::number(asInt(porInv)), text(header[5]), text(header[6]),
                         kStart.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")), text(header[2]),
                         end.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")), text(header[4]), pozn);
            // Columns 6 to 12 come from the kind, the ten from BodOdstavky to SkMod from the
            // machine, the rest from the row and the login. The note is cut to 40 UTF-16 units
            // before the conversion to UTF-8, so the cut can't split an encoded character.
            central.run(InsertRecord, {stored("Udrzby", "Datum", day),
                                       stored("Udrzby", "DatKonec", day),
                                       stored("Udrzby", "Zacatek", when.time()),
                                       stored("Udrzby", "Konec", when.time()),
                                       kind,
                                       k[1],
                                       k[2],
                                       k[3],
                                       k[4],
                                       k[5],
                                       k[6],
                                       k[7],
                                       profPC,
                                       r[1],
                                       r[2],
                                       r[5],
                                       r[6],
                                       m[0],
                                       m[1],
                                       m[2],
                                       m[3],
                                       m[4],
                                       m[5],
                                       m[6],
                                       m[7],
                                       m[8],
                                       m[9],
                                       QByteArray("SKLAD"),
                                       QByteArray("Lucie Černá"),
                                       std::get<QByteArray>(r[1]) + "/INV/" + QByteArray::number(profPC),
                                       stored("Udrzby", "DatumZapisu", QDateTime::currentDateTime()),
                                       stored("Udrzby", "JeNP", !found),
                                       stored("Udrzby", "BoolSAP", discarded),
                                       poznamka.toUtf8(),
                                       pozn.left(40).toUtf8()});
            // Date01 as the machine's steps leave it: discarded, never marked, found; the last one wins.
            bool setDate01 = false;
            // With this data a found row ends with null, even when it is discarded: asset 10 first
            // gets its day and is then cleared. An unfound row has no mark and ends with the
            // inventory's end.
            QVariant date01;
            if (discarded)
                setDate01 = true, date01 = day;
            if (!marked)
                setDate01 = true, date01 = end;
            if (found)
                setDate01 = true, date01 = QVariant();
            // An empty Value for JeMimoProvoz or DatumVyroby leaves the machine's own value as it
            // is, so only a discarded row sets the first and only a marked row replaces the
            // second.
            central.run(UpdateMachine,
                        {discarded ? stored("Stroje", "JeMimoProvoz", true) : Value(), r[7],
                         marked ? stored("Stroje", "DatumVyroby", when) : Value(), qint64(setDate01),
                         stored("Stroje", "Date01", date01), r[6], stored("Stroje", "JeStop", !found), r[1]});
            // The new row's identifier is read back through its three key columns, one statement
            // that serves both engines.
            const Value row = central.run(RecordRow, {r[1], kind, profPC}).at(0).at(0);
            // CentralRow is bound as decimal text, or as null when the record has no identifier.
            central.run(InsertPushKey, {key, isNull(row) ? Value() : Value(QByteArray::number(asInt(row))),
                                        stored("PushKeys", "AppliedAt", QDateTime::currentDateTime())});
            central.exec("COMMIT");

            // The local delete starts only after the central commit. A stop between the two leaves
            // the row in the working copy with its key already recorded, rather than a row missing
            // on both sides.
            local.exec("BEGIN IMMEDIATE");
            local.run(DeleteRow, {key});
            local.exec("COMMIT");
        }
        // The header is needed as long as rows refer to it, so it is deleted only when none are
        // left, in a transaction of its own.
        if (local.run(RowsLeft, {porInv}).empty()) {
            local.exec("BEGIN IMMEDIATE");
            local.run(DeleteHeader, {porInv});
            local.exec("COMMIT");
        }
    }
}

// Kept outside the benchmark function so that main can print the totals after the run. The key is
// the engine, and false sorts first, so SQLite is printed before PostgreSQL.
std::map<bool, TimedPair> timings;

// One site serves all iterations of an engine, so its central database grows by 2,000 work records
// with each raw or layer push.
void BM_InventoryPush(benchmark::State& state) {
    const bool postgres = state.range(0) != 0;
    if (postgres && skippedWithoutPostgres(state))
        return;
    Site site(postgres);
    // The entry is created only after the skip test, so an engine that was skipped gets no line in
    // the summary.
    TimedPair& t = timings[postgres];
    // Refills the working copy and then times the push alone; without the refill the second push
    // of a pair would find no rows.
    const auto turn = [&](void (*push)(Site&)) {
        site.finishedInventory();
        return secondsOf([&] { push(site); });
    };
    for (auto _ : state)
        state.SetIterationTime(t.run([&] { return turn(rawPush); }, [&] { return turn(layerPush); }));
    t.addCounters(state, "raw_ms", "layer_ms", "layer_over_raw");
}

// Manual time makes the reported figure the one handed to SetIterationTime, so filling the
// inventory isn't counted.
BENCHMARK(BM_InventoryPush)
    ->ArgNames({"postgres"})
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int result = runBenchmarks(argc, argv);
    // Timings collected so far are printed even when the run reports a failure, whose code is
    // still returned.
    for (const auto& [postgres, t] : timings)
        if (t.runs > 0)
            std::printf("%s: %d inventory rows, layer %.0f ms, raw %.0f ms, layer/raw %.2f\n",
                        postgres ? "PostgreSQL" : "SQLite", kAssets, t.measuredMs(), t.baselineMs(),
                        t.ratio());
    return result;
}
