/*
 * Runs finished inventories from a SQLite working copy through SynchInventury into a central
 * database and checks the work records, the machines, the messages and what stays local. The base
 * fixture has no SetUp of its own: a derived fixture, or the test itself, calls setUpOn with an
 * engine first, because the helpers use the two connections it opens. A test then puts in an
 * inventory and its rows, calls push, and reads both databases back. Later fixtures reuse this for
 * row states, numbering, pushes broken off around the commits, and two processes pushing at once.
 */
#include "vtx/fieldclient/InventoryPush.h"

#include "CommitGaps.h"
#include "SynchFixture.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/RepairPush.h"
#include "vtx/fieldclient/SynchronizacePrace.h"
#include "vtx/fieldclient/UploadSteps.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/translations/MessageTable.h"

#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Decodes the literal as UTF-8, so that Czech letters in names and notes arrive as single
// characters. Table and column names go through it as well.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Takes the expected wording from the message table, so the tests pin which message appears and
// not how it is phrased.
QString ids(int id) {
    return translations::IDS(S("TfrmMain"), id);
}

const db::TableDef& centralDef(const char* table) {
    return db::Catalogue::central().require(S(table));
}
const db::TableDef& localDef(const char* table) {
    return db::Catalogue::local().require(S(table));
}

// Builds a row from column and value pairs. A column given twice keeps its last value, and a plain
// string literal becomes a QString inside the QVariant.
QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> list) {
    QVariantMap map;
    for (const auto& [name, value] : list)
        map.insert(S(name), value);
    return map;
}

QDateTime at(int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

// The start, the mark and the end fall on three different days (10, 12 and 15 December) and times,
// so an expected date shows which of them the push took. The mark carries seconds, 10:15:30, so
// that a time cut to minutes would fail.
const QDateTime kStart = at(12, 10, 8, 0);
const QDateTime kEnd = at(12, 15, 16, 30);
const QDateTime kMark = at(12, 12, 10, 15, 30);
// Dates the machines have before a push. Both are older than any date of the inventory, so an
// untouched field can be told from a written one.
const QDateTime kMadeBefore = at(5, 1, 0, 0);
const QDateTime kDate01Before = at(1, 1, 0, 0);

} // namespace

// A terminal's working copy (SQLite) and a central database of the test's engine with the machines LIS-01
// (with the fields a work record copies, built 1.5.2026, Date01 1.1.2026) and LIS-02, the user NOVAK whose
// personal repair kind INV is a central maintenance kind, and finished inventories put straight into
// m_InvHl and m_InvRd.
class InventoryPush : public ::testing::Test {
protected:
    // The scratch databases are declared ahead of the connections and are therefore destroyed
    // after them: no connection is still open when its database goes.
    test::ScratchDatabase workingCopy{db::Engine::Sqlite};
    std::unique_ptr<test::ScratchDatabase> centralDb;
    std::unique_ptr<db::Database> local;
    std::unique_ptr<db::Database> central;
    TPrihlaseni prihlaseni;
    QStringList messages;

