/*
 * Computes the money values of a stock row from its quantities and prices. The arithmetic runs on
 * integers, with the quantity taken apart into digits and an exponent, and rounds half to even
 * once at the end of each value.
 */
#include "vtx/core/StockRowValues.h"

#include "ExactDecimal.h"
#include "vtx/platform/Error.h"

namespace vtx::core {

db::Currency quantityTimesPrice(double quantity, db::Currency price) {
    // A quantity of 2.5 is 25 × 10^-1; at a price of 30001 scaled units the product is 750025 ×
    // 10^-1 = 75002.5, which rounds to the even 75002.
    const Decimal q = decimalOf(quantity);
    // Scaled money times the quantity's digits: the product's scaled digits, with the quantity's exponent.
    return db::Currency::fromScaled(scaledHalfEven({q.digits * price.scaled(), q.exponent}, 0));
}

db::Currency unitCost(db::Currency amount, double quantity) {
    const Decimal q = decimalOf(quantity);
    if (q.digits == 0)
        throw Error(ErrorCode::General, QStringLiteral("a cost per unit of no quantity"));
    // amount / (digits × 10^e) = amount × 10^-e / digits
    Int128 numerator = amount.scaled();
    Int128 denominator = q.digits;
    // The power of ten goes to whichever side keeps both numbers whole. 100 scaled units over 2.5
    // become 100 × 10 / 25 = 40.
    const bool fits = q.exponent < 0 ? timesPowerOfTen(numerator, -q.exponent, numerator)
                                     : timesPowerOfTen(denominator, q.exponent, denominator);
    if (!fits)
        throw Error(ErrorCode::General, QStringLiteral("a cost per unit of %1 out of range").arg(quantity));
    return db::Currency::fromScaled(toInt64(divideHalfEven(numerator, denominator)));
}

StockRowValues stockRowValues(StockDocumentKind kind, const StockRowQuantities& quantities,
                              const StockRowPrices& prices) {
    StockRowValues values;
    values.SumaFakCena = quantityTimesPrice(quantities.Prijem, prices.FakCena);
    values.SumaFakCenaCM = quantityTimesPrice(quantities.Prijem, prices.FakCenaCM);
    if (kind != StockDocumentKind::Other)
        values.SumaCenaMJ = quantityTimesPrice(movedQuantity(kind, quantities), prices.CenaMJ);
    // The values below belong to receipts; for other kinds they keep their defaults.
    if (kind != StockDocumentKind::Receipt)
        return values;
    // unitCost throws on a zero quantity, so a receipt of nothing must skip it and leaves both
    // unit costs at their defaults.
    if (quantities.Prijem > 0) {
        values.CenaCloCalc = unitCost(prices.CloNakl, quantities.Prijem);
        values.CenaOstCalc = unitCost(prices.OstNakl, quantities.Prijem);
    }
    values.SumCenaNakupCalc = quantityTimesPrice(quantities.Prijem, prices.CenaNakup);
    values.SumCenaNakupCMcalc = quantityTimesPrice(quantities.Prijem, prices.CenaNakupCM);
    return values;
}

} // namespace vtx::core
