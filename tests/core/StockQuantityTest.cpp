/*
 * Checks the rounding of stock quantities and the stock left after a document row. Results are
 * compared for exact equality, so a binary remainder such as 0.30000000000000004 for 0.1 + 0.2
 * would fail.
 */
#include "vtx/core/StockQuantity.h"

#include <gtest/gtest.h>

using namespace vtx::core;

namespace {

TEST(StockQuantity, RoundsToFourDecimalsWithHalvesToEven) {
    // Halves are judged on the decimal value: 2.00005 becomes 2.0 and 2.00015 becomes 2.0002.
    const struct {
        double value;
        double rounded;
    } cases[] = {
        {0.12345, 0.1234},    {0.12355, 0.1236},
        {2.00005, 2.0},       {2.00015, 2.0002},
        {-0.12345, -0.1234},  {-0.12355, -0.1236},
        {-2.00005, -2.0},     {0.123451, 0.1235},
        {0.12344999, 0.1234}, {0.3 - 0.1, 0.2},
        {0.1 + 0.2, 0.3},     {0.00005, 0.0},
        {0.00004999, 0.0},    {12345678.98765, 12345678.9876},
        {7.0, 7.0},           {1e-30, 0.0},
        {1e20, 1e20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundQuantity(c.value), c.rounded) << c.value;
}

TEST(StockQuantity, StockAfterARowByDocumentKind) {
    // The kind picks one of the three quantities: 7 + 3, 0.3 - 0.1 or 5 - 2. An unknown letter, or
    // one in the wrong case, gives no result.
    const StockRowQuantities row{3, 0.1, 2};
    EXPECT_EQ(stockAfter(stockDocumentKind("P"), 7, row), 10.0);
    EXPECT_EQ(stockAfter(stockDocumentKind("V"), 0.3, row), 0.2); // no binary remainder of the subtraction
    EXPECT_EQ(stockAfter(stockDocumentKind("M"), 5, row), 3.0);
    EXPECT_EQ(stockAfter(stockDocumentKind("X"), 5, row), std::nullopt);
    EXPECT_EQ(stockAfter(stockDocumentKind("p"), 5, row), std::nullopt);
    EXPECT_EQ(targetStockAfter(0.1, {0, 0, 0.2}), 0.3);
    EXPECT_EQ(movedQuantity(StockDocumentKind::Other, row), 0.0);
}

} // namespace
