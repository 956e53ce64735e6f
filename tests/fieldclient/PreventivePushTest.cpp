/*
 * Checks how a performed preventive work is booked in the central database: the maintenance
 * record, the machine's last maintenance, the grade series and the plan lines. SetUp() seeds one
 * machine, zaznam() builds a local record, and push() passes it to zapsatProvedenouPrevenci()
 * inside a central transaction. That function calls back into zapisPrace(), which inserts the
 * Udrzby row and returns it for the rest of the bookkeeping. The tests then read the tables back
 * and compare ZpravaSynch, which carries the reason of a failure.
 */
#include "vtx/fieldclient/PreventivePush.h"

#include "BookkeepingFixture.h"
#include "vtx/fieldclient/CentralPush.h"
#include "vtx/platform/Error.h"

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// L1 has the ungraded kind W (lines 12 and 13) and grade series 1 of S1, S2 (lines 3 and 4).
class PreventivePush : public test::BookkeepingTest {
protected:
    // Tells a refusal before the callback (0) from a failure after the record was already inserted
    // (1).
    int writes = 0;

    void SetUp() override {
        // Must come first, since the helpers below write through what the base fixture sets up.
        BookkeepingTest::SetUp();
        druh("W", "KAL", "Nestupnovita", 30);
        druh("S2", "KAL", "Stupnovita", 60);
        insert("StrojeProf", values({{"EvidCislostroje", S("L1")},
                                     {"IDstupneU", S("W")},
                                     {"TypUdr", S("Nestupnovita")},
                                     {"Interval", 30},
                                     {"PoslPC", 11},
                                     {"PoslUdrzba", at(4, 1)}}));
        insert(
            "StrojeRadyStup",
            values(
                {{"EvidCislo", S("L1")}, {"Rada", 1}, {"NazevUdrzba1", S("S1")}, {"NazevUdrzba2", S("S2")}}));
        radekPlanu("L1", "W", 12, QDate(2026, 5, 1));
        radekPlanu("L1", "W", 13, QDate(2026, 6, 1));
        const QVariantMap series = values({{"TypUdr", S("Stupnovita")}, {"RadaStup", 1}});
        radekPlanu("L1", "S2", 3, QDate(2026, 5, 2), series);
        radekPlanu("L1", "S1", 4, QDate(2026, 7, 2), series);
    }

    // The local record of a preventive work fulfilling a plan line.
    static QVariantMap zaznam(const char* druh, int planLine, const QVariantMap& more = {}) {
        // MotoHodiny carries the number of the plan line here, not running hours; zapisPrace()
        // copies it to ProfPC.
        QVariantMap row = values({{"EvidCisloStroje", S("L1")},
                                  {"NazevStroje", S("Lis")},
                                  {"DruhUdrzby", S(druh)},
                                  {"MotoHodiny", planLine},
                                  {"Datum", at(5, 3)},
                                  {"DatumPlan", at(5, 1)},
                                  {"RidU", S("KAL")},
                                  {"Stupen", 0}});
        // Keys in more replace the defaults above, which is how a test sets another machine or a
        // grade.
        row.insert(more);
        return row;
    }

    // The work push's shared writes, as far as the bookkeeping reads them: the record under its plan line's
    // number.
    QVariantMap zapisPrace(const QVariantMap& zaznam, const QVariantMap& druh) {
        ++writes;
        // Machine, date and grade come from the local record; type, interval and RidU come from
        // the kind handed in by the bookkeeping. DatumPlan, IntervalReal and RadaStup are left out
        // on purpose of the tests: when they appear in Udrzby, the bookkeeping has written them.
        QVariantMap row;
        for (const char* field : {"EvidCisloStroje", "NazevStroje", "Datum", "Stupen", "StavDg"})
            row.insert(S(field), zaznam.value(S(field)));
        for (const char* field : {"TypUdr", "Interval", "RidU"})
            row.insert(S(field), druh.value(S(field)));
        row.insert(S("DruhUdrzby"), druh.value(S("Nazev")));
        row.insert(S("ProfPC"), zaznam.value(S("MotoHodiny")));
        insert("Udrzby", row);
        // Read back from the table, so the bookkeeping gets the row as stored, including columns
        // not set here.
        return rows("Udrzby", fieldclient::equals(S("ProfPC")), {row.value(S("ProfPC"))}).value(0);
    }

    // The push's central transaction: committed on true, rolled back on false.
    bool push(const QVariantMap& record, const std::function<void()>& fail = {}) {
        central().startTransaction();
        // Failures have to come back as false: an exception escaping this call would skip both
        // commit and rollback.
        const bool ok = zapsatProvedenouPrevenci(central(), record, [&](const QVariantMap& druh) {
            const QVariantMap row = zapisPrace(record, druh);
            // Runs after the insert, so the rollback has a written record to remove.
            if (fail)
                fail();
            return row;
        });
        if (ok)
            central().commit();
        else
            central().rollback();
        return ok;
    }

    QStringList plan() {
        QStringList out;
        for (const QVariantMap& row : rows("Plan", {}, {}, {S("DruhUdrzby"), S("PC")}))
            out << row.value(S("DruhUdrzby")).toString() + S("/") + row.value(S("PC")).toString() +
                       (row.value(S("JeKzapisu")).toBool() ? S("*") : QString());
        return out;
    }
    // Counts by line number alone, without machine or kind, so numbers must stay unique across the
    // seeded plan.
    int details(int profPC) {
        int n = 0;
        for (const char* t : {"PlanProfs", "PlanPrac", "PlanMat"})
            n += rows(t, fieldclient::equals(S("ProfPC")), {profPC}).size();
        return n;
    }
};