    // oneFile: the embedded default, the working copy and the central tables in one SQLite file.
    void setUpOn(db::Engine engine, bool oneFile = false) {
        // With oneFile the central connection comes from the working copy as well. The scratch
        // database of the given engine is still made, but nothing connects to it.
        centralDb = std::make_unique<test::ScratchDatabase>(engine);
        local = workingCopy.connect();
        central = oneFile ? workingCopy.connect() : centralDb->connect();
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*local, t);
        // The central tables for pushing an inventory. A test that also pushes a repair has to
        // create further ones itself.
        for (const char* t : {"Stroje", "StupneUdrzby", "Udrzby", "Plan", "PushKeys", "PushKeyFiles"})
            db::createTable(*central, centralDef(t));
        // These three come back in the work record: JmenoUIS as Zapsal, CeleJmeno as NazevModul
        // and ImplOsOpr as DruhUdrzby. ImplOsOpr has to equal the Nazev of the StupneUdrzby row
        // below, or no work record is written.
        prihlaseni.JmenoUIS = S("NOVAK");
        prihlaseni.CeleJmeno = S("Jan Novák");
        prihlaseni.ImplOsOpr = S("INV");
        // The type, interval, persons and the other fields of this row are expected again in the
        // work record. ZodOsoba is 11 here while the machine's ZodOsobaStroj is 12, so a mix-up of
        // the two would show.
        db::insertRecord(*central, centralDef("StupneUdrzby"),
                         values({{"Nazev", "INV"},
                                 {"TypUdr", "Oprava"},
                                 {"Interval", 0},
                                 {"Te", 1},
                                 {"To", 2},
                                 {"ZodOsoba", 11},
                                 {"ZodProfese", "ELE"},
                                 {"RidU", "KAL"}}));
        machine("LIS-01", values({{"BodOdstavky", "B1"},
                                  {"Utvar", "U1"},
                                  {"JeNastroj", true},
                                  {"Riziko", "R2"},
                                  {"Typ1", "T1"},
                                  {"Typ2", "T2"},
                                  {"Typ3", "T3"},
                                  {"Typ4", "T4"},
                                  {"ZodOsobaStroj", 12},
                                  {"SkMod", "SM"}}));
        machine("LIS-02");
    }

    // Inserting a map into a map replaces the values of keys they share, so the defaults below win
    // over the caller's row. A test can add columns through row, but a Nazev or JeStop passed in
    // it has no effect.
    void machine(const char* evidCislo, QVariantMap row = {}) {
        row.insert(values({{"EvidCislo", evidCislo},
                           {"Nazev", "Lis"},
                           {"DatumVyroby", kMadeBefore},
                           {"Date01", kDate01Before},
                           {"JeStop", false},
                           {"JeMimoProvoz", false}}));
        db::insertRecord(*central, centralDef("Stroje"), row);
    }

    // A finished inventory of the office KANC-1; its number.
    QVariant finishedInventory() {
        // The filled DatumKonce is part of what makes the inventory finished; the test of an
        // unfinished one leaves it and KdoKon out. The returned number is what inventoryRow needs
        // as PorInv to tie its rows to this inventory.
        return insertNumbered(*local, localDef("m_InvHl"),
                              values({{"DatumInv", kStart},
                                      {"KdoInv", "Jan Novák"},
                                      {"DatumKonce", kEnd},
                                      {"KdoKon", "Petr Dvořák"},
                                      {"EvidCislo", "KANC-1"},
                                      {"Nazev", "Kancelář 1"}}));
    }
    // As in machine, the fixed columns win over the same columns in row. JeInv, DatumInv,
    // Vyrazeno, Pocet and the like come from the caller, and a column left out is not part of the
    // insert.
    void inventoryRow(const QVariant& porInv, const char* evidCislo, QVariantMap row = {}) {
        row.insert(values({{"PorInv", porInv}, {"EvidCislo", evidCislo}, {"Nazev", "Lis"}}));
        db::insertRecord(*local, localDef("m_InvRd"), row);
    }

    // Collects the message texts and drops their icons. Messages add up over several pushes, so a
    // test that pushes twice clears them in between.
    VysledekInventury push(bool zobrazitZpravu = true) {
        const VysledekInventury vysledek =
            SynchInventury(*local, *central, prihlaseni, zobrazitZpravu,
                           [this](core::MessageIcon, const QString& text) { messages << text; });
        // Checked here so that every push that returns, successful or not, is shown to leave
        // neither connection inside a transaction. A push that throws does not get this far.
        EXPECT_FALSE(local->inTransaction());
        EXPECT_FALSE(central->inTransaction());
        return vysledek;
    }

    QList<QVariantMap> rows(db::Database& db, const db::TableDef& table, const QString& where = {},
                            const QVariantList& params = {}) {
        return readRows(db, table, where, params);
    }
    // Sorted by ProfPC, so the last entry is the work record with the highest number; the
    // numbering and the two-terminal tests depend on this order.
    QList<QVariantMap> records(const char* evidCislo = "LIS-01") {
        return readRows(*central, centralDef("Udrzby"), equals(S("EvidCisloStroje")), {S(evidCislo)},
                        {S("ProfPC")});
    }
    // Gives an empty map when the machine does not exist, so its fields then read as invalid
    // values and the expectations fail without a crash.
    QVariantMap machineRow(const char* evidCislo) {
        return rows(*central, centralDef("Stroje"), equals(S("EvidCislo")), {S(evidCislo)}).value(0);
    }
    qsizetype localCount(const char* table) { return rows(*local, localDef(table)).size(); }

    // Stands for a new start of the program: both old connections are closed before new ones open,
    // while the data in the databases stays. The central connection always comes from centralDb,
    // so this does not suit a set-up with oneFile.
    void restart() {
        local.reset();
        central.reset();
        local = workingCopy.connect();
        central = centralDb->connect();
    }
};

class InventoryPushOn : public InventoryPush, public ::testing::WithParamInterface<db::Engine> {
protected:
    void SetUp() override { setUpOn(GetParam()); }
};

