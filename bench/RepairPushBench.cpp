// 500 finished repairs pushed from a SQLite working copy into a central database that already holds 100,000
// work records and 20,000 plan lines: SynchOprava for each (the machine's lock, the numbering, the record
// with its material, profession and worker, the totals, the push key, the local record deleted) against a raw
// prepared-statement loop of the engines' own APIs (the sqlite3 C API, libpq) doing the same reads and writes
// in one transaction pair per record. The central database is a second SQLite file or a database on the
// PostgreSQL cluster of VTX_TEST_PGHOST, VTX_TEST_PGPORT and VTX_TEST_PGUSER.

#include "BenchSupport.h"
#include "RawConnection.h"
#include "ScratchCentral.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/RepairPush.h"
#include "vtx/fieldclient/SynchronizacePrace.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

using namespace vtx;
using namespace vtx::bench;

namespace {

// Records and plan lines are dealt out evenly over the machines: 100 records and 20 plan lines for
// each.
constexpr int kMachines = 1000;
constexpr int kRecords = 100'000;
constexpr int kPlanLines = 20'000;
constexpr int kRepairs = 500;
const QDate workDay(2026, 12, 17);

// Pads the number to four digits, so 7 gives STR-0007.
QString machine(int i) {
    return QStringLiteral("STR-%1").arg(i, 4, 10, QLatin1Char('0'));
}

const db::TableDef& centralDef(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}

// The central database with its records and plan lines, and a working copy.
struct Site {
    // Comes first among the members because scratch is built from its path. Members are destroyed
    // in reverse order, so the directory goes only after the databases inside it.
    QTemporaryDir dir;
    ScratchCentral scratch;
    const bool postgres = scratch.postgres;
    std::unique_ptr<db::Database> local;
    // A second name for the pointer scratch owns, not another owner. Like postgres above, it is
    // initialised from scratch and so has to be declared after it.
    std::unique_ptr<db::Database>& central = scratch.db;
    fieldclient::TPrihlaseni prihlaseni;

