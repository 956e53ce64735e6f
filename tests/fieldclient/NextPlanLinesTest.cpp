#include "BookkeepingFixture.h"
#include "vtx/fieldclient/PlanLines.h"

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

class NextPlanLines : public test::BookkeepingTest {
protected:
    // The plan after line 12 of the ungraded kind W was pushed: W is assigned to L1, L1 has grade series 1.
    void SetUp() override {
        BookkeepingTest::SetUp();
        insert("StrojeProf", values({{"EvidCislostroje", S("L1")},
                                     {"IDstupneU", S("W")},
                                     {"TypUdr", S("Nestupnovita")},
                                     {"Interval", 30}}));
        insert("StrojeProf",
               values({{"EvidCislostroje", S("L1")}, {"IDstupneU", S("OPR")}, {"TypUdr", S("Oprava")}}));
        insert("StrojeRadyStup", values({{"EvidCislo", S("L1")}, {"Rada", 1}}));
    }
    void line(const char* stroj, const char* druh, int pc, int month, int day, const QVariantMap& more = {}) {
        radekPlanu(stroj, druh, pc, QDate(2026, month, day), more);
    }
    // "machine/kind/number" of every marked line, in plan order.
    QStringList marked() {
        QStringList out;
        for (const QVariantMap& row : rows("Plan", fieldclient::equals(S("JeKzapisu")), {true},
                                           {S("EvidCisloStroje"), S("DruhUdrzby"), S("PC")}))
            out << row.value(S("EvidCisloStroje")).toString() + S("/") +
                       row.value(S("DruhUdrzby")).toString() + S("/") + row.value(S("PC")).toString();
        return out;
    }
    void uprav() {
        central().startTransaction();
        UpravStupnovitouUdrzbu(central(), S("L1"));
        central().commit();
    }
};

// The first line in date order of each ungraded kind, of the graded lines outside a series and of each
// series; marks already set stay, other machines and repair kinds are left alone.
TEST_P(NextPlanLines, MarksTheFirstLineOfEachKindGradeAndSeries) {
    line("L1", "W", 14, 7, 1);
    line("L1", "W", 13, 6, 1);
    const QVariantMap graded = values({{"TypUdr", S("Stupnovita")}});
    line("L1", "G", 5, 6, 15, graded);
    line("L1", "G", 6, 5, 20, graded);
    QVariantMap series = graded;
    series.insert(S("RadaStup"), 1);
    line("L1", "S", 4, 7, 10, series);
    line("L1", "S", 3, 6, 10, series);
    line("L1", "X", 9, 8, 1, values({{"JeKzapisu", true}}));
    line("L1", "OPR", 2, 5, 1, values({{"TypUdr", S("Oprava")}}));
    line("L2", "W", 1, 4, 1);

    uprav();

    EXPECT_EQ(marked(), (QStringList{S("L1/G/6"), S("L1/S/3"), S("L1/W/13"), S("L1/X/9")}));
}

TEST_P(NextPlanLines, ASkippedLineGivesWayToTheNext) {
    line("L1", "W", 13, 6, 1, values({{"JeVynech", true}}));
    line("L1", "W", 14, 7, 1);
    uprav();
    EXPECT_EQ(marked(), QStringList{S("L1/W/14")});
}

// The mark is what brings a line to the terminals: the next run's plan step copies it.
TEST_P(NextPlanLines, TheMarkedLineReachesTheWorkingCopyAtTheNextRun) {
    line("L1", "W", 13, 6, 1);
    line("L1", "W", 14, 7, 1);
    uprav();
    run(SynchKrok::Plan);
    EXPECT_EQ(localRows(S("m_Plan"), {S("EvidCisloStroje"), S("DruhUdrzby"), S("PC")}), "L1|W|13");
}

VTX_INSTANTIATE_FOR_ENGINES(NextPlanLines);

} // namespace