// A found row: the work record carries the inventory, the user, the kind and the machine's fields; the
// machine gets the count, the location and the date of finding; the local row and its inventory go.
TEST_P(InventoryPushOn, FoundRowWritesTheWorkRecordAndTheMachineAndLeavesNothingLocal) {
    const QVariant porInv = finishedInventory();
    // The note has 63 characters, more than the 40 that Popis40 takes. The expected cut falls
    // inside a word: the short text ends with "nutno vy", while Poznamka must hold the note whole.
    const QString pozn = S("Stojí u okna, štítek poškozený, nutno vyměnit při příští revizi");
    // The cost centre, location and count are given here and not on the machine, so where they
    // turn up later proves they came from the inventory row.
    inventoryRow(porInv, "LIS-01",
                 values({{"JeInv", true},
                         {"DatumInv", kMark},
                         {"KdoInv", "Jan Novák"},
                         {"NaklStred", "S100"},
                         {"Umisteni", "HALA-2"},
                         {"Pocet", 3},
                         {"Pozn", pozn}}));

    const VysledekInventury vysledek = push();

    EXPECT_EQ(vysledek.ukoncenych, 1);
    EXPECT_EQ(vysledek.odeslanych, 1);
    EXPECT_EQ(messages, QStringList{ids(1253)});
    const QList<QVariantMap> written = records();
    ASSERT_EQ(written.size(), 1);
    const QVariantMap& u = written[0];
    // The note starts with a header made from the inventory's own row, closes it with a line feed
    // and a carriage return, and then adds the row's note. Hours have no leading zero: 8:00 is
    // expected as 8:00:00.
    const QString expectedNote =
        S("Inventura č.:%1\nKancelář: [KANC-1] Kancelář 1\nKdy start:10.12.2026 8:00:00\n"
          "Kdo start:Jan Novák\nKdy konec:15.12.2026 16:30:00\nKdo konec:Petr Dvořák\n\r")
            .arg(porInv.toString()) +
        pozn;
    // The mark of 12.12.2026 10:15:30 is split: Datum and DatKonec hold the day at midnight,
    // Zacatek and Konec the time. With no plan line or earlier record the number is 1, and
    // CisPracPri joins machine, kind and number to LIS-01/INV/1.
    const QVariantMap expected = values({{"Datum", at(12, 12, 0, 0)},
                                         {"DatKonec", at(12, 12, 0, 0)},
                                         {"Zacatek", QTime(10, 15, 30)},
                                         {"Konec", QTime(10, 15, 30)},
                                         {"DruhUdrzby", "INV"},
                                         {"TypUdr", "Oprava"},
                                         {"Interval", 0},
                                         {"Te", 1},
                                         {"To", 2},
                                         {"ZodOsoba", 11},
                                         {"ZodProfese", "ELE"},
                                         {"RidU", "KAL"},
                                         {"ProfPC", 1},
                                         {"EvidCisloStroje", "LIS-01"},
                                         {"Stupen", 0},
                                         {"NazevStroje", "Lis"},
                                         {"NaklStredisko", "S100"},
                                         {"Umisteni", "HALA-2"},
                                         {"BodOdstavky", "B1"},
                                         {"Utvar", "U1"},
                                         {"JeNastroj", true},
                                         {"RizikoS", "R2"},
                                         {"Typ1S", "T1"},
                                         {"Typ2S", "T2"},
                                         {"Typ3S", "T3"},
                                         {"Typ4S", "T4"},
                                         {"ZodOsobaStroj", 12},
                                         {"SkMod", "SM"},
                                         {"Zapsal", "NOVAK"},
                                         {"NazevModul", "Jan Novák"},
                                         {"CisPracPri", "LIS-01/INV/1"},
                                         {"JeNP", false},
                                         {"BoolSAP", false},
                                         {"Poznamka", expectedNote},
                                         {"Popis40", pozn.left(40)}});
    // Comparing as text lets integers of different widths match. None of the expected texts is
    // empty, so a column that is missing or null in the record fails as well.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(u.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // Not one of the test's fixed times, so only its presence can be checked.
    EXPECT_TRUE(u.value(S("DatumZapisu")).toDateTime().isValid());

    const QVariantMap stroj = machineRow("LIS-01");
    // The column names do not tell it: the count of the row is kept in the machine's ZarucniDoba
    // and the location in Str01.
    EXPECT_EQ(stroj.value(S("ZarucniDoba")).toInt(), 3);
    EXPECT_EQ(stroj.value(S("Str01")).toString(), S("HALA-2"));
    EXPECT_EQ(localCount("m_InvRd"), 0);
    EXPECT_EQ(localCount("m_InvHl"), 0);
}

// One state of an inventory row and its outcome. The first fields describe the row to be pushed,
// the others what the work record and the machine must hold afterwards. An invalid date means an
// empty column.
struct RowCase {
    const char* name;
    bool jeInv;
    QDateTime datumInv; // invalid: never marked
    bool vyrazeno;
    // the work record
    QDateTime datum;
    QTime cas;
    bool jeNP;
    // the machine
    bool jeStop;
    QDateTime date01; // invalid: emptied
    QDateTime datumVyroby;
    bool mimoProvoz;
};

