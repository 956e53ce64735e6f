#include "vtx/core/DateWords.h"

#include "vtx/platform/Error.h"

#include <gtest/gtest.h>

using namespace vtx;
using core::EmptyDayCount;

namespace {

const QDate kDen(2026, 12, 17);

// The two rules differ only where a day count is empty.
TEST(DateWords, RelativeDatesOfTheDayUnderEitherRule) {
    const struct {
        const char* written;
        const char* expected;
    } cases[] = {
        {"[DatumP] <= '(Today+7)'", "[DatumP] <= '24.12.2026'"},
        {"[DatumP] <= '(TODAY+7)'", "[DatumP] <= '24.12.2026'"},
        {"[DatumP] >= '(today-3)'", "[DatumP] >= '14.12.2026'"},
        {"[DatumP] >= '(Today-3)' AND [DatumP] <= '(Today+3)'",
         "[DatumP] >= '14.12.2026' AND [DatumP] <= '20.12.2026'"},
        {"[DatumP] = '(Today)'", "[DatumP] = '17.12.2026'"},
        {"[DatumP] < 'today'", "[DatumP] < 'Today'"},
        {"[DatumP] < '(Today 1)' and [Kdo] = 'Today'",
         "[DatumP] < '(17.12.2026 1)' and [Kdo] = '17.12.2026'"},
        {"[DruhUdrzby] = 'MAZANI'", "[DruhUdrzby] = 'MAZANI'"},
        {"[DatumP] > '(Today-0)'", "[DatumP] > '17.12.2026'"},
    };
    for (const EmptyDayCount rule : {EmptyDayCount::Raises, EmptyDayCount::EndsWithToday})
        for (const auto& c : cases)
            EXPECT_EQ(core::ReplaceDateWords(QString::fromUtf8(c.written), kDen, rule),
                      QString::fromUtf8(c.expected))
                << c.written;
}

TEST(DateWords, AnEmptyDayCountRaisesOrEndsWithEveryTodayAsTheDay) {
    const QString written = QStringLiteral("[DatumP] > '(Today-)' and [DatumZmena] < '(Today+2)'");
    EXPECT_THROW(core::ReplaceDateWords(written, kDen, EmptyDayCount::Raises), Error);
    EXPECT_EQ(core::ReplaceDateWords(written, kDen, EmptyDayCount::EndsWithToday),
              QStringLiteral("[DatumP] > '(17.12.2026-)' and [DatumZmena] < '(17.12.2026+2)'"));
}

TEST(DateWords, ADayCountThatIsNotAWholeNumberRaisesUnderEitherRule) {
    for (const EmptyDayCount rule : {EmptyDayCount::Raises, EmptyDayCount::EndsWithToday})
        for (const char* written :
             {"[DatumP] > '(Today-x)'", "[DatumP] > '(Today+1.5)'", "[DatumP] > '(Today-7'"})
            EXPECT_THROW(core::ReplaceDateWords(QString::fromUtf8(written), kDen, rule), Error) << written;
}

} // namespace
