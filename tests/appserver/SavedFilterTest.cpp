/*
 * Checks how a stored filter text is turned into one that can be used on a given day, and how it
 * reaches a dialog or a selection. The date tests call the replacement functions directly with a
 * fixed day. The fixture tests store two rows in a scratch database, open them as a dataset and
 * look them up by table name and number, so a row is found only when both agree.
 */
#include "vtx/appserver/SavedFilter.h"

#include "AppServerTestSupport.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"

using namespace vtx;
using namespace vtx::appserver;

namespace {

// A fixed day in mid-December, so that adding 20 days crosses into the next year (5.1.2027) and
// subtracting 7 gives a day without a leading zero (9.12.2026).
const QDate kToday(2026, 12, 16);

TEST(SavedFilterDates, RelativeDatesBecomeDatesOfTheDay) {
    // A bare word with no '(Today' in the text only has its case changed to 'Today'. Once the text
    // holds an opened one, as in the '(Today 1)' case, the bare word elsewhere becomes the date as
    // well.
    const struct {
        const char* written;
        const char* expected;
    } cases[] = {
        {"[Kdy] >= '(Today-7)'", "[Kdy] >= '9.12.2026'"},
        {"[Kdy] = '(TODAY)'", "[Kdy] = '16.12.2026'"},
        {"[VyresitDo] < '(today+20)' and [Kdy] > '(Today-7)'",
         "[VyresitDo] < '5.1.2027' and [Kdy] > '9.12.2026'"},
        {"[Kdy] > '(Today-1)' or [KdyVyr] > '(toDay-1)'", "[Kdy] > '15.12.2026' or [KdyVyr] > '15.12.2026'"},
        {"[Kdy] < 'today'", "[Kdy] < 'Today'"},
        {"[Kdy] >= '(Today 1)' and [Kdo] = 'Today'", "[Kdy] >= '(16.12.2026 1)' and [Kdo] = '16.12.2026'"},
        {"[Kdo] = 'NOVAK'", "[Kdo] = 'NOVAK'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceDateWords(QString::fromUtf8(c.written), kToday), QString::fromUtf8(c.expected))
            << c.written;
}

TEST(SavedFilterDates, ADayCountThatIsNotAWholeNumberRaises) {
    // The last text lacks its closing parenthesis, so the day count has no proper end and must
    // raise too.
    for (const char* written : {"[Kdy] > '(Today-x)'", "[Kdy] > '(Today+1.5)'", "[Kdy] > '(Today-7'"})
        EXPECT_THROW(ReplaceDateWords(QString::fromUtf8(written), kToday), Error) << written;
}

TEST(SavedFilterDates, OnlyTheLowerCaseWordMarksADateFilter) {
    EXPECT_TRUE(usesDateWords(QStringLiteral("[Kdy] > '(today-7)'")));
    EXPECT_FALSE(usesDateWords(QStringLiteral("[Kdy] > '(Today-7)'")));
}

class SavedFilterApply : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::createCentralTables(db(), {"UISFiltr"});
        const db::TableDef& table = db::Catalogue::central().require(QStringLiteral("UISFiltr"));
        // Row 1 breaks its line with a bare \n and writes the word in lower case; the tests below
        // rely on both.
        db::insertRecord(db(), table,
                         {{"Cis", 1},
                          {"File", "Hlaseni"},
                          {"Popis", "Poruchy týdne"},
                          {"Filter", "[TypHlas] = 'PORUCHA'\n and [Kdy] >= '(today-7)'"},
                          {"CaseInsensitive", true},
                          {"NoPartialCompare", true}});
        db::insertRecord(
            db(), table,
            {{"Cis", 2}, {"File", "Plan"}, {"Filter", "[JeVynech] = false"}, {"CaseInsensitive", false}});
        filters = std::make_unique<db::Dataset>(db(), table);
    }
    // Held by pointer because it needs db() and the table definition, which are at hand only in
    // SetUp.
    std::unique_ptr<db::Dataset> filters;
};

TEST_P(SavedFilterApply, GivesTheTextWithDatesAndTheOptions) {
    TnxFilterDialog fffHlaseni;
    fffHlaseni.Table = QStringLiteral("Hlaseni");
    ASSERT_TRUE(ApplySavedFilter(fffHlaseni, *filters, 1, kToday));
    // The stored \n comes out as \r\n, and today-7 as 9.12.2026 without its parentheses.
    EXPECT_EQ(fffHlaseni.Filter, QStringLiteral("[TypHlas] = 'PORUCHA'\r\n and [Kdy] >= '9.12.2026'"));
    EXPECT_TRUE(fffHlaseni.FilterOptions.caseInsensitive);
    EXPECT_TRUE(fffHlaseni.FilterOptions.noPartialCompare);
    EXPECT_TRUE(fffHlaseni.Filtered);
    // The filter layer reads what the dialog gives.
    EXPECT_NO_THROW(db::FilterExpression::parse(fffHlaseni.Filter, fffHlaseni.FilterOptions));
}

TEST_P(SavedFilterApply, AFilterOfAnotherTableOrNumberIsNotApplied) {
    TnxFilterDialog fffHlaseni;
    fffHlaseni.Table = QStringLiteral("Hlaseni");
    fffHlaseni.Filter = QStringLiteral("[Prevzato] = false");
    // Number 2 exists but belongs to Plan, while 9 does not exist; both must leave the dialog's
    // earlier filter as it was.
    EXPECT_FALSE(ApplySavedFilter(fffHlaseni, *filters, 2, kToday));
    EXPECT_FALSE(ApplySavedFilter(fffHlaseni, *filters, 9, kToday));
    EXPECT_EQ(fffHlaseni.Filter, QStringLiteral("[Prevzato] = false"));
    EXPECT_FALSE(fffHlaseni.Filtered);

    // A dialog without a table raises instead of returning false, even though number 1 exists.
    TnxFilterDialog noTable;
    EXPECT_THROW(ApplySavedFilter(noTable, *filters, 1, kToday), Error);
}

TEST_P(SavedFilterApply, ASelectionTakesTheTextAsItStandsUnlessItWritesDateWords) {
    const auto plan = savedSelection(*filters, QStringLiteral("Plan"), 2, kToday);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->filter, QStringLiteral("[JeVynech] = false"));
    EXPECT_FALSE(plan->options.caseInsensitive);
    const auto reports = savedSelection(*filters, QStringLiteral("Hlaseni"), 1, kToday);
    ASSERT_TRUE(reports);
    EXPECT_TRUE(reports->filter.endsWith(QStringLiteral("'9.12.2026'")));
    EXPECT_EQ(reports->Popis, QStringLiteral("Poruchy týdne"));
    // Number 1 is stored for Hlaseni, so asking for it under Plan gives no selection.
    EXPECT_FALSE(savedSelection(*filters, QStringLiteral("Plan"), 1, kToday));
}

VTX_INSTANTIATE_FOR_ENGINES(SavedFilterApply);

} // namespace
