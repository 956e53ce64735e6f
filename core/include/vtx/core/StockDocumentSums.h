#pragma once

#include "vtx/db/Currency.h"
#include "vtx/db/Database.h"

namespace vtx::core {

// The money of one stock document by movement kind, summed over its rows.
struct StockDocumentSums {
    db::Currency Prijem; // FakCena × Prijem
    db::Currency Vydej;  // CenaMJ × Vydej
    db::Currency Prevod; // CenaMJ × Prevod
};

// The sums of the rows of the central document cDokl (SklDokR); each row's product counts to four decimals,
// as the row shows it. A document without rows sums to 0.
StockDocumentSums sumStockDocument(const db::Database& central, qint64 cDokl);

} // namespace vtx::core