// A row with a mark dates its record by the mark, one without by the end of the inventory, 15.12.
// at 16:30. JeInv alone decides JeNP and JeStop: MarkedThenUnmarked still moves DatumVyroby to the
// mark but counts as missing and keeps the old Date01. A discarded and marked row sets Date01 to
// the day of the mark at midnight, yet a row that was found empties it even when discarded.
const RowCase kRowCases[] = {
    {"Found", true, kMark, false, at(12, 12, 0, 0), QTime(10, 15, 30), false, false, {}, kMark, false},
    {"NeverMarked", false, {}, false, at(12, 15, 0, 0), QTime(16, 30), true, true, kEnd, kMadeBefore, false},
    {"MarkedThenUnmarked", false, kMark, false, at(12, 12, 0, 0), QTime(10, 15, 30), true, true,
     kDate01Before, kMark, false},
    {"DiscardedMarked", false, kMark, true, at(12, 12, 0, 0), QTime(10, 15, 30), true, true, at(12, 12, 0, 0),
     kMark, true},
    {"DiscardedNeverMarked",
     false,
     {},
     true,
     at(12, 15, 0, 0),
     QTime(16, 30),
     true,
     true,
     kEnd,
     kMadeBefore,
     true},
    {"DiscardedFound", true, kMark, true, at(12, 12, 0, 0), QTime(10, 15, 30), false, false, {}, kMark, true},
};

class InventoryRowCases : public InventoryPush,
                          public ::testing::WithParamInterface<std::tuple<db::Engine, RowCase>> {
protected:
    void SetUp() override { setUpOn(std::get<0>(GetParam())); }
};

// Each state of a row gives its date and times, JeNP and BoolSAP to the work record and its found or missing
// mark, dates and discarding to the machine, the later step winning for Date01.
TEST_P(InventoryRowCases, GiveTheirDatesAndMarks) {
    const RowCase c = std::get<1>(GetParam());
    QVariantMap row = values({{"JeInv", c.jeInv}, {"Vyrazeno", c.vyrazeno}, {"Pocet", 1}});
    // The column is left out for a row that was never marked, so that it stays empty in the
    // working copy.
    if (c.datumInv.isValid())
        row.insert(S("DatumInv"), c.datumInv);
    inventoryRow(finishedInventory(), "LIS-01", row);

    EXPECT_EQ(push().odeslanych, 1) << messages.join(S("\n")).toStdString();

    const QList<QVariantMap> written = records();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].value(S("Datum")).toDateTime(), c.datum);
    EXPECT_EQ(written[0].value(S("DatKonec")).toDateTime(), c.datum);
    EXPECT_EQ(written[0].value(S("Zacatek")).toTime(), c.cas);
    EXPECT_EQ(written[0].value(S("Konec")).toTime(), c.cas);
    EXPECT_EQ(written[0].value(S("JeNP")).toBool(), c.jeNP);
    // The expected value is the input itself: BoolSAP repeats whether the row was discarded.
    EXPECT_EQ(written[0].value(S("BoolSAP")).toBool(), c.vyrazeno);
    const QVariantMap stroj = machineRow("LIS-01");
    EXPECT_EQ(stroj.value(S("JeStop")).toBool(), c.jeStop);
    EXPECT_EQ(stroj.value(S("Date01")).toDateTime(), c.date01);
    // An empty column and a value that cannot be read as a date both give an invalid QDateTime, so
    // the comparison above cannot tell them apart. This line demands a real null.
    EXPECT_EQ(stroj.value(S("Date01")).isNull(), !c.date01.isValid());
    EXPECT_EQ(stroj.value(S("DatumVyroby")).toDateTime(), c.datumVyroby);
    EXPECT_EQ(stroj.value(S("JeMimoProvoz")).toBool(), c.mimoProvoz);
}

// Pairs both engines with the six row states, which gives twelve tests.
INSTANTIATE_TEST_SUITE_P(Cases, InventoryRowCases,
                         ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                                            ::testing::ValuesIn(kRowCases)),
                         [](const auto& info) {
                             // engineName expects the parameter info of a plain engine, so one is
                             // built from the first half of the pair. The case name follows after
                             // an underscore, which keeps the test names unique.
                             return test::engineName(::testing::TestParamInfo<db::Engine>(
                                        std::get<0>(info.param), info.index)) +
                                    "_" + std::get<1>(info.param).name;
                         });

// Without the personal repair kind nothing is pushed: IDS_760 and every row stays.
TEST_P(InventoryPushOn, WithoutPersonalRepairKindNothingGoes) {
    // An empty kind stops the push before any row, so even the machine, which needs no kind for
    // its update, must stay as it was.
    prihlaseni.ImplOsOpr.clear();
    inventoryRow(finishedInventory(), "LIS-01", values({{"JeInv", true}, {"DatumInv", kMark}}));

    const VysledekInventury vysledek = push();

    EXPECT_EQ(messages, QStringList{ids(760)});
    EXPECT_EQ(vysledek.odeslanych, 0);
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(machineRow("LIS-01").value(S("DatumVyroby")).toDateTime(), kMadeBefore);
    EXPECT_EQ(localCount("m_InvRd"), 1);
    EXPECT_EQ(localCount("m_InvHl"), 1);
}

