/*
 * Checks the plan screens of the field client: the filter made from a user's stored text, what
 * opens and closes as tabs change, row fonts and sorting by title clicks. Each test builds its own
 * PlanTerminal, which seeds the plan tables, sets the logged-in user and the clock, then creates
 * the screens. Filter rows go in before btnPlanClick(), because the filter is worked out at that
 * click. Results are read back from the datasets, and the assertions include row order.
 */
#include "EntryTerminal.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/FiltrPlanu.h"
#include "vtx/fieldclient/ObrazovkyStroje.h"
#include "vtx/fieldclient/RazeniTitulkem.h"
#include "vtx/fieldclient/TabPlan.h"
#include "vtx/platform/Error.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Plan dates and the clock are offsets from this day, but the filter test spells out its expected
// dates, such as 24.12.2026 for +7, so a new day needs new strings there.
const QDate kDen(2026, 12, 17);

// Plan lines around the day: a repair and preventive work; NOVAK (user 1, worker 101) is planned on two.
struct PlanTerminal : test::EntryTerminal {
    ObrazovkyStroje* obrazovky = nullptr;

    PlanTerminal() {
        const struct {
            const char* stroj;
            const char* druh;
            // dni counts days from kDen: -10 gives 7 December 2026, 30 gives 16 January 2027.
            int pc, dni;
            const char *typ, *prior;
        } radky[] = {
            {"LIS-01", "MAZANI", 1, -10, "Nestupnovita", "B"},
            {"LIS-01", "KONTROLA", 2, 0, "Nestupnovita", "A"},
            {"VST-01", "OPRAVA", 3, 2, "Oprava", "C"},
            {"CNC-01", "MAZANI", 4, 9, "Nestupnovita", "A"},
            {"KOMP-01", "REVIZE", 5, 30, "Nestupnovita", "B"},
        };
        for (const auto& r : radky)
            insert("m_Plan", {{"EvidCisloStroje", r.stroj},
                              {"Nazev", r.stroj},
                              {"DruhUdrzby", r.druh},
                              {"PC", r.pc},
                              {"DatumP", QDateTime(kDen.addDays(r.dni), QTime(0, 0))},
                              {"TypUdr", r.typ},
                              {"Prior", r.prior}});
        // IDstroje, IDprof and ProfPC repeat the machine, kind and PC of a plan line, so both
        // sides must change together. The third assignment belongs to worker 7 and must stay out
        // of worker 101's personal plan.
        insert("m_PlanPrac", {{"IDstroje", "LIS-01"},
                              {"IDprof", "KONTROLA"},
                              {"ProfPC", 2},
                              {"OsobniCislo", 101},
                              {"KodProfs", "UDR"}});
        insert("m_PlanPrac", {{"IDstroje", "VST-01"},
                              {"IDprof", "OPRAVA"},
                              {"ProfPC", 3},
                              {"OsobniCislo", 101},
                              {"KodProfs", "UDR"}});
        insert("m_PlanPrac", {{"IDstroje", "CNC-01"},
                              {"IDprof", "MAZANI"},
                              {"ProfPC", 4},
                              {"OsobniCislo", 7},
                              {"KodProfs", "UDR"}});
        // KodUIS picks the filter row by its User column, OsCis the personal plan by OsobniCislo.
        prihlaseni.KodUIS = 1;
        prihlaseni.OsCis = 101;
        clock.set(QDateTime(kDen, QTime(8, 0)));
        bind();
        obrazovky = new ObrazovkyStroje(*form, dm, {});
    }
    TabPlan& p() { return *obrazovky->plan(); }
    void filtr(int user, const QString& text) {
        insert("m_UISFiltr", {{"User", user}, {"File", "Plan"}, {"Filter", text}, {"JeVstupni", true}});
    }
    // Moves the dataset's cursor to the end. Filtered-out rows are missing from the result, and a
    // machine with two lines appears twice.
    QStringList stroje(db::Dataset& d) {
        QStringList s;
        for (d.first(); !d.eof(); d.next())
            s << d.value(QStringLiteral("EvidCisloStroje")).toString();
        return s;
    }
};

