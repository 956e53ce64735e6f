#pragma once

#include "vtx/db/Database.h"

#include <QString>

namespace vtx::core {

// The switches of Param that the stock calculated fields and new documents read.
struct StockParams {
    bool JeUcoSkl = false;        // new documents and rows get the current accounting unit
    QString AktUcoSklDokl;        // that unit
    bool SledSkladLokace = false; // stock is kept per store location as well
};

// The first row of the database's Param table; the defaults when it has none.
StockParams readStockParams(db::Database& db);

} // namespace vtx::core