// A personal kind that is not a central maintenance kind writes no work records, but the machines are updated
// and the inventory goes.
TEST_P(InventoryPushOn, KindNotCentralUpdatesTheMachinesOnly) {
    // OSOBNI has no row in StupneUdrzby. Both rows still count as sent, so odeslanych is the
    // number of rows dealt with and not of work records written.
    prihlaseni.ImplOsOpr = S("OSOBNI");
    const QVariant porInv = finishedInventory();
    inventoryRow(porInv, "LIS-01", values({{"JeInv", false}}));
    inventoryRow(porInv, "LIS-02", values({{"JeInv", true}, {"DatumInv", kMark}}));

    EXPECT_EQ(push().odeslanych, 2);

    EXPECT_TRUE(rows(*central, centralDef("Udrzby")).isEmpty());
    EXPECT_TRUE(machineRow("LIS-01").value(S("JeStop")).toBool());
    EXPECT_EQ(machineRow("LIS-02").value(S("DatumVyroby")).toDateTime(), kMark);
    EXPECT_EQ(localCount("m_InvRd"), 0);
    EXPECT_EQ(localCount("m_InvHl"), 0);
}

// An asset without its central machine row fails with a message naming it and stays with its inventory; the
// rows after it go. Once the machine is there, the next push takes it and the inventory goes.
TEST_P(InventoryPushOn, MissingMachineKeepsTheRowAndNamesTheAsset) {
    // The row without a machine is put in ahead of the good one, so the test also shows that a
    // failure does not end the run for the rows behind it.
    const QVariant porInv = finishedInventory();
    inventoryRow(porInv, "LIS-00", values({{"JeInv", true}, {"DatumInv", kMark}}));
    inventoryRow(porInv, "LIS-01", values({{"JeInv", true}, {"DatumInv", kMark}}));

    const VysledekInventury vysledek = push(false);

    EXPECT_EQ(vysledek.odeslanych, 1);
    EXPECT_EQ(vysledek.zustalo, 1);
    // Although push was called with false, the failure is reported: the flag holds back the
    // message of success only. The text names the inventory by its number and, on its last line,
    // the asset.
    EXPECT_EQ(messages, QStringList{ids(1250) + porInv.toString() + S(" ") + ids(1251) + S("\n\r") +
                                    ids(1000) + S(" LIS-00")});
    EXPECT_TRUE(records("LIS-00").isEmpty());
    EXPECT_EQ(records("LIS-01").size(), 1);
    const QList<QVariantMap> left = rows(*local, localDef("m_InvRd"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].value(S("EvidCislo")).toString(), S("LIS-00"));
    EXPECT_EQ(localCount("m_InvHl"), 1);

    // Only the row that stayed is left to push, so the count is 1 and LIS-01 gets no second record
    // from this run.
    machine("LIS-00");
    messages.clear();
    EXPECT_EQ(push().odeslanych, 1);
    EXPECT_EQ(messages, QStringList{ids(1253)});
    EXPECT_EQ(records("LIS-00").size(), 1);
    EXPECT_EQ(localCount("m_InvHl"), 0);
}