// A signed number inside the parentheses shifts the day, so -7 turns 17.12. into 10.12. A lone
// 'TODAY' without parentheses only changes its spelling to 'Today', yet it becomes the date when a
// parenthesised term stands in the same filter.
TEST(PlanFilter, RelativeDatesAreWrittenAsDatesOfTheDay) {
    const struct {
        const char* filtr; // of user 1; null: no row
        std::optional<QString> vysledek;
    } cases[] = {
        {"[DatumP] <= '(today+7)'", QStringLiteral("[DatumP] <= '24.12.2026'")},
        {"[DatumP] <= '(TODAY+7)'", QStringLiteral("[DatumP] <= '24.12.2026'")},
        {"[DatumP] >= '(Today-7)'", QStringLiteral("[DatumP] >= '10.12.2026'")},
        {"[DatumP] >= '(Today-7)' and [DatumP] <= '(Today+14)'",
         QStringLiteral("[DatumP] >= '10.12.2026' and [DatumP] <= '31.12.2026'")},
        {"[DatumP] = '(Today)'", QStringLiteral("[DatumP] = '17.12.2026'")},
        {"[DatumP] < 'TODAY'", QStringLiteral("[DatumP] < 'Today'")},
        {"[DatumP] > '(Today-)' and [DatumP] < 'Today'",
         QStringLiteral("[DatumP] > '(17.12.2026-)' and [DatumP] < '17.12.2026'")},
        {"[DruhUdrzby] = 'MAZANI'", QStringLiteral("[DruhUdrzby] = 'MAZANI'")},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh terminal per case keeps user 1 at one filter row at most.
        PlanTerminal t;
        if (c.filtr)
            t.filtr(1, QString::fromUtf8(c.filtr));
        // Another user's row is present in each case, so a lookup that ignored the user would
        // return CIZI, also where nullopt is expected.
        t.filtr(2, QStringLiteral("[DruhUdrzby] = 'CIZI'"));
        EXPECT_EQ(filtrPlanu(*t.dm.tblUISFiltr, 1, kDen), c.vysledek) << (c.filtr ? c.filtr : "no row");
    }
    PlanTerminal t;
    t.filtr(1, QStringLiteral("[DatumP] <= '(Today+x)'"));
    EXPECT_THROW(filtrPlanu(*t.dm.tblUISFiltr, 1, kDen), Error) << "N is not a number";
}

// The first window is 17 to 24 December and holds the lines at +0 and +2. Five days later it is 22
// to 29 December, which leaves only CNC-01 on the 26th. A filter kept from the first click would
// show the old two again.
TEST(PlanViews, TheFilterIsRemovedOnHideAndRebuiltWithTheNewDayOnShow) {
    PlanTerminal t;
    t.filtr(1, QStringLiteral("[DatumP] >= '(Today)' and [DatumP] <= '(Today+7)'"));
    t.p().btnPlanClick();
    EXPECT_EQ(t.stroje(*t.dm.tblPlanVTX), (QStringList{"LIS-01", "VST-01"}));
    EXPECT_FALSE(t.dm.tblUISFiltr->isActive());

    t.form->SkrytZalozky();
    EXPECT_FALSE(t.dm.tblPlanVTX->isActive());
    EXPECT_FALSE(t.dm.tblPlanVTX->isFiltered());

    t.clock.set(QDateTime(kDen.addDays(5), QTime(8, 0)));
    t.p().btnPlanClick();
    EXPECT_EQ(t.stroje(*t.dm.tblPlanVTX), (QStringList{"CNC-01"}));
}

TEST(PlanViews, AUserWithoutAFilterRowSeesTheWholePlan) {
    PlanTerminal t;
    // Applied to user 1 by mistake, this filter would leave two lines instead of five.
    t.filtr(2, QStringLiteral("[DruhUdrzby] = 'MAZANI'"));
    t.p().btnPlanClick();
    EXPECT_EQ(t.dm.tblPlanVTX->recordCount(), 5);
}

