/*
 * Fills the defaults of a new stock header or row. A row inherits the dimensions and the partner
 * of its header, takes the current Uco when the parameters ask for it, and gets the next Por of
 * its document.
 */
#include "vtx/core/StockNewRecord.h"

namespace vtx::core {

namespace {

void setCurrentUco(db::Dataset& dataset, const StockParams& params) {
    if (params.JeUcoSkl)
        dataset.setValue(QStringLiteral("Uco"), params.AktUcoSklDokl);
}

} // namespace

void setNewStockHeaderDefaults(db::Dataset& header, const StockParams& params) {
    setCurrentUco(header, params);
}

void setNewStockRowDefaults(db::Dataset& row, const db::Dataset& header, db::Dataset& documentRows,
                            const StockParams& params) {
    for (const char* name : {"Dim1", "Dim2", "NaklStred", "Dim4", "Partner", "IDstroje"})
        row.setValue(QString::fromLatin1(name), header.value(QString::fromLatin1(name)));
    row.setValue(QStringLiteral("PartnerNazev"), header.value(QStringLiteral("PartnerLookUp")));
    setCurrentUco(row, params);
    // The dataset's last row supplies the highest Por, which relies on its order: after 7 comes 8,
    // and an empty document reads 0 and starts at 1.
    documentRows.open();
    documentRows.last();
    const int lastPor = documentRows.value(QStringLiteral("Por")).toInt();
    documentRows.close();
    row.setValue(QStringLiteral("Por"), lastPor + 1);
}

} // namespace vtx::core
