/*
 * Checks what recording a maintenance leaves in the central database: dates, counts, readings,
 * planned counts, the real interval and removed plan lines. A test registers kinds with druh(),
 * sets up the rows as they stood before, passes a record from udrzba() to zapsat() and reads the
 * tables back. Where the result lands depends on the kind: graded kinds go to numbered slots of
 * the machine or of a series, ungraded ones to a StrojeProf row. The whole set runs for each
 * database engine.
 */
#include "vtx/fieldclient/MaintenanceBookkeeping.h"

#include "BookkeepingFixture.h"
#include "vtx/translations/MessageTable.h"

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

class Bookkeeping : public test::BookkeepingTest {
protected:
    // Commits whatever the outcome, even Chyba, so later reads see exactly what the call wrote.
    EvidenceUdrzby zapsat(const QVariantMap& udrzba) {
        central().startTransaction();
        const EvidenceUdrzby result = zapsatEvidenciUdrzby(central(), udrzba);
        central().commit();
        return result;
    }
    // Gives the first row of the kind. Without one, QList::value() returns an empty map, so a
    // missing row shows up as null fields and not as a crash.
    QVariantMap strojeProf(const char* druh) {
        return rows("StrojeProf", fieldclient::equals(S("IDstupneU")), {S(druh)}).value(0);
    }
};

// Performing a diagnostic grade counts as performing the lower ones: their slots take the date, the
// count and the reading; only the grade's own planned count goes down, never below 0.
TEST_P(Bookkeeping, DiagnosticGradeUpdatesItsSlotAndTheLowerOnes) {
    struct Case {
        const char* druh;
        int stupen;
        QList<int> pocPlaBefore;
        QList<int> poslPC;
        QList<int> pocPla;
    };
    druh("D1", "DG", "Stupnovita", 0);
    druh("D3", "DG", "Stupnovita", 0);
    int profPC = 20;
    // D3 raises the three counts from 4, 5, 6 to 5, 6, 7 but lowers only PocPla3, from 1 to 0. D1
    // raises slot 1 alone and lowers PocPla1 from 2 to 1. The last round starts with PocPla3 at 0
    // and must keep it there.
    for (const Case& c :
         {Case{"D3", 3, {2, 2, 1}, {5, 6, 7}, {2, 2, 0}}, Case{"D1", 1, {2, 2, 1}, {5, 5, 6}, {1, 2, 1}},
          Case{"D3", 3, {2, 2, 0}, {5, 6, 7}, {2, 2, 0}}}) {
        SCOPED_TRACE(profPC);
        // Each round puts the slots back, with empty dates, so an untouched slot can be told by
        // its null date. This test registers no kind D2, yet recording D3 has to update that slot
        // too.
        update("Stroje", values({{"UdrDg1", S("D1")},
                                 {"UdrDg2", S("D2")},
                                 {"UdrDg3", S("D3")},
                                 {"PoslPCdg1", 4},
                                 {"PoslPCdg2", 5},
                                 {"PoslPCdg3", 6},
                                 {"PocPla1", c.pocPlaBefore[0]},
                                 {"PocPla2", c.pocPlaBefore[1]},
                                 {"PocPla3", c.pocPlaBefore[2]},
                                 {"DatDg1", {}},
                                 {"DatDg2", {}},
                                 {"DatDg3", {}}}));
        const QVariantMap u =
            udrzba(c.druh, ++profPC, values({{"RidU", S("DG")}, {"Stupen", c.stupen}, {"StavDg", 512.0}}));

        EXPECT_EQ(zapsat(u).stav, EvidenceUdrzby::Zapsana);
        const QVariantMap s = stroj();
        for (int slot = 1; slot <= 3; ++slot) {
            SCOPED_TRACE(slot);
            const QString n = QString::number(slot);
            EXPECT_EQ(s.value(S("PoslPCdg") + n).toInt(), c.poslPC[slot - 1]);
            EXPECT_EQ(s.value(S("PocPla") + n).toInt(), c.pocPla[slot - 1]);
            const bool updated = slot <= c.stupen;
            EXPECT_EQ(s.value(S("DatDg") + n).toDateTime(), updated ? at(5, 3) : QDateTime());
            // PoslDg is not reset between rounds, so a slot above the grade may still hold 512
            // from the round before; only the updated slots can be checked.
            if (updated) {
                EXPECT_DOUBLE_EQ(s.value(S("PoslDg") + n).toDouble(), 512.0);
            }
        }
    }
}