TEST(PlanViews, RepairLinesAreRedAndThePersonalPlanHoldsTheWorkersLines) {
    PlanTerminal t;
    t.p().btnPlanClick();
    for (int r = 0; r < t.dm.tblPlanVTX->recordCount(); ++r) {
        core::GridFont font;
        // Bold is preset so that the handler has to clear it on repair lines; with a plain font
        // the check on those rows would pass even if it did nothing.
        font.bold = font.italic = true;
        t.p().SMDBGridPlanGetCellParams(r, font);
        const bool oprava =
            t.dm.tblPlanVTX->valueAt(r, t.dm.tblPlanVTX->fieldIndex(QStringLiteral("TypUdr"))).toString() ==
            QLatin1String("Oprava");
        EXPECT_EQ(font.color == 0x0000FF, oprava) << r;
        EXPECT_EQ(font.bold, !oprava) << r;
    }
    t.p().PageControlPlan->setCurrentWidget(t.p().TabOsobniPlan);
    // Switching to the tab is what opens this dataset, and switching back closes it.
    ASSERT_TRUE(t.dm.tblOsobniPlan->isActive());
    EXPECT_EQ(t.stroje(*t.dm.tblOsobniPlan), (QStringList{"LIS-01", "VST-01"}));
    t.p().PageControlPlan->setCurrentWidget(t.p().TabPlanAll);
    EXPECT_FALSE(t.dm.tblOsobniPlan->isActive());
    EXPECT_TRUE(t.p().SMDBGridPlan->columns().size() > t.p().SMDBGridOsobniPlan->columns().size())
        << "\"Bod odstávky\" in the whole plan only";
}

TEST(PlanViews, TitleClicksSortBothGrids) {
    PlanTerminal t;
    t.p().btnPlanClick();
    t.p().PageControlPlan->setCurrentWidget(t.p().TabOsobniPlan);
    t.p().PageControlPlan->setCurrentWidget(t.p().TabPlanAll);
    auto pozice = [](core::DatasetGrid& g, const char* pole) {
        for (int i = 0; i < g.columns().size(); ++i)
            if (g.column(i).fieldName == QLatin1String(pole))
                return i;
        return -1;
    };
    for (core::DatasetGrid* g : {t.p().SMDBGridPlan, t.p().SMDBGridOsobniPlan}) {
        RazeniTitulkem* razeni = g == t.p().SMDBGridPlan ? t.p().razeniPlanu : t.p().razeniOsobnihoPlanu;
        // The clicks build on each other, so their order matters. A repeated click flips
        // EvidCisloStroje and DatumP between two indexes, while Prior has a single one and stays
        // ascending. calcDen cannot be sorted: it gets no mark and the index of the previous click
        // stays.
        const struct {
            const char* pole;
            ZnackaRazeni znacka;
            const char* index;
        } kliky[] = {
            {"EvidCisloStroje", ZnackaRazeni::Vzestupne, "byEvidCisloStrojeAsc"},
            {"EvidCisloStroje", ZnackaRazeni::Sestupne, "byEvidCisloStrojeDes"},
            {"EvidCisloStroje", ZnackaRazeni::Vzestupne, "byEvidCisloStrojeAsc"},
            {"Prior", ZnackaRazeni::Vzestupne, "byPrior"},
            {"Prior", ZnackaRazeni::Vzestupne, "byPrior"},
            {"DatumP", ZnackaRazeni::Vzestupne, "byDatumAsc"},
            {"DatumP", ZnackaRazeni::Sestupne, "byDatumDes"},
            {"calcDen", ZnackaRazeni::Zadna, "byDatumDes"},
        };
        for (const auto& k : kliky) {
            const int p = pozice(*g, k.pole);
            // pozice() gives -1 for a column the grid lacks, and the two grids have different
            // columns.
            ASSERT_GE(p, 0) << k.pole;
            // Emitting the header's signal directly runs the connected sorting without a mouse
            // event. The personal plan's dataset is closed by now, so the index name is compared
            // rather than the row order.
            g->horizontalHeader()->sectionClicked(p);
            EXPECT_EQ(razeni->znacka(p), k.znacka) << g->objectName().toStdString() << " " << k.pole;
            EXPECT_EQ(g->dataset()->indexName(), QLatin1String(k.index));
        }
    }
}

} // namespace
