#pragma once

#include "vtx/core/StockParams.h"
#include "vtx/db/Dataset.h"

namespace vtx::core {

// A new central document header: the current accounting unit when Param asks for it.
void setNewStockHeaderDefaults(db::Dataset& header, const StockParams& params);

// A new row of a central document takes over its header's dimensions, partner and machine, the accounting
// unit as a header does, and the next Por after the document's last row. documentRows are the document's
// rows in Por order (a detail of the header on index byCDokl); they are opened and closed for it.
void setNewStockRowDefaults(db::Dataset& row, const db::Dataset& header, db::Dataset& documentRows,
                            const StockParams& params);

} // namespace vtx::core