    // Builds both databases. The working copy gets the tables of the local catalogue and stays
    // empty until saveRepairs; the central one gets the tables listed here and its starting rows.
    explicit Site(bool onPostgres) : scratch(onPostgres, dir.path(), QStringLiteral("vtx_bench_repair")) {
        local = db::Database::openSqliteFile(dir.filePath(QStringLiteral("local.db")));
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*local, t);
        prihlaseni.JmenoUIS = QStringLiteral("NOVAK");
        prihlaseni.CeleJmeno = QStringLiteral("Jan Novák");
        prihlaseni.ImplOsOpr = QStringLiteral("M1");
        // The tables and more than 120,000 rows go in as one transaction, which avoids a commit
        // per row. The raw side's own connection sees them only after the commit at the end.
        db::TransactionGuard transaction(*central);
        for (const char* table :
             {"Hlaseni",   "Stroje",      "Param",         "PushKeys",   "PushKeyFiles", "Udrzby",
              "UdrzbyMat", "UdrzbyProfs", "UdrzbyPrac",    "DokProvUdr", "StupneUdrzby", "Plan",
              "PlanProfs", "PlanPrac",    "PlanMat",       "StrojeProf", "CisProstoj",   "Pracovnici",
              "MatCis",    "StrSledPro",  "StrojeRadyStup"})
            db::createTable(*central, centralDef(table));
        insert("Param", {{"DocPath", dir.filePath(QStringLiteral("doc"))}});
        // The repairs are saved with the kind M1, and rawPush takes the first row found under that
        // name, so this row has to exist. PL serves only the plan lines.
        insert("StupneUdrzby", {{"Nazev", "M1"}, {"TypUdr", "Oprava"}, {"Interval", 0}, {"RidU", "KAL"}});
        insert("StupneUdrzby", {{"Nazev", "PL"}, {"TypUdr", "Oprava"}, {"Interval", 30}, {"RidU", "KAL"}});
        // Number 11 is the worker saveRepairs enters for each repair. At a rate of 200, two hours
        // come to 400.
        insert("Pracovnici", {{"OsobniCislo", 11},
                              {"Prijmeni", "Novák"},
                              {"Jmeno", "Jan"},
                              {"HodSazba", QVariant::fromValue(db::Currency::fromDouble(200))}});
        insert("MatCis", {{"KodMat", "LOZ-1"},
                          {"NazevMat", "Ložisko"},
                          {"Cena", QVariant::fromValue(db::Currency::fromDouble(50))}});
        db::RowInserter machines(*central, centralDef("Stroje"), {"EvidCislo", "Nazev", "Stav"});
        for (int i = 0; i < kMachines; ++i)
            machines.insert({machine(i), QStringLiteral("Stroj %1").arg(i), QStringLiteral("VYROBA")});
        machines.finish();
        db::RowInserter records(*central, centralDef("Udrzby"),
                                {"EvidCisloStroje", "NazevStroje", "DruhUdrzby", "ProfPC", "CisPracPri",
                                 "Datum", "Trvani", "Poznamka"});
        // Record 2005 goes to STR-0005 with number 3, the text STR-0005/M1/3 and a date three days
        // before workDay. In the end each machine holds the M1 numbers 1 to 100, so its next free
        // number is 101.
        for (int i = 0; i < kRecords; ++i) {
            const int pc = i / kMachines + 1;
            records.insert({machine(i % kMachines), QStringLiteral("Stroj"), QStringLiteral("M1"), pc,
                            QStringLiteral("%1/M1/%2").arg(machine(i % kMachines)).arg(pc),
                            QDateTime(workDay.addDays(-pc), QTime(0, 0)), 1.5, QStringLiteral("Oprava")});
        }
        records.finish();
        db::RowInserter plan(
            *central, centralDef("Plan"),
            {"EvidCisloStroje", "Nazev", "DruhUdrzby", "PC", "JeVynech", "TypUdr", "DatumP"});
        for (int i = 0; i < kPlanLines; ++i)
            plan.insert({machine(i % kMachines), QStringLiteral("Stroj"),
                         QString::fromLatin1(i % 2 ? "PL" : "M1"), i / kMachines + 1, false,
                         QStringLiteral("Oprava"),
                         QDateTime(workDay.addDays(i / kMachines + 1), QTime(0, 0))});
        plan.finish();
        transaction.commit();
    }
    // For single rows of the central database; the bulk tables go through RowInserter instead.
    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(*central, centralDef(table), values);
    }

    // The terminal's finished repairs, one worker and one material each, outside the measured time; their
    // push keys.
    QStringList saveRepairs() {
        const db::TableDef& udrzby = db::Catalogue::local().require(QStringLiteral("m_Udrzby"));
        QStringList keys;
        // One transaction covers the repairs and their detail rows.
        db::TransactionGuard transaction(*local);
        for (int i = 0; i < kRepairs; ++i) {
            // 7 and 1000 have no common factor, so the 500 repairs fall on 500 different machines:
            // i = 142 gives 994 and i = 143 wraps to 1. Each call picks the same machines again,
            // and these then already hold the rows of earlier pushes.
            const QString stroj = machine(i * 7 % kMachines);
            const QVariantMap row{{QStringLiteral("EvidCisloStroje"), stroj},
                                  {QStringLiteral("NazevStroje"), QStringLiteral("Stroj")},
                                  {QStringLiteral("DruhUdrzby"), QStringLiteral("M1")},
                                  {QStringLiteral("TypUdr"), QStringLiteral("Oprava")},
                                  {QStringLiteral("Datum"), QDateTime(workDay, QTime(0, 0))},
                                  {QStringLiteral("Zacatek"), QTime(8, 0)},
                                  {QStringLiteral("DatKonec"), QDateTime(workDay, QTime(0, 0))},
                                  {QStringLiteral("Konec"), QTime(10, 0)},
                                  {QStringLiteral("Trvani"), 2.0},
                                  {QStringLiteral("TrvaniMin"), 120},
                                  {QStringLiteral("NaklStredisko"), QStringLiteral("S100")},
                                  {QStringLiteral("Zapsal"), QStringLiteral("NOVAK")},
                                  {QStringLiteral("Stupen"), 0},
                                  {QStringLiteral("JeNP"), false},
                                  {QStringLiteral("Poznamka"), QStringLiteral("Vyměněno ložisko")}};
            // The number is known only after the insert, so the detail rows and the push key have
            // to follow it.
            const qint64 profPC = fieldclient::insertNumbered(*local, udrzby, row).toLongLong();
            // The detail tables name the machine and the kind IDstroje and IDprof, where the
            // record has EvidCisloStroje and DruhUdrzby. Worker and material each start from a
            // copy of this map, so neither picks up the other's columns.
            const QVariantMap key{{QStringLiteral("IDstroje"), stroj},
                                  {QStringLiteral("IDprof"), QStringLiteral("M1")},
                                  {QStringLiteral("ProfPC"), profPC}};
            QVariantMap prac = key;
            prac.insert({{QStringLiteral("OsobniCislo"), 11},
                         {QStringLiteral("KodProfs"), QStringLiteral("ELE")},
                         {QStringLiteral("Datum"), QDateTime(workDay, QTime(0, 0))},
                         {QStringLiteral("CasOd"), QTime(8, 0)},
                         {QStringLiteral("CasDo"), QTime(10, 0)},
                         {QStringLiteral("Hodiny"), 2.0},
                         {QStringLiteral("Minuty"), 120}});
            db::insertRecord(*local, db::Catalogue::local().require(QStringLiteral("m_UdrzbyPrac")), prac);
            QVariantMap mat = key;
            mat.insert(
                {{QStringLiteral("KodMat"), QStringLiteral("LOZ-1")}, {QStringLiteral("Mnozstvi"), 1.0}});
            db::insertRecord(*local, db::Catalogue::local().require(QStringLiteral("m_UdrzbyMat")), mat);
            // rawPush later finds the record by this value in its PushKey column.
            keys << fieldclient::klicPrace(*local, stroj, QStringLiteral("M1"), profPC);
        }
        // Has to come before the keys are used: rawPush reads local.db through its own connection,
        // which cannot see uncommitted rows.
        transaction.commit();
        return keys;
    }
};

