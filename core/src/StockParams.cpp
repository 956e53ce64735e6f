/*
 * Reads the stock settings from the row on which the Param table opens.
 */
#include "vtx/core/StockParams.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"

namespace vtx::core {

StockParams readStockParams(db::Database& db) {
    db::Dataset param(db, db::Catalogue::central().require(QStringLiteral("Param")));
    param.open();
    StockParams params;
    // Without a parameter row the caller gets the defaults of StockParams, not an error.
    if (param.isEmpty())
        return params;
    params.JeUcoSkl = param.value(QStringLiteral("JeUcoSkl")).toBool();
    params.AktUcoSklDokl = param.value(QStringLiteral("AktUcoSklDokl")).toString();
    params.SledSkladLokace = param.value(QStringLiteral("SledSkladLokace")).toBool();
    return params;
}

} // namespace vtx::core
