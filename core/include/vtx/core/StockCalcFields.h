#pragma once

#include "vtx/core/StockLookups.h"
#include "vtx/core/StockQuantity.h"
#include "vtx/db/Dataset.h"

namespace vtx::core {

// The calculated fields of the central stock datasets, alike in both programs: addXCalcFields declares them
// on a closed dataset, calcX sets them for the row being calculated. A lookup that finds nothing leaves its
// fields empty.

// fftMatCis (MatCis): the names of the material's kind and group.
void addMaterialCalcFields(db::Dataset& matCis);
void calcMaterialFields(db::Dataset& matCis, const StockLookups& lookups);

// fftSklDokH (SklDokH): the names of both stores, whether each keeps one location only, the partner's name.
void addStockHeaderCalcFields(db::Dataset& header);
void calcStockHeaderFields(db::Dataset& header, const StockLookups& lookups);

// fftSklDokR (SklDokR): the material, the stock before and after the row in the store, or at the store
// location when sledSkladLokace, for a transfer also at the target, and the row's money.
void addStockRowCalcFields(db::Dataset& row);
void calcStockRowFields(db::Dataset& row, const StockLookups& lookups, bool sledSkladLokace);

// fftSkladStavAll (SkladStav): the stock's value and the material's, location's and store's data.
void addStockLevelCalcFields(db::Dataset& level);
void calcStockLevelFields(db::Dataset& level, const StockLookups& lookups);

// Prijem, Vydej and Prevod of the current row; empty counts as 0.
StockRowQuantities quantitiesOfRow(const db::Dataset& row);

// The type of calculated fields that hold money (db::Currency).
QMetaType::Type moneyType();

} // namespace vtx::core