// An ungraded diagnostic kind: the date, the count and (unless the kind is limited) the reading of its row;
// the planned count does not go below 0.
TEST_P(Bookkeeping, DiagnosticKindUpdatesItsMachineRow) {
    druh("DG-A", "DG", "Nestupnovita", 0);
    druh("DG-L", "DG", "Nestupnovita", 0, values({{"JeLimit", true}}));
    insert("StrojeProf", values({{"EvidCislostroje", S("L1")},
                                 {"IDstupneU", S("DG-A")},
                                 {"TypUdr", S("Nestupnovita")},
                                 {"PoslPC", 3},
                                 {"PocPlan", 1},
                                 {"PoslStavDg", 10.0},
                                 {"Zamek", true}}));
    insert("StrojeProf", values({{"EvidCislostroje", S("L1")},
                                 {"IDstupneU", S("DG-L")},
                                 {"TypUdr", S("Nestupnovita")},
                                 {"PoslPC", 8},
                                 {"PocPlan", 0},
                                 {"PoslStavDg", 10.0}}));
    // PocPlan goes from 1 to 0 for DG-A and stays at 0 for DG-L. The reading 300 replaces 10 only
    // for DG-A, as DG-L has JeLimit set.
    zapsat(udrzba("DG-A", 4, values({{"RidU", S("DG")}, {"StavDg", 300.0}})));
    zapsat(udrzba("DG-L", 9, values({{"RidU", S("DG")}, {"StavDg", 300.0}})));

    const QVariantMap a = strojeProf("DG-A");
    EXPECT_EQ(a.value(S("PoslUdrzba")).toDateTime(), at(5, 3));
    EXPECT_EQ(a.value(S("PoslPC")).toInt(), 4);
    EXPECT_EQ(a.value(S("PocPlan")).toInt(), 0);
    EXPECT_DOUBLE_EQ(a.value(S("PoslStavDg")).toDouble(), 300.0);
    EXPECT_EQ(a.value(S("Zamek")), QVariant(true)) << "the lock flag stays as it was";
    const QVariantMap l = strojeProf("DG-L");
    EXPECT_EQ(l.value(S("PoslPC")).toInt(), 9);
    EXPECT_EQ(l.value(S("PocPlan")).toInt(), 0);
    EXPECT_DOUBLE_EQ(l.value(S("PoslStavDg")).toDouble(), 10.0) << "a limited kind keeps its reading";
}