TEST_P(PreventivePush, UngradedRecordKeepsItsPlanningAndMarksTheNextLine) {
    ASSERT_TRUE(push(zaznam("W", 12, values({{"RadaStup", 0}})))) << ZpravaSynch.toStdString();

    const QVariantMap u = rows("Udrzby").value(0);
    EXPECT_EQ(u.value(S("ProfPC")).toInt(), 12);
    EXPECT_EQ(u.value(S("DatumPlan")).toDateTime(), at(5, 1));
    // From 1 April to 3 May is 32 days: the real interval runs to the date of the work, not to the
    // planned 1 May.
    EXPECT_EQ(u.value(S("IntervalReal")).toInt(), 32);
    const QVariantMap prof = rows("StrojeProf").value(0);
    EXPECT_EQ(prof.value(S("PoslPC")).toInt(), 12);
    EXPECT_EQ(prof.value(S("PoslUdrzba")).toDateTime(), at(5, 3));
    EXPECT_EQ(plan(), (QStringList{S("S1/4"), S("S2/3*"), S("W/13*")}));
    EXPECT_EQ(details(12), 0);
    EXPECT_TRUE(ZpravaSynch.isEmpty());
}

TEST_P(PreventivePush, GradedRecordCountsItsSeries) {
    ASSERT_TRUE(push(zaznam("S2", 3, values({{"Stupen", 2}, {"RadaStup", 1}}))));

    const QVariantMap rada = rows("StrojeRadyStup").value(0);
    // Work of grade 2 raises the counter of grade 1 as well, so both stand at 1.
    EXPECT_EQ(rada.value(S("PCUdrzba1")).toInt(), 1);
    EXPECT_EQ(rada.value(S("PCUdrzba2")).toInt(), 1);
    EXPECT_EQ(rada.value(S("DatumUdrzba2")).toDateTime(), at(5, 3));
    EXPECT_EQ(rows("Udrzby").value(0).value(S("RadaStup")).toInt(), 1);
    EXPECT_EQ(plan(), (QStringList{S("S1/4*"), S("W/12*"), S("W/13")}));
    EXPECT_EQ(details(3), 0);
}

// An ungraded kind the machine does not have: the bookkeeping deletes the line, and the push does not
// delete it again.
TEST_P(PreventivePush, LineDeletedByTheBookkeepingGoesOnce) {
    druh("V", "KAL", "Nestupnovita", 30);
    radekPlanu("L1", "V", 7, QDate(2026, 5, 1));
    ASSERT_TRUE(push(zaznam("V", 7)));
    EXPECT_FALSE(plan().contains(S("V/7")));
    EXPECT_EQ(details(7), 0);
    // The record itself stays, although its plan line is gone.
    EXPECT_EQ(rows("Udrzby").size(), 1);
}

// Every failure leaves the central database as it was, with its reason for the caller.
TEST_P(PreventivePush, FailuresWriteNothingCentral) {
    update("Plan", values({{"JeVynech", true}}), fieldclient::equals(S("PC")), {13});
    struct Case {
        const char* name;
        QVariantMap record;
        std::function<void()> fail;
        QString message;
        int writes;
    };
    // Precedes the text of an Error thrown during the writes; the refusals below come without it.
    const QString chyba = S("Chyba zápisu prevence \n\r");
    // The first three cases stop before the callback. The missing series 5 is noticed only after
    // the record was inserted, so that case also depends on the rollback.
    for (const Case& c : {Case{"machine",
                               zaznam("W", 12, values({{"EvidCisloStroje", S("L9")}})),
                               {},
                               S("Nenašel se stroj!"),
                               0},
                          Case{"plan line", zaznam("W", 14), {}, S("Nenašla se věta v plánu!"), 0},
                          Case{"skipped line", zaznam("W", 13), {}, S("Nenašla se věta v plánu!"), 0},
                          Case{"series",
                               zaznam("S2", 3, values({{"Stupen", 2}, {"RadaStup", 5}})),
                               {},
                               S("Řada další stup.údržby nenalezena!"),
                               1},
                          Case{"writes", zaznam("W", 12), [] { throw Error(ErrorCode::Sql, S("disk full")); },
                               chyba + S("disk full"), 1}}) {
        SCOPED_TRACE(c.name);
        writes = 0;
        EXPECT_FALSE(push(c.record, c.fail));
        EXPECT_EQ(ZpravaSynch, c.message);
        EXPECT_EQ(writes, c.writes);
        EXPECT_TRUE(rows("Udrzby").isEmpty());
        // No stars: marks set before the failure must be rolled back too.
        EXPECT_EQ(plan(), (QStringList{S("S1/4"), S("S2/3"), S("W/12"), S("W/13")}));
        EXPECT_EQ(rows("StrojeProf").value(0).value(S("PoslPC")).toInt(), 11);
    }
    // Added after the loop, because the extra line would break the plan comparison there. The line
    // is found but its kind is not, which must stop the push before the callback.
    insert(
        "Plan",
        values({{"EvidCisloStroje", S("L1")}, {"Nazev", S("Lis")}, {"DruhUdrzby", S("NEZNAMY")}, {"PC", 1}}));
    writes = 0;
    EXPECT_FALSE(push(zaznam("NEZNAMY", 1)));
    EXPECT_TRUE(ZpravaSynch.contains(S("NEZNAMY")));
    EXPECT_EQ(writes, 0) << "a kind missing centrally writes no record";
}

// Runs each TEST_P above once per database engine; without it they would have no parameters to run
// with.
VTX_INSTANTIATE_FOR_ENGINES(PreventivePush);

} // namespace
