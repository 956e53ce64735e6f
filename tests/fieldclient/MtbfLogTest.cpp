/*
 * Checks how ZapisMTBF turns the downtime of a repair record into rows of StrSledPro, split by
 * calendar day. oprava() makes the record, zapis() logs it within a transaction on central(), and
 * log() reads the table back as short texts to compare. SetUp adds one kind of downtime that is a
 * breakdown and one that is not, which decides whether anything is logged. The tests run once per
 * database engine, and the failure test builds its trigger in the dialect of the engine at hand.
 */
#include "vtx/fieldclient/MtbfLog.h"

#include "BookkeepingFixture.h"

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

class MtbfLog : public test::BookkeepingTest {
protected:
    // The base fixture goes first, as the inserts need the database it sets up.
    void SetUp() override {
        BookkeepingTest::SetUp();
        // JePorucha decides: downtimes of kind POR are logged, those of kind SEŘ are not.
        insert("CisProstoj", values({{"Typ", S("POR")}, {"Nazev", S("Porucha")}, {"JePorucha", true}}));
        insert("CisProstoj", values({{"Typ", S("SEŘ")}, {"Nazev", S("Seřízení")}, {"JePorucha", false}}));
    }
    // A repair of L1 with a downtime of the kind from start to end.
    QVariantMap oprava(int profPC, const QDateTime& od, const QDateTime& konec, const char* typ = "POR") {
        // The record goes into Udrzby as well as being returned, which is why the last test calls
        // this inside its transaction. Date and time are stored apart, the date at midnight.
        // Prostoj is in hours: from 1 March 22:00 to 3 March 6:00 it is 115200 s / 3600 = 32.0.
        return udrzba("OPR", profPC,
                      values({{"TypUdr", S("Oprava")},
                              {"TypProstoje", S(typ)},
                              {"DatZacatekP", QDateTime(od.date(), QTime(0, 0))},
                              {"ZacatekP", od.time()},
                              {"DatKonecP", QDateTime(konec.date(), QTime(0, 0))},
                              {"KonecP", konec.time()},
                              {"Prostoj", double(od.secsTo(konec)) / 3600.0},
                              {"PorHlas", 31}}));
    }
    bool zapis(const QVariantMap& udrzba, QString* error = nullptr) {
        // ZapisMTBF works inside a transaction that its caller opens and ends. The commit follows
        // even when it returns false, so it has to take back its own rows itself.
        central().startTransaction();
        const bool ok = ZapisMTBF(central(), udrzba, error);
        central().commit();
        return ok;
    }
    // "day start-end length" of the log's rows in order.
    QStringList log() {
        QStringList out;
        // Sorted by machine, day and start, so the rows of a downtime over several days come out
        // in time order whatever order the database would return.
        for (const QVariantMap& row :
             rows("StrSledPro", {}, {}, {S("EvidCisStroje"), S("VyrDat"), S("CasProstOd")}))
            out << QStringLiteral("%1 %2-%3 %4")
                       .arg(row.value(S("VyrDat")).toDate().toString(S("d.M.")),
                            row.value(S("CasProstOd")).toTime().toString(S("H:mm:ss")),
                            row.value(S("CasProstDo")).toTime().toString(S("H:mm:ss")),
                            row.value(S("DelkaProstoje")).toTime().toString(S("H:mm:ss")));
        return out;
    }
};

