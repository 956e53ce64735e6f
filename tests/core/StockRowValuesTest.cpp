/*
 * Checks the money arithmetic of stock rows: quantity times price, amount divided by quantity, and
 * the values a row shows for each kind of document. Expected amounts are built from decimal text,
 * so no binary rounding enters the comparison.
 */
#include "vtx/core/StockRowValues.h"

#include "vtx/platform/Error.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::core;
using db::Currency;

namespace {

// The text has to be a valid amount, as the parsed result is dereferenced unchecked.
Currency money(const char* text) {
    return *Currency::fromString(QString::fromLatin1(text));
}

TEST(StockRowValues, MultipliesAndDividesExactlyWithHalvesToEven) {
    // Products are rounded once, to four decimals: 0.3 * 0.0005 = 0.00015 goes up to 0.0002, while
    // 0.1 * 0.0005 = 0.00005 goes down to 0.
    const struct {
        double quantity;
        const char* price;
        const char* product;
    } products[] = {
        {3, "10.5", "31.5"},         {0.1, "0.0005", "0"},       {0.3, "0.0005", "0.0002"},
        {1.1, "1.1", "1.21"},        {-2, "3.3333", "-6.6666"},  {0.7, "0.0005", "0.0004"},
        {2.5, "-0.0001", "-0.0002"}, {1e-9, "900000", "0.0009"}, {123456.789, "99.99", "12344444.3321"},
    };
    for (const auto& c : products)
        EXPECT_EQ(quantityTimesPrice(c.quantity, money(c.price)), money(c.product))
            << c.quantity << " x " << c.price;

    const struct {
        const char* amount;
        double quantity;
        const char* cost;
    } costs[] = {
        {"10", 3, "3.3333"},        {"0.0001", 2, "0"},    {"0.0003", 2, "0.0002"},
        {"1", 0.0003, "3333.3333"}, {"-20", 3, "-6.6667"}, {"5", 1e20, "0"},
    };
    for (const auto& c : costs)
        EXPECT_EQ(unitCost(money(c.amount), c.quantity), money(c.cost)) << c.amount << " / " << c.quantity;

    // A tiny quantity is rejected like zero instead of yielding a huge price.
    EXPECT_THROW(unitCost(money("1"), 0), Error);
    EXPECT_THROW(unitCost(money("1"), 1e-30), Error);
}

TEST(StockRowValues, ValuesByDocumentKind) {
    const StockRowPrices prices{money("10.5"), money("0.42"), money("9.8"), money("1.5"),
                                money("0.6"),  money("8"),    money("0.32")};
    // Three different quantities reveal which one a kind uses: for SumaCenaMJ a receipt gives 3 *
    // 9.8 = 29.4, an issue 2 * 9.8 = 19.6 and a transfer 4 * 9.8 = 39.2.
    const StockRowQuantities quantities{3, 2, 4};

    const StockRowValues receipt = stockRowValues(StockDocumentKind::Receipt, quantities, prices);
    EXPECT_EQ(receipt.SumaFakCena, money("31.5"));
    EXPECT_EQ(receipt.SumaFakCenaCM, money("1.26"));
    EXPECT_EQ(receipt.SumaCenaMJ, money("29.4"));
    EXPECT_EQ(receipt.CenaCloCalc, money("0.5"));
    EXPECT_EQ(receipt.CenaOstCalc, money("0.2"));
    EXPECT_EQ(receipt.SumCenaNakupCalc, money("24"));
    EXPECT_EQ(receipt.SumCenaNakupCMcalc, money("0.96"));

    // With nothing received, the shares per unit have no value, as they would divide by zero, but
    // the purchase sum is a real zero.
    const StockRowValues nothingReceived = stockRowValues(StockDocumentKind::Receipt, {0, 2, 4}, prices);
    EXPECT_EQ(nothingReceived.CenaCloCalc, std::nullopt);
    EXPECT_EQ(nothingReceived.SumCenaNakupCalc, Currency());

    const StockRowValues issue = stockRowValues(StockDocumentKind::Issue, quantities, prices);
    EXPECT_EQ(issue.SumaCenaMJ, money("19.6"));
    EXPECT_EQ(issue.SumaFakCena, money("31.5")); // whatever the kind, as the row shows it
    EXPECT_EQ(issue.CenaCloCalc, std::nullopt);
    EXPECT_EQ(issue.SumCenaNakupCalc, std::nullopt);

    EXPECT_EQ(stockRowValues(StockDocumentKind::Transfer, quantities, prices).SumaCenaMJ, money("39.2"));
    EXPECT_EQ(stockRowValues(StockDocumentKind::Other, quantities, prices).SumaCenaMJ, std::nullopt);
}

} // namespace