// An unfinished inventory is not pushed; a push with nothing to go shows nothing.
TEST_P(InventoryPushOn, UnfinishedInventoryStays) {
    // Has neither DatumKonce nor KdoKon, unlike the one made by finishedInventory.
    const QVariant porInv =
        insertNumbered(*local, localDef("m_InvHl"), values({{"DatumInv", kStart}, {"KdoInv", "Jan Novák"}}));
    inventoryRow(porInv, "LIS-01", values({{"JeInv", true}, {"DatumInv", kMark}}));

    const VysledekInventury vysledek = push();

    EXPECT_EQ(vysledek.ukoncenych, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(localCount("m_InvRd"), 1);
    EXPECT_EQ(localCount("m_InvHl"), 1);
}

struct NumberCase {
    const char* name;
    QList<std::tuple<const char*, qint64, bool>> planLines; // machine, PC, skipped
    QList<std::pair<const char*, qint64>> records;          // machine, ProfPC
    qint64 expected;
};

const NumberCase kNumberCases[] = {
    {"NeitherPlanNorRecords", {}, {}, 1},
    {"PlanAboveRecords", {{"LIS-01", 7, false}}, {{"LIS-01", 5}}, 8},
    {"RecordsAbovePlan", {{"LIS-01", 7, false}}, {{"LIS-01", 12}}, 13},
    {"SkippedPlanLineDoesNotCount", {{"LIS-01", 7, false}, {"LIS-01", 20, true}}, {}, 8},
    {"OtherAssetsDoNotCount", {{"LIS-02", 30, false}}, {{"LIS-02", 40}}, 1},
};

class InventoryNumbering : public InventoryPush,
                           public ::testing::WithParamInterface<std::tuple<db::Engine, NumberCase>> {
protected:
    void SetUp() override { setUpOn(std::get<0>(GetParam())); }
};

// The work record's number is one above the asset's plan lines of the kind that are not skipped and its work
// records of the kind.
TEST_P(InventoryNumbering, TakesOneAboveTheAssetsPlanLinesAndRecords) {
    const NumberCase c = std::get<1>(GetParam());
    for (const auto& [stroj, pc, skipped] : c.planLines)
        db::insertRecord(*central, centralDef("Plan"),
                         values({{"EvidCisloStroje", stroj},
                                 {"Nazev", "Lis"},
                                 {"DruhUdrzby", "INV"},
                                 {"PC", pc},
                                 {"JeVynech", skipped}}));
    for (const auto& [stroj, profPC] : c.records)
        db::insertRecord(*central, centralDef("Udrzby"),
                         values({{"EvidCisloStroje", stroj},
                                 {"NazevStroje", "Lis"},
                                 {"DruhUdrzby", "INV"},
                                 {"ProfPC", profPC}}));
    inventoryRow(finishedInventory(), "LIS-01", values({{"JeInv", true}, {"DatumInv", kMark}}));

    EXPECT_EQ(push().odeslanych, 1) << messages.join(S("\n")).toStdString();

    const QList<QVariantMap> written = records();
    ASSERT_FALSE(written.isEmpty());
    // The records put in by the case are in the list too. With plan 7 and record 12 it holds 12
    // and 13, and the sorting puts the new one last.
    EXPECT_EQ(written.last().value(S("ProfPC")).toLongLong(), c.expected);
    EXPECT_EQ(written.last().value(S("CisPracPri")).toString(), S("LIS-01/INV/%1").arg(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, InventoryNumbering,
                         ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                                            ::testing::ValuesIn(kNumberCases)),
                         [](const auto& info) {
                             return test::engineName(::testing::TestParamInfo<db::Engine>(
                                        std::get<0>(info.param), info.index)) +
                                    "_" + std::get<1>(info.param).name;
                         });

// The run's step of the inventory-only installation: its line with the number of finished inventories, marked
// when a row stayed, no success box, and the inventory tables announced for the screens' counts.
TEST_P(InventoryPushOn, RunStepLogsTheFinishedInventories) {
    // The step is given no callback for messages, so what it shows arrives as message boxes, which
    // are caught here.
    test::ScriptedMessageBoxes boxes;
    test::RecordedLog log;
    const QVariant porInv = finishedInventory();
    inventoryRow(porInv, "LIS-01", values({{"JeInv", true}, {"DatumInv", kMark}}));
    inventoryRow(finishedInventory(), "LIS-02", values({{"JeInv", false}}));
    // Builds the upload steps anew and runs only the one for inventories. The last member of the
    // context notes which tables the step announces as changed.
    const auto run = [&] {
        SynchSteps steps;
        addUploadSteps(steps);
        SynchContext ctx{*local,     *central, log,
                         prihlaseni, false,    [&log](const QString& table) { log.replaced << table; }};
        (*steps.find(SynchKrok::Inventura))(ctx);
    };

    run();

    EXPECT_EQ(log.lines, QStringList{S("Inventura (2)")});
    EXPECT_EQ(log.replaced, (QStringList{S("m_InvHl"), S("m_InvRd")}));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(localCount("m_InvHl"), 0);

    // LIS-09 has no machine in the central database, so this run has to fail for its row.
    inventoryRow(finishedInventory(), "LIS-09", values({{"JeInv", true}, {"DatumInv", kMark}}));
    log.lines.clear();
    run();
    EXPECT_EQ(log.lines, QStringList{S("Inventura (error :") + ids(1000) + S(" LIS-09)")});
    // The boxes of both runs are counted together, so one box means that the first run showed
    // none.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, S("KivoVTX"));
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(ids(1250))) << boxes.shown()[0].text.toStdString();
}

VTX_INSTANTIATE_FOR_ENGINES(InventoryPushOn);

// On the embedded default both databases are one file behind one connection: every row goes all the same.
TEST_F(InventoryPush, RowsGoWhenBothDatabasesShareTheFile) {
    // This fixture has no engine parameter, so the test does the set-up itself.
    setUpOn(db::Engine::Sqlite, true);
    const QVariant porInv = finishedInventory();
    inventoryRow(porInv, "LIS-01", values({{"JeInv", true}, {"DatumInv", kMark}}));
    inventoryRow(porInv, "LIS-02", values({{"JeInv", false}}));

    EXPECT_EQ(push().odeslanych, 2) << messages.join(S("\n")).toStdString();

    EXPECT_EQ(records("LIS-01").size(), 1);
    EXPECT_EQ(records("LIS-02").size(), 1);
    EXPECT_TRUE(machineRow("LIS-02").value(S("JeStop")).toBool());
    EXPECT_EQ(localCount("m_InvRd"), 0);
    EXPECT_EQ(localCount("m_InvHl"), 0);
}

// Pushes broken off at each point of the two commits, on the PostgreSQL central database: after the next push
// every asset has exactly one work record and the working copy holds nothing of the inventory.
class InventoryCommitGap : public InventoryPush, public ::testing::WithParamInterface<test::Gap> {
protected:
    // The gaps are installed through the central connection, so setUpOn has to come first.
    void SetUp() override {
        setUpOn(db::Engine::Postgres);
        test::installCommitGaps(*central);
    }
};

TEST_P(InventoryCommitGap, NextPushLeavesOneWorkRecordPerRow) {
    const QVariant porInv = finishedInventory();
    inventoryRow(porInv, "LIS-01", values({{"JeInv", true}, {"DatumInv", kMark}}));
    inventoryRow(porInv, "LIS-02", values({{"JeInv", false}}));

    // The two connection pointers are handed over themselves, not the databases behind them,
    // because restart replaces both connections. The second function given is that restart.
    test::breakOffPush(
        GetParam(), local, central, S("m_InvRd"), 0,
        [this] {
            try {
                push();
            } catch (const std::exception&) {
                // a lost link raises after its message
            }
        },
        [this] { restart(); });
    // A kill between the commits ends the first try after its first row's central commit.
    const std::map<test::Gap, qsizetype> committedFirst{{test::Gap::BeforeCentralCommit, 0},
                                                        {test::Gap::LinkDropsInCommit, 0},
                                                        {test::Gap::BetweenCommits, 2},
                                                        {test::Gap::KilledBetweenCommits, 1}};
    // What had been committed centrally differs by gap, 0, 0, 2 or 1 records, yet the working copy
    // still holds both rows in each case. This fixes the order: a row is removed locally only
    // after its central commit, so a break can leave a row to be repeated but cannot lose one.
    EXPECT_EQ(rows(*central, centralDef("Udrzby")).size(), committedFirst.at(GetParam()));
    EXPECT_EQ(localCount("m_InvRd"), 2);

    messages.clear();
    EXPECT_EQ(push().odeslanych, 2) << messages.join(S("\n")).toStdString();

    for (const char* stroj : {"LIS-01", "LIS-02"}) {
        const QList<QVariantMap> written = records(stroj);
        ASSERT_EQ(written.size(), 1) << stroj;
        // A repeat that did not recognise its earlier record would have written another one with
        // number 2.
        EXPECT_EQ(written[0].value(S("ProfPC")).toLongLong(), 1) << stroj;
    }
    // One key for each of the two rows: the second push adds none for a row whose key was
    // committed in the first.
    EXPECT_EQ(rows(*central, centralDef("PushKeys")).size(), 2);
    EXPECT_TRUE(machineRow("LIS-02").value(S("JeStop")).toBool());
    EXPECT_EQ(localCount("m_InvRd"), 0);
    EXPECT_EQ(localCount("m_InvHl"), 0);
}

INSTANTIATE_TEST_SUITE_P(Matrix, InventoryCommitGap,
                         ::testing::Values(test::Gap::BeforeCentralCommit, test::Gap::LinkDropsInCommit,
                                           test::Gap::BetweenCommits, test::Gap::KilledBetweenCommits),
                         [](const auto& info) { return std::string(test::gapName(info.param)); });

// What the other terminal pushes for the same asset under the same kind.
enum class OtherPush { Inventory, Repair };

class InventoryConcurrentPush : public InventoryPush, public ::testing::WithParamInterface<OtherPush> {
protected:
    // PostgreSQL only: the test slows the commit down with a plpgsql trigger and pg_sleep.
    void SetUp() override { setUpOn(db::Engine::Postgres); }

    // The other terminal's working copy holds its row; the key of the repair, empty for an inventory.
    QString saveOther(test::ScratchDatabase& copy) {
        std::unique_ptr<db::Database> other = copy.connect();
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*other, t);
        // The row helpers write to the member local, so the other copy takes its place while they
        // run. The swap below has to undo this, or the parent would push the other terminal's row.
        std::swap(other, local);
        QString key;
        if (GetParam() == OtherPush::Inventory) {
            inventoryRow(finishedInventory(), "LIS-01", values({{"JeInv", true}, {"DatumInv", kMark}}));
        } else {
            const qint64 profPC = insertNumbered(*local, localDef("m_Udrzby"),
                                                 values({{"EvidCisloStroje", "LIS-01"},
                                                         {"NazevStroje", "Lis"},
                                                         {"DruhUdrzby", "INV"},
                                                         {"TypUdr", "Oprava"},
                                                         {"Datum", at(12, 17, 0, 0)},
                                                         {"Zacatek", QTime(8, 0)},
                                                         {"DatKonec", at(12, 17, 0, 0)},
                                                         {"Konec", QTime(9, 0)},
                                                         {"JeNP", false},
                                                         {"Poznamka", "Oprava"}}))
                                      .toLongLong();
            // The key is made from the machine, the kind and the number the repair got in the
            // other copy; SynchOprava is later given it to choose the repair to push.
            key = klicPrace(*local, S("LIS-01"), S("INV"), profPC);
        }
        // Puts the fixture's own connection back. The one to the other copy is closed on return,
        // so the child opens its own later.
        std::swap(other, local);
        return key;
    }

    // Runs in the child process, where texts collected in messages would not reach the parent.
    // They are dropped and the outcome is reduced to one bool for the exit code.
    bool pushOther(db::Database& ownLocal, db::Database& ownCentral, const QString& key) {
        if (GetParam() == OtherPush::Inventory)
            return SynchInventury(ownLocal, ownCentral, prihlaseni, false,
                                  [](core::MessageIcon, const QString&) {})
                       .odeslanych == 1;
        return SynchOprava(ownLocal, ownCentral, prihlaseni, key).has_value();
    }
};