// Series 2 holds M1, M2, M3: recording M2 counts grades 1 and 2; grade 3 and other series stay; the real
// interval is the days since grade 2 was done last.
TEST_P(Bookkeeping, SeriesGradeCountsTheLowerGradesOfItsSeries) {
    druh("M2", "KAL", "Stupnovita", 30);
    // Both series start with the same values, so any change in series 1 means that the record
    // landed in the wrong row.
    for (int rada : {1, 2})
        insert("StrojeRadyStup", values({{"EvidCislo", S("L1")},
                                         {"Rada", rada},
                                         {"NazevUdrzba1", S("M1")},
                                         {"NazevUdrzba2", S("M2")},
                                         {"NazevUdrzba3", S("M3")},
                                         {"DatumUdrzba1", at(1, 10)},
                                         {"DatumUdrzba2", at(2, 1)},
                                         {"DatumUdrzba3", at(3, 1)},
                                         {"PCUdrzba1", 3},
                                         {"PCUdrzba2", 2},
                                         {"PCUdrzba3", 1}}));
    const EvidenceUdrzby result = zapsat(udrzba("M2", 14, values({{"Stupen", 2}, {"RadaStup", 2}})));

    EXPECT_EQ(result.stav, EvidenceUdrzby::Zapsana);
    // Sorted by Rada, so rady[1] is the recorded series 2 and rady[0] is series 1.
    const QList<QVariantMap> rady = rows("StrojeRadyStup", {}, {}, {S("Rada")});
    ASSERT_EQ(rady.size(), 2);
    const QVariantMap& r = rady[1];
    EXPECT_EQ(r.value(S("DatumUdrzba1")).toDateTime(), at(5, 3));
    EXPECT_EQ(r.value(S("DatumUdrzba2")).toDateTime(), at(5, 3));
    EXPECT_EQ(r.value(S("DatumUdrzba3")).toDateTime(), at(3, 1));
    EXPECT_EQ(r.value(S("PCUdrzba1")).toInt(), 4);
    EXPECT_EQ(r.value(S("PCUdrzba2")).toInt(), 3);
    EXPECT_EQ(r.value(S("PCUdrzba3")).toInt(), 1);
    EXPECT_EQ(rady[0].value(S("PCUdrzba2")).toInt(), 2) << "another series of the machine";
    EXPECT_EQ(rady[0].value(S("DatumUdrzba2")).toDateTime(), at(2, 1));
    // Counted from at(2, 1) to at(5, 3). The old date of grade 2 has to be read before the new one
    // replaces it, or the result would be 0.
    EXPECT_EQ(intervalReal("M2", 14).toInt(), 91);
    EXPECT_EQ(stroj().value(S("PCUdrzba1")).toInt(), 0) << "the machine's own grades are not the series'";
}

// Outside any series the machine row's grades count; a kind with fixed plan dates records the planned date,
// and a grade never done before leaves the real interval empty.
TEST_P(Bookkeeping, FixedDatesRecordThePlannedDateOnTheMachineGrades) {
    druh("F1", "KAL", "Stupnovita", 30, values({{"JeFixDatum", true}}));
    druh("F2", "KAL", "Stupnovita", 60);
    update("Stroje", values({{"NazevUdrzba1", S("F1")},
                             {"NazevUdrzba2", S("F2")},
                             {"PCUdrzba1", 2},
                             {"DatumUdrzba2", at(4, 1)}}));
    // F1 brings the count of grade 1 from 2 to 3, and F2, the higher grade, brings it to 4. F2
    // also overwrites the date F1 left in DatumUdrzba1, so the planned date can only be seen after
    // the third record below.
    zapsat(udrzba("F1", 5, values({{"Stupen", 1}, {"DatumPlan", at(4, 30)}})));
    zapsat(udrzba("F2", 6, values({{"Stupen", 2}, {"DatumPlan", at(4, 28)}})));

    const QVariantMap s = stroj();
    EXPECT_EQ(s.value(S("DatumUdrzba1")).toDateTime(), at(5, 3)) << "F2 counts grade 1 with its own date";
    EXPECT_EQ(s.value(S("DatumUdrzba2")).toDateTime(), at(5, 3));
    EXPECT_EQ(s.value(S("PCUdrzba1")).toInt(), 4);
    EXPECT_EQ(s.value(S("PCUdrzba2")).toInt(), 1);
    EXPECT_TRUE(intervalReal("F1", 5).isNull()) << "no previous date";
    EXPECT_EQ(intervalReal("F2", 6).toInt(), 32);

    update("Stroje", values({{"NazevUdrzba2", S("X")}}));
    // The machine row gets the planned at(4, 30), but the interval runs to the day of the work:
    // from at(5, 3) to at(5, 20) is 17 days.
    zapsat(udrzba("F1", 7, values({{"Stupen", 1}, {"DatumPlan", at(4, 30)}, {"Datum", at(5, 20)}})));
    EXPECT_EQ(stroj().value(S("DatumUdrzba1")).toDateTime(), at(4, 30)) << "the planned date, not the work's";
    EXPECT_EQ(intervalReal("F1", 7).toInt(), 17);
}

