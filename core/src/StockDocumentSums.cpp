/*
 * Totals one stock document by reading its rows back from the central database and adding up
 * quantity times price. Received quantities are valued at FakCena, issued and transferred ones at
 * CenaMJ. Each row's value is computed on its own before it is added, and a number without rows
 * gives the initial sums.
 */
#include "vtx/core/StockDocumentSums.h"

#include "vtx/core/StockRowValues.h"
#include "vtx/db/Catalogue.h"

namespace vtx::core {

StockDocumentSums sumStockDocument(const db::Database& central, qint64 cDokl) {
    const db::TableDef& rows = db::Catalogue::central().require(QStringLiteral("SklDokR"));
    const QStringList fields{QStringLiteral("FakCena"), QStringLiteral("Prijem"), QStringLiteral("CenaMJ"),
                             QStringLiteral("Vydej"), QStringLiteral("Prevod")};
    QStringList columns;
    for (const QString& field : fields)
        columns << db::SqlDialect::quote(field);
    QSqlQuery query =
        central.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(columns.join(QStringLiteral(", ")), db::SqlDialect::quote(rows.name),
                              db::SqlDialect::quote(QStringLiteral("CDokl"))),
                     {cDokl});
    // The column number indexes both `fields` and the SELECT list, which share one order, so a
    // change to the order of `fields` must be carried into the numbers passed below.
    const auto read = [&](int column) {
        return central.dialect().fromStorage(*rows.field(fields[column]), query.value(column));
    };
    StockDocumentSums sums;
    while (query.next()) {
        const db::Currency fakCena = read(0).value<db::Currency>();
        const db::Currency cenaMJ = read(2).value<db::Currency>();
        sums.Prijem = sums.Prijem + quantityTimesPrice(read(1).toDouble(), fakCena);
        sums.Vydej = sums.Vydej + quantityTimesPrice(read(3).toDouble(), cenaMJ);
        sums.Prevod = sums.Prevod + quantityTimesPrice(read(4).toDouble(), cenaMJ);
    }
    return sums;
}

} // namespace vtx::core