// Makes one SynchOprava call per key and stops the process on the first failure, so a timing never
// covers a partly failed run.
void layerPush(Site& site, const QStringList& keys) {
    for (const QString& key : keys)
        if (!fieldclient::SynchOprava(*site.local, *site.central, site.prihlaseni, key))
            qFatal("the repair push failed: %s", qPrintable(fieldclient::ZpravaSynch));
}

// Ids for prepare and run. The local and the central connection each keep their own statements, so
// an id works only on the connection it was prepared on: the first four and the four deletes on
// the local one, the rest on the central one.
enum Statement {
    ReadRecord,
    ReadMaterial,
    ReadWorkers,
    ReadDocuments,
    LockMachine,
    ReadPushKey,
    ReadKind,
    HighestPlan,
    HighestRecord,
    RecordExists,
    InsertRecord,
    InsertMaterial,
    InsertProfession,
    ReadRate,
    InsertWorker,
    ReadParam,
    ReadCentralWorkers,
    ReadProfessions,
    UpdateProfession,
    ReadCentralMaterial,
    ReadDowntime,
    UpdateTotals,
    InsertPushKey,
    DeleteMaterial,
    DeleteWorkers,
    DeleteDocuments,
    DeleteRecord
};

// The same push through the engines alone, one central and one local transaction per record.
void rawPush(Site& site, const QStringList& keys) {
    // Connecting and preparing happen inside this function and therefore count in the measured
    // time, once for the whole list of keys. The site's own connections stay open beside these
    // two.
    RawSqlite local(site.dir.filePath(QStringLiteral("local.db")));
    const std::unique_ptr<RawConnection> centralOwner = openRawCentral(site.scratch);
    RawConnection& central = *centralOwner;
    const db::SqlDialect& dialect = site.central->dialect();
    const db::TableDef& udrzby = centralDef("Udrzby");
    // Passes a value through the dialect's storage form for the named Udrzby field, then into the
    // variant that run binds. The field must exist, since the lookup is dereferenced. Types other
    // than the numeric ones listed become UTF-8 text, so a null would turn into empty text; the
    // calls here pass real dates and times.
    const auto stored = [&](const char* field, const QVariant& value) -> Value {
        const QVariant v = dialect.toStorage(*udrzby.field(QString::fromLatin1(field)), value);
        switch (v.typeId()) {
        case QMetaType::Double:
            return v.toDouble();
        case QMetaType::Int:
        case QMetaType::LongLong:
            return v.toLongLong();
        default:
            return v.toString().toUtf8();
        }
    };
    // Computed once, because saveRepairs gives each repair the same day and hours. These three
    // have to match the values there, as ReadRecord does not fetch them.
    const Value datum = stored("Datum", QDateTime(workDay, QTime(0, 0)));
    const Value zacatek = stored("Zacatek", QTime(8, 0));
    const Value konec = stored("Konec", QTime(10, 0));
    // Both conditions take machine, kind and number in the same order, so one parameter vector
    // fits either of them.
    const QByteArray detailKey = "\"IDstroje\" = ? AND \"IDprof\" = ? AND \"ProfPC\" = ?";
    const QByteArray recordKey = "\"EvidCisloStroje\" = ? AND \"DruhUdrzby\" = ? AND \"ProfPC\" = ?";

    // The loop below addresses these columns by position, from u[0] for the machine to u[10] for
    // the note. A column added in the middle would shift the indexes after it.
    local.prepare(ReadRecord,
                  "SELECT \"EvidCisloStroje\", \"DruhUdrzby\", \"ProfPC\", \"NazevStroje\", "
                  "\"Trvani\", \"TrvaniMin\", \"NaklStredisko\", \"Zapsal\", \"Stupen\", \"JeNP\", "
                  "\"Poznamka\" FROM \"m_Udrzby\" WHERE \"PushKey\" = ?");
    local.prepare(ReadMaterial, "SELECT \"KodMat\", \"Mnozstvi\" FROM \"m_UdrzbyMat\" WHERE " + detailKey);
    local.prepare(ReadWorkers, "SELECT \"OsobniCislo\", \"KodProfs\", \"Hodiny\", \"Minuty\" FROM "
                               "\"m_UdrzbyPrac\" WHERE " +
                                   detailKey);
    local.prepare(ReadDocuments, "SELECT \"FilePath\" FROM \"m_DokProvUdr\" WHERE " + detailKey);
    // SQLite has no FOR UPDATE; there BEGIN IMMEDIATE already holds the write lock for the whole
    // file.
    central.prepare(LockMachine, QByteArray("SELECT 1 FROM \"Stroje\" WHERE \"EvidCislo\" = ?") +
                                     (site.postgres ? " FOR UPDATE" : ""));
    central.prepare(ReadPushKey, "SELECT 1 FROM \"PushKeys\" WHERE \"PushKey\" = ?");
    central.prepare(ReadKind, "SELECT \"Nazev\", \"TypUdr\", \"Interval\", \"RidU\" FROM \"StupneUdrzby\" "
                              "WHERE \"Nazev\" = ?");
    // Without matching lines max() still returns one row, holding null, so the loop can take the
    // first cell unchecked. A null in JeVynech counts like 0.
    central.prepare(HighestPlan, "SELECT max(\"PC\") FROM \"Plan\" WHERE \"EvidCisloStroje\" = ? AND "
                                 "\"DruhUdrzby\" = ? AND (\"JeVynech\" = ? OR \"JeVynech\" IS NULL)");
    central.prepare(HighestRecord, "SELECT max(\"ProfPC\") FROM \"Udrzby\" WHERE \"EvidCisloStroje\" = ? AND "
                                   "\"DruhUdrzby\" = ?");
    central.prepare(RecordExists, "SELECT 1 FROM \"Udrzby\" WHERE " + recordKey);
    central.prepare(
        InsertRecord,
        "INSERT INTO \"Udrzby\" (\"Datum\", \"Zacatek\", \"DatKonec\", \"Konec\", "
        "\"EvidCisloStroje\", \"Stupen\", \"NazevStroje\", \"NaklStredisko\", \"Trvani\", "
        "\"TrvaniMin\", \"Zapsal\", \"JeNP\", \"Poznamka\", \"DruhUdrzby\", \"TypUdr\", \"Interval\", "
        "\"RidU\", \"ProfPC\", \"CisPracPri\", \"DatumZapisu\", \"Popis40\") VALUES (?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    central.prepare(InsertMaterial, "INSERT INTO \"UdrzbyMat\" (\"IDstroje\", \"IDprof\", \"ProfPC\", "
                                    "\"KodMat\", \"Mnozstvi\", \"Datum\") VALUES (?, ?, ?, ?, ?, ?)");
    // The 1 is provisional: UpdateProfession later overwrites it with the number of workers
    // counted.
    central.prepare(InsertProfession, "INSERT INTO \"UdrzbyProfs\" (\"IDstroje\", \"IDprof\", \"ProfPC\", "
                                      "\"KodProfs\", \"PocPrac\", \"Datum\") VALUES (?, ?, ?, ?, 1, ?)");
    central.prepare(ReadRate, "SELECT \"HodSazba\" FROM \"Pracovnici\" WHERE \"OsobniCislo\" = ?");
    central.prepare(InsertWorker,
                    "INSERT INTO \"UdrzbyPrac\" (\"IDstroje\", \"IDprof\", \"ProfPC\", "
                    "\"KodProfs\", \"OsobniCislo\", \"Datum\", \"CasOd\", \"CasDo\", \"Hodiny\", "
                    "\"Minuty\", \"HodSazba\", \"NaklStredisko\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?)");
    central.prepare(ReadParam, "SELECT \"DocPath\", \"AutoVydej\", \"UdrzbyMatJenCenaMJ\" FROM \"Param\"");
    central.prepare(ReadCentralWorkers,
                    "SELECT \"KodProfs\", \"Hodiny\", \"Minuty\", \"HodSazba\" FROM \"UdrzbyPrac\" WHERE " +
                        detailKey);
    central.prepare(ReadProfessions, "SELECT \"KodProfs\" FROM \"UdrzbyProfs\" WHERE " + detailKey);
    central.prepare(UpdateProfession,
                    "UPDATE \"UdrzbyProfs\" SET \"Hodiny\" = ?, \"Minuty\" = ?, \"PocPrac\" = "
                    "? WHERE " +
                        detailKey + " AND \"KodProfs\" = ?");
    central.prepare(ReadCentralMaterial,
                    "SELECT \"KodMat\", \"Mnozstvi\", \"CenaMJ\" FROM \"UdrzbyMat\" WHERE " + detailKey);
    central.prepare(ReadDowntime,
                    "SELECT \"Prostoj\", \"CenaProstoje\", \"CisPracPri\" FROM \"Udrzby\" WHERE " +
                        recordKey);
    central.prepare(UpdateTotals, "UPDATE \"Udrzby\" SET \"IntNaklady\" = ?, \"MatNaklady\" = ?, "
                                  "\"ProstojNaklady\" = ?, \"SumaClovHod\" = ? WHERE " +
                                      recordKey);
    // CentralRow receives the new central number as text.
    central.prepare(InsertPushKey, "INSERT INTO \"PushKeys\" (\"PushKey\", \"CentralTable\", \"CentralRow\", "
                                   "\"AppliedAt\") VALUES (?, 'Udrzby', ?, ?)");
    local.prepare(DeleteMaterial, "DELETE FROM \"m_UdrzbyMat\" WHERE " + detailKey);
    local.prepare(DeleteWorkers, "DELETE FROM \"m_UdrzbyPrac\" WHERE " + detailKey);
    local.prepare(DeleteDocuments, "DELETE FROM \"m_DokProvUdr\" WHERE " + detailKey);
    local.prepare(DeleteRecord, "DELETE FROM \"m_Udrzby\" WHERE \"PushKey\" = ?");

    // Each repair is read locally, written centrally and committed, and only then deleted locally.
    // A stop between the two commits leaves the repair in both databases, where its push key shows
    // that it has arrived; deleting first could lose it.
    for (const QString& pushKey : keys) {
        const Value key = pushKey.toUtf8();
        // Throws when the key matches no local record.
        const auto u = local.run(ReadRecord, {key}).at(0);
        // Holds the number given in the working copy. The central record gets a number of its own,
        // so this key serves only local statements.
        const std::vector<Value> localKey{u[0], u[1], u[2]};
        const auto material = local.run(ReadMaterial, localKey);
        const auto workers = local.run(ReadWorkers, localKey);
        // The rows are dropped: the saved repairs have no documents, and the statement is run for
        // its cost alone.
        local.run(ReadDocuments, localKey);

        // On SQLite the write lock is taken at once, so no other writer can get between reading
        // the highest number and inserting the record.
        central.exec(site.postgres ? "BEGIN" : "BEGIN IMMEDIATE");
        // Comes before the key and the numbers are read. On PostgreSQL two pushes for one machine
        // could otherwise both find 100 as the highest number and both take 101.
        central.run(LockMachine, {u[0]});
        if (!central.run(ReadPushKey, {key}).empty())
            qFatal("the repair was pushed before");
        // Gives the name, TypUdr, Interval and RidU as kind[0] to kind[3].
        const auto kind = central.run(ReadKind, {QByteArray("M1")}).at(0);
        // On the first push STR-0014 has plan lines up to 20 and records up to 100, so it gets
        // 101. STR-0007 has no M1 plan lines; the null becomes 0 and the result is 101 as well.
        // With neither plan lines nor records the numbering would start at 1.
        const qint64 plan = asInt(central.run(HighestPlan, {u[0], kind[0], qint64(0)}).at(0).at(0));
        const qint64 records = asInt(central.run(HighestRecord, {u[0], kind[0]}).at(0).at(0));
        const qint64 profPC = std::max(plan, records) + 1;
        const std::vector<Value> centralKey{u[0], kind[0], profPC};
        if (!central.run(RecordExists, centralKey).empty())
            qFatal("the number is taken");
        // For STR-0007 and number 101 this gives STR-0007/M1/101, the form the seeded records
        // have.
        const QByteArray cisPracPri = std::get<QByteArray>(u[0]) + "/M1/" + QByteArray::number(profPC);
        // Decoded before the cut to 40 characters, since cutting the UTF-8 bytes could split a
        // Czech letter in two.
        const QString poznamka = QString::fromUtf8(std::get<QByteArray>(u[10]));
        // The values follow the column list of InsertRecord, not the order of u. datum stands
        // twice, for Datum and for DatKonec.
        central.run(InsertRecord, {datum,
                                   zacatek,
                                   datum,
                                   konec,
                                   u[0],
                                   u[8],
                                   u[3],
                                   u[6],
                                   u[4],
                                   u[5],
                                   u[7],
                                   u[9],
                                   u[10],
                                   kind[0],
                                   kind[1],
                                   kind[2],
                                   kind[3],
                                   profPC,
                                   cisPracPri,
                                   stored("DatumZapisu", QDateTime::currentDateTime()),
                                   poznamka.left(40).toUtf8()});
        for (const auto& m : material)
            central.run(InsertMaterial, {u[0], kind[0], profPC, m[0], m[1], datum});
        // The rate goes from one statement to the next in the engine's own form, a scaled integer
        // or numeric text, with no conversion between.
        for (const auto& w : workers) {
            central.run(InsertProfession, {u[0], kind[0], profPC, w[1], datum});
            const Value rate = central.run(ReadRate, {w[0]}).at(0).at(0);
            central.run(InsertWorker,
                        {u[0], kind[0], profPC, w[1], w[0], datum, zacatek, konec, w[2], w[3], rate, u[6]});
        }
        // Run only for its cost; the result is not used.
        central.run(ReadParam, {});
        // Reads back the rows inserted above, which the open transaction already sees. The totals
        // therefore come from what the central database stored.
        const auto centralWorkers = central.run(ReadCentralWorkers, centralKey);
        double internal = 0, manHours = 0;
        for (const auto& profession : central.run(ReadProfessions, centralKey)) {
            double hodiny = 0;
            qint64 minuty = 0, pocet = 0;
            // Variants are equal only when both type and value agree. That holds here because both
            // codes come from the same engine. For a saved repair the sums are 2 hours, 120
            // minutes and 1 worker.
            for (const auto& w : centralWorkers)
                if (w[0] == profession[0]) {
                    hodiny += asDouble(w[1]);
                    minuty += asInt(w[2]);
                    ++pocet;
                }
            central.run(UpdateProfession, {hodiny, minuty, pocet, u[0], kind[0], profPC, profession[0]});
        }
        // Cost is rate times hours, so one worker at 200 for 2 hours adds 400 to internal and 2 to
        // manHours.
        for (const auto& w : centralWorkers) {
            internal += central.money(w[3]).toDouble() * asDouble(w[1]);
            manHours += asDouble(w[1]);
        }
        // Quantity times unit price, where a null price counts as zero.
        double materialCost = 0;
        for (const auto& m : central.run(ReadCentralMaterial, centralKey))
            materialCost += asDouble(m[1]) * central.money(m[2]).toDouble();
        // InsertRecord sets neither Prostoj nor CenaProstoje; where they are null, the product
        // below is zero.
        const auto downtime = central.run(ReadDowntime, centralKey).at(0);
        // The sums are kept as doubles and turned into Currency only here, then into the form the
        // engine stores.
        central.run(UpdateTotals, {central.money(db::Currency::fromDouble(internal)),
                                   central.money(db::Currency::fromDouble(materialCost)),
                                   central.money(db::Currency::fromDouble(
                                       asDouble(downtime[0]) * central.money(downtime[1]).toDouble())),
                                   manHours, u[0], kind[0], profPC});
        // Written in the same transaction as the record, so the key exists exactly when the record
        // does.
        central.run(InsertPushKey,
                    {key, QByteArray::number(profPC), stored("DatumZapisu", QDateTime::currentDateTime())});
        central.exec("COMMIT");

        // The four deletes share one transaction, so the working copy cannot end up with a record
        // stripped of its detail rows. The details go by the local number, the record by its push
        // key.
        local.exec("BEGIN IMMEDIATE");
        local.run(DeleteMaterial, localKey);
        local.run(DeleteWorkers, localKey);
        local.run(DeleteDocuments, localKey);
        local.run(DeleteRecord, {key});
        local.exec("COMMIT");
    }
}

