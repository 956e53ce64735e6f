/*
 * Carries the result of a posted issue slip back into the maintenance records in two passes. The
 * first pass walks the slip rows and stores price and slip number on the matching material rows.
 * The second reads the material rows back from the database and writes their total to the
 * maintenance, so it has to run after the first.
 */
#include "MaintenanceMaterial.h"

#include "StockPostingFrame.h"
#include "vtx/core/StockRowValues.h"
#include "vtx/db/Catalogue.h"

namespace vtx::core {

namespace {

// Converts a value to the form the connected engine stores for this column. The column description
// comes from the central catalogue and is dereferenced directly, so table and field must be names
// the catalogue knows.
QVariant stored(db::Database& db, const QString& table, const QString& field, const QVariant& value) {
    return db.dialect().toStorage(*db::Catalogue::central().require(table).field(field), value);
}

} // namespace

void priceMaintenanceMaterial(db::Database& central, const QVariantList& maintenance,
                              const QList<QVariantMap>& slipRows, qint64 cDokl) {
    // The three placeholders take the values of maintenance in order, so the list must hold
    // machine, kind and ProfPC in that sequence.
    const QString ofMaintenance = QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?")
                                      .arg(quoted("IDstroje"), quoted("IDprof"), quoted("ProfPC"));
    const QString rowId = db::SqlDialect::quote(central.dialect().rowIdColumn());
    for (const QVariantMap& row : slipRows) {
        // The ordering fixes which row counts as first. The update changes none of the columns
        // searched or sorted by, so two slip rows with the same KodPol reach the same material row
        // and the later price stays.
        QSqlQuery first =
            central.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ? ORDER BY %5, %6 LIMIT 1")
                             .arg(rowId, quoted("UdrzbyMat"), ofMaintenance, quoted("KodMat"),
                                  quoted("CisZadanky"), quoted("KodModul")),
                         maintenance + QVariantList{row.value(QStringLiteral("KodPol"))});
        // A slip row whose material the maintenance does not list is passed over.
        if (!first.next())
            continue;
        // The id is taken out before finish(), which discards the result and frees the query ahead
        // of the update to the same table.
        const QVariant id = first.value(0);
        first.finish();
        central
            .exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                      .arg(quoted("UdrzbyMat"), quoted("CenaMJ"), quoted("CisVyd"), rowId),
                  {stored(central, QStringLiteral("UdrzbyMat"), QStringLiteral("CenaMJ"),
                          row.value(QStringLiteral("CenaMJ"))),
                   cDokl, id})
            .finish();
    }
    // The sum also takes in rows this slip did not price. Quantities 2 and 3 at prices 10.50 and
    // 4.00 give 21 + 12 = 33.
    db::Currency costs;
    for (const QVariantMap& material :
         selectRows(central, QStringLiteral("UdrzbyMat"), ofMaintenance, maintenance))
        costs = costs + quantityTimesPrice(material.value(QStringLiteral("Mnozstvi")).toDouble(),
                                           material.value(QStringLiteral("CenaMJ")).value<db::Currency>());
    // The cost goes in front of maintenance because the SET placeholder precedes the three of the
    // condition.
    central
        .exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ? AND %5 = ?")
                  .arg(quoted("Udrzby"), quoted("MatNaklady"), quoted("EvidCisloStroje"),
                       quoted("DruhUdrzby"), quoted("ProfPC")),
              QVariantList{stored(central, QStringLiteral("Udrzby"), QStringLiteral("MatNaklady"),
                                  QVariant::fromValue(costs))} +
                  maintenance)
        .finish();
}

} // namespace vtx::core