// Two terminals (this process and a child with connections of its own) push for the same asset under the same
// kind at once: a row of an inventory against a row of an inventory or a repair. Each work record holds the
// machine's lock for half a second before it commits; the second push waits for the first and takes the next
// number.
TEST_P(InventoryConcurrentPush, TwoTerminalsPushingOneAssetTakeTwoNumbers) {
    for (const char* t : {"Hlaseni", "Param", "UdrzbyMat", "UdrzbyProfs", "UdrzbyPrac", "DokProvUdr",
                          "StrojeProf", "CisProstoj", "Pracovnici", "StrSledPro"})
        db::createTable(*central, centralDef(t));
    db::insertRecord(*central, centralDef("Param"), values({{"AutoVydej", false}}));
    // The trigger sleeps inside the transaction that inserted the record, so the record is written
    // but not yet visible to others for that time. Without the pause one push could be over before
    // the other starts, and the test would pass without the two ever meeting. PostgreSQL ignores
    // the return value of an AFTER row trigger, hence NULL.
    central->exec(S(R"(CREATE FUNCTION "slow_commit"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
                    R"(PERFORM pg_sleep(0.5); RETURN NULL; END $$)"));
    central->exec(S(R"(CREATE TRIGGER "slow_commit" AFTER INSERT ON "Udrzby" FOR EACH ROW )"
                    R"(EXECUTE FUNCTION "slow_commit"())"));
    test::ScratchDatabase otherCopy{db::Engine::Sqlite};
    const QString otherKey = saveOther(otherCopy);
    inventoryRow(finishedInventory(), "LIS-01", values({{"JeInv", false}}));

    // The child writes one byte once both its connections are open and the parent waits for it, so
    // connecting does not use up the time in which the pushes should overlap.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child must not use the connections it inherits, since a database connection cannot be
    // shared between processes. The data it pushes was saved before the fork.
    const pid_t other = fork();
    if (other == 0) {
        // Stays 1 unless the push succeeds, so an exception or a failed write also reaches the
        // parent as a failure.
        int code = 1;
        try {
            std::unique_ptr<db::Database> ownLocal = otherCopy.connect();
            std::unique_ptr<db::Database> ownCentral = centralDb->connect();
            const char go = 1;
            if (write(ready[1], &go, 1) == 1 && pushOther(*ownLocal, *ownCentral, otherKey))
                code = 0;
        } catch (...) {
        }
        // Ends the child at once, without running the destructors of the fixture or the exit
        // handlers. A normal return would go on with the tests in the child and tear down
        // databases the parent is still using.
        _exit(code);
    }
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    const VysledekInventury vysledek = push(false);
    int status = 0;
    // Waits for the child before the records are read, so that its commit is included, and before
    // the assertions, so that the child is collected even when one of them fails.
    waitpid(other, &status, 0);
    close(ready[0]);
    close(ready[1]);

    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(vysledek.odeslanych, 1) << messages.join(S("\n")).toStdString();
    QList<qint64> numbers;
    for (const QVariantMap& u : records())
        numbers << u.value(S("ProfPC")).toLongLong();
    // Either terminal may come first, so only the numbers are compared. The first takes 1; the
    // second has to see that record before it counts and takes 2. Had both counted at the same
    // time, the list would be 1 and 1.
    EXPECT_EQ(numbers, (QList<qint64>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Pushes, InventoryConcurrentPush,
                         ::testing::Values(OtherPush::Inventory, OtherPush::Repair), [](const auto& info) {
                             return std::string(info.param == OtherPush::Inventory ? "Inventory" : "Repair");
                         });