// Keyed by whether the central database is PostgreSQL. It lives outside the benchmark function
// because main prints the summary after the runs are over.
std::map<bool, TimedPair> timings;

// Measures both pushes against one site per engine. The site is built before the loop, so filling
// the central database is not part of an iteration's time.
void BM_RepairPush(benchmark::State& state) {
    const bool postgres = state.range(0) != 0;
    // Checked before the site and the map entry are created, so a skipped run connects to nothing
    // and leaves no line in the summary.
    if (postgres && skippedWithoutPostgres(state))
        return;
    Site site(postgres);
    TimedPair& t = timings[postgres];
    // A push deletes the local records it handled, so each turn first saves a fresh set. Only the
    // push is inside secondsOf.
    const auto turn = [&](void (*push)(Site&, const QStringList&)) {
        const QStringList keys = site.saveRepairs();
        return secondsOf([&] { push(site, keys); });
    };
    // Both sides work on the same databases, so the central tables grow from turn to turn for both
    // of them.
    for (auto _ : state)
        state.SetIterationTime(t.run([&] { return turn(rawPush); }, [&] { return turn(layerPush); }));
    t.addCounters(state, "raw_ms", "layer_ms", "layer_over_raw");
}

// Argument 0 is SQLite and 1 is PostgreSQL. Manual time is needed because the wall time of an
// iteration would include saving the repairs. The fixed count keeps the library from choosing its
// own number of iterations.
BENCHMARK(BM_RepairPush)
    ->ArgNames({"postgres"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int result = runBenchmarks(argc, argv);
    // The map orders false before true, so the SQLite line comes first. An engine without a
    // completed run is left out, and with it a ratio that would have nothing to rest on.
    for (const auto& [postgres, t] : timings)
        if (t.runs > 0)
            std::printf("%s: 500 repairs, layer %.0f ms, raw %.0f ms, layer/raw %.2f\n",
                        postgres ? "PostgreSQL" : "SQLite", t.measuredMs(), t.baselineMs(), t.ratio());
    return result;
}
