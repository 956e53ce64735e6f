#pragma once

#include "vtx/core/StockQuantity.h"
#include "vtx/db/Currency.h"

#include <optional>

namespace vtx::core {

// A quantity times a unit price, exact to four decimals (a half to the even neighbour).
db::Currency quantityTimesPrice(double quantity, db::Currency price);
// A cost per unit: amount / quantity to four decimals (a half to the even neighbour); quantity is not 0.
db::Currency unitCost(db::Currency amount, double quantity);

// The prices of one document row; an empty field counts as 0.
struct StockRowPrices {
    db::Currency FakCena;     // invoice price per unit of a receipt
    db::Currency FakCenaCM;   // the same in the foreign currency
    db::Currency CenaMJ;      // stock price per unit
    db::Currency CloNakl;     // customs of the whole row
    db::Currency OstNakl;     // other costs of the whole row
    db::Currency CenaNakup;   // purchase price per unit
    db::Currency CenaNakupCM; // the same in the foreign currency
};

// The money a row shows and posts.
struct StockRowValues {
    db::Currency SumaFakCena;               // Prijem × FakCena
    db::Currency SumaFakCenaCM;             // Prijem × FakCenaCM
    std::optional<db::Currency> SumaCenaMJ; // CenaMJ × the moved quantity; none for an unknown kind
    // Receipts only; the unit costs only when something was received.
    std::optional<db::Currency> CenaCloCalc;        // CloNakl / Prijem
    std::optional<db::Currency> CenaOstCalc;        // OstNakl / Prijem
    std::optional<db::Currency> SumCenaNakupCalc;   // Prijem × CenaNakup, also the allocation base
    std::optional<db::Currency> SumCenaNakupCMcalc; // Prijem × CenaNakupCM
};

StockRowValues stockRowValues(StockDocumentKind kind, const StockRowQuantities& quantities,
                              const StockRowPrices& prices);

} // namespace vtx::core