// An ungraded calendar kind: the date performed (the end of the downtime or of the work when the plan runs
// by them, else the record's date), the count, the real interval; the lock flag stays.
TEST_P(Bookkeeping, UngradedKindTakesTheDatePerformed) {
    struct Case {
        const char* name;
        bool planDleCIP;
        bool downtimeEnd;
        QVariant poslUdrzba;
        QDateTime expected;
        QVariant interval;
    };
    druh("W", "KAL", "Nestupnovita", 30);
    int pc = 11;
    // From at(4, 1) to at(5, 3) is 32 days. The second case expects 32 as well, though its work
    // ended on at(5, 4), so the interval is counted to the record's date and not to the date
    // written into PoslUdrzba.
    for (const Case& c : {Case{"downtime end", true, true, at(4, 1), at(5, 3, 14, 30), 32},
                          Case{"work end", true, false, at(4, 1), at(5, 4, 16, 0), 32},
                          Case{"record date", false, true, at(4, 1), at(5, 3), 32},
                          Case{"never before", false, false, QVariant(), at(5, 3), QVariant()}}) {
        SCOPED_TRACE(c.name);
        update("Param", values({{"JePlanDleCIP", c.planDleCIP}}));
        fieldclient::deleteRows(central(), table("StrojeProf"), {}, {});
        // The row says "w" and the record says "W", so the kind has to be matched without regard
        // to case.
        insert("StrojeProf", values({{"EvidCislostroje", S("L1")},
                                     {"IDstupneU", S("w")},
                                     {"TypUdr", S("Nestupnovita")},
                                     {"Interval", 30},
                                     {"PoslPC", pc},
                                     {"PoslUdrzba", c.poslUdrzba},
                                     {"PocPlan", 2},
                                     {"Zamek", true}}));
        // The end of the work is given in every round, also next to the end of the downtime, which
        // shows that the downtime wins when both are there. With JePlanDleCIP off, neither is
        // used.
        QVariantMap more = values({{"DatKonec", at(5, 4)}, {"Konec", QTime(16, 0)}});
        if (c.downtimeEnd)
            more.insert(values({{"DatKonecP", at(5, 3)}, {"KonecP", QTime(14, 30)}}));
        ++pc;
        EXPECT_EQ(zapsat(udrzba("W", pc, more)).stav, EvidenceUdrzby::Zapsana);

        const QVariantMap row = strojeProf("w");
        EXPECT_EQ(row.value(S("PoslUdrzba")).toDateTime(), c.expected);
        EXPECT_EQ(row.value(S("PoslPC")).toInt(), pc);
        // Unlike for a diagnostic kind, the planned count stays as it was.
        EXPECT_EQ(row.value(S("PocPlan")).toInt(), 2);
        EXPECT_EQ(row.value(S("Zamek")), QVariant(true));
        EXPECT_EQ(intervalReal("W", pc), c.interval);
    }
}