// One row per calendar day; a downtime ending at midnight writes none for the day it ends on.
TEST_P(MtbfLog, OneRowPerDay) {
    struct Case {
        QDateTime od;
        QDateTime konec;
        QStringList rows;
    };
    int profPC = 0;
    // A day that runs on to the next is closed at 23:59:59, so 22:00 to midnight counts 1:59:59
    // and a full day 23:59:59. The last case ends on 10 May at 0:00 and gives only the row of 9
    // May.
    for (const Case& c : {Case{at(3, 1, 22),
                               at(3, 3, 6),
                               {S("1.3. 22:00:00-23:59:59 1:59:59"), S("2.3. 0:00:00-23:59:59 23:59:59"),
                                S("3.3. 0:00:00-6:00:00 6:00:00")}},
                          Case{at(4, 7, 8, 15), at(4, 7, 9, 45), {S("7.4. 8:15:00-9:45:00 1:30:00")}},
                          Case{at(5, 9, 22), at(5, 10, 0), {S("9.5. 22:00:00-23:59:59 1:59:59")}}}) {
        // The increment happens in the trace argument, so the record made below already has the
        // new number.
        SCOPED_TRACE(++profPC);
        // log() reads the whole table, so rows of the previous case would spoil the comparison.
        fieldclient::deleteRows(central(), table("StrSledPro"), {}, {});
        EXPECT_TRUE(zapis(oprava(profPC, c.od, c.konec)));
        EXPECT_EQ(log(), c.rows);
    }
    // The log holds only the last case here, hence ProfPC 3. If it were empty, value(0) would give
    // an empty map and the checks would fail without a crash.
    const QVariantMap row = rows("StrSledPro").value(0);
    EXPECT_EQ(row.value(S("EvidCisStroje")).toString(), S("L1"));
    EXPECT_EQ(row.value(S("TypProstoje")).toString(), S("POR"));
    EXPECT_EQ(row.value(S("JePorucha")), QVariant(true));
    EXPECT_EQ(row.value(S("IDprof")).toString(), S("OPR"));
    EXPECT_EQ(row.value(S("ProfPC")).toInt(), 3);
    EXPECT_EQ(row.value(S("PorHlas")).toInt(), 31);
}

// A day whose start the log already holds is not written again; a downtime of a kind that is no
// breakdown is not logged, whatever the screen showed last.
TEST_P(MtbfLog, SameStartOrNoBreakdownWritesNothing) {
    EXPECT_TRUE(zapis(oprava(1, at(4, 7, 8, 15), at(4, 7, 9, 45))));
    // True means that no error occurred, not that a row was written: the second repair has the
    // same start, 8:15, and its later end of 10:00 does not replace 9:45.
    EXPECT_TRUE(zapis(oprava(2, at(4, 7, 8, 15), at(4, 7, 10, 0))));
    EXPECT_TRUE(zapis(oprava(3, at(4, 8, 8, 15), at(4, 8, 9, 0), "SEŘ")));
    EXPECT_EQ(log(), QStringList{S("7.4. 8:15:00-9:45:00 1:30:00")});
}

// An error on the second day leaves no row at all, and the push's transaction goes on to commit.
TEST_P(MtbfLog, AnErrorOnTheSecondDayWritesNoneAndKeepsThePush) {
    // The trigger lets the insert for 1 March through and fails the one for 2 March, so a row is
    // already written when the error comes. PostgreSQL needs a function for the trigger to call,
    // SQLite takes the body inline.
    if (GetParam() == db::Engine::Sqlite)
        central().exec(S("CREATE TRIGGER \"fail_second_day\" BEFORE INSERT ON \"StrSledPro\" "
                         "WHEN NEW.\"VyrDat\" = '2026-03-02' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    else {
        central().exec(S("CREATE FUNCTION fail_second_day() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                         "IF NEW.\"VyrDat\" = DATE '2026-03-02' THEN RAISE EXCEPTION 'disk full'; END IF; "
                         "RETURN NEW; END $$"));
        central().exec(S("CREATE TRIGGER fail_second_day BEFORE INSERT ON \"StrSledPro\" "
                         "FOR EACH ROW EXECUTE FUNCTION fail_second_day()"));
    }
    central().startTransaction();
    const QVariantMap u = oprava(1, at(3, 1, 22), at(3, 3, 6));
    QString error;
    EXPECT_FALSE(ZapisMTBF(central(), u, &error));
    EXPECT_TRUE(error.contains(S("disk full"))) << error.toStdString();
    // PostgreSQL refuses every further statement in a transaction after an error until it is
    // rolled back, at least to a savepoint. This update and the commit therefore work only if
    // ZapisMTBF has undone its own part and nothing more.
    update("Stroje", values({{"JeStop", false}}));
    central().commit();

    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(rows("Udrzby").size(), 1) << "the record written in the same transaction stays";
}

// The TEST_P bodies run only for the engines instantiated here; GetParam() returns the current
// one.
VTX_INSTANTIATE_FOR_ENGINES(MtbfLog);

} // namespace