// A repair kind or a one-off kind keeps one row per record: the previous record's row goes, any older one
// stays; a graded kind's row is left alone.
TEST_P(Bookkeeping, RepairAndOneOffRowsOfThePreviousRecordGo) {
    struct Case {
        const char* druh;
        const char* ridU;
        const char* typUdr;
        int interval;
        QList<int> remaining;
    };
    // The record is number 12, so the row with PoslPC 11 is the previous one and goes, while 5
    // stays. JEDNOR is one-off by its interval of 0; the Oprava kinds lose the row despite their
    // interval of 30, under KAL and DG alike.
    for (const Case& c :
         {Case{"JEDNOR", "KAL", "Nestupnovita", 0, {5}}, Case{"OPR", "KAL", "Oprava", 30, {5}},
          Case{"OPR-DG", "DG", "Oprava", 30, {5}}, Case{"STUP", "KAL", "Stupnovita", 30, {5, 11}}}) {
        SCOPED_TRACE(c.druh);
        druh(c.druh, c.ridU, c.typUdr, c.interval);
        for (int poslPC : {5, 11})
            insert("StrojeProf", values({{"EvidCislostroje", S("L1")},
                                         {"IDstupneU", S(c.druh)},
                                         {"TypUdr", S(c.typUdr)},
                                         {"Interval", c.interval},
                                         {"PoslPC", poslPC}}));
        EXPECT_EQ(zapsat(udrzba(c.druh, 12, values({{"RidU", S(c.ridU)}}))).stav, EvidenceUdrzby::Zapsana);
        QList<int> remaining;
        // Filtered by kind, because rows left by the earlier rounds are still in the table.
        for (const QVariantMap& row :
             rows("StrojeProf", fieldclient::equals(S("IDstupneU")), {S(c.druh)}, {S("PoslPC")}))
            remaining << row.value(S("PoslPC")).toInt();
        EXPECT_EQ(remaining, c.remaining);
    }
}

// An ungraded kind the machine does not have: its plan line goes with its details, once.
TEST_P(Bookkeeping, KindMissingOnTheMachineDeletesItsPlanLine) {
    druh("W", "KAL", "Nestupnovita", 30);
    // Two lines of the same kind, of which only number 12, the recorded one, may go. No StrojeProf
    // row is added for W, and that is what makes the kind missing on the machine.
    radekPlanu("L1", "W", 12, QDate(2026, 5, 1));
    radekPlanu("L1", "W", 13, QDate(2026, 6, 1));
    insert("PlanPrac", values({{"IDstroje", S("L1")},
                               {"IDprof", S("W")},
                               {"ProfPC", 12},
                               {"KodProfs", S("ZAM")},
                               {"OsobniCislo", 8}}));

    EXPECT_EQ(zapsat(udrzba("W", 12)).stav, EvidenceUdrzby::PlanSmazan);

    QList<int> lines;
    for (const QVariantMap& row : rows("Plan"))
        lines << row.value(S("PC")).toInt();
    EXPECT_EQ(lines, QList<int>{13});
    for (const char* detail : {"PlanProfs", "PlanMat"})
        EXPECT_EQ(rows(detail).size(), 1) << detail;
    const QList<QVariantMap> workers = rows("PlanPrac", {}, {}, {S("ProfPC")});
    ASSERT_EQ(workers.size(), 2) << "the line's workers under its professions go";
    EXPECT_EQ(workers[0].value(S("KodProfs")).toString(), S("ZAM"));
    EXPECT_EQ(workers[1].value(S("ProfPC")).toInt(), 13);
}

TEST_P(Bookkeeping, FailsForAMissingSeriesOrKindAndNamesIt) {
    druh("M2", "KAL", "Stupnovita", 30);
    // The kind is registered but no row for series 3 exists, so it is the lookup of the series
    // that fails.
    const EvidenceUdrzby series = zapsat(udrzba("M2", 14, values({{"Stupen", 2}, {"RadaStup", 3}})));
    EXPECT_EQ(series.stav, EvidenceUdrzby::Chyba);
    EXPECT_EQ(series.zprava, S("Řada další stup.údržby nenalezena!"));

    // Here the kind itself was not registered, and the message has to carry its name so that a
    // reader can tell which one is meant.
    const EvidenceUdrzby kind = zapsat(udrzba("NEZNAMY", 1));
    EXPECT_EQ(kind.stav, EvidenceUdrzby::Chyba);
    EXPECT_TRUE(kind.zprava.contains(S("NEZNAMY"))) << kind.zprava.toStdString();
    // As zapsat() commits after a failure too, the empty interval shows that the failed call wrote
    // none, not that a rollback took it away.
    EXPECT_TRUE(intervalReal("M2", 14).isNull());
}

VTX_INSTANTIATE_FOR_ENGINES(Bookkeeping);

} // namespace
