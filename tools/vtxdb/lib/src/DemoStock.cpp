/*
 * Gives each seeded material an opening stock and writes it at three levels: store, store location
 * and material total. storeLocations and materials read what the demo data inserted, then one loop
 * computes the placements from the material's index and feeds two inserters and a prepared update.
 * The three levels agree because they are built from the same counts and price in the same pass.
 * Nothing is random, so the same materials and locations give the same stock.
 */
#include "DemoStock.h"

#include "vtx/db/Currency.h"
#include "vtx/db/RowInserter.h"

#include <QMap>

namespace vtx::vtxdb {

namespace {

using db::Currency;
using db::SqlDialect;

struct Material {
    QString code;
    Currency price;
};

QList<Material> materials(db::Database& db, const db::TableDef& matCis) {
    // The field definition is kept because fromStorage needs it to turn the stored price back into
    // a Currency.
    const db::FieldDef& price = *matCis.field(QStringLiteral("Cena"));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                              .arg(SqlDialect::quote(QStringLiteral("KodMat")), SqlDialect::quote(price.name),
                                   SqlDialect::quote(matCis.name)));
    // Collected completely before the caller starts updating the same table, so no open result is
    // disturbed by the updates.
    QList<Material> out;
    while (q.next())
        out << Material{q.value(0).toString(), db.dialect().fromStorage(price, q.value(1)).value<Currency>()};
    return out;
}

// Store -> its location codes, stores in code order.
QMap<QString, QStringList> storeLocations(db::Database& db) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1, %2")
                    .arg(SqlDialect::quote(QStringLiteral("Sklad")), SqlDialect::quote(QStringLiteral("Kod")),
                         SqlDialect::quote(QStringLiteral("CisSklUmist"))));
    QMap<QString, QStringList> out;
    while (q.next())
        out[q.value(0).toString()] << q.value(1).toString();
    return out;
}

} // namespace

void seedDemoStock(db::Database& db) {
    const db::Catalogue& central = db::Catalogue::central();
    const db::TableDef& matCis = central.require(QStringLiteral("MatCis"));
    const QMap<QString, QStringList> locations = storeLocations(db);
    const QStringList stores = locations.keys();
    // Without store locations there is nowhere to put stock, and the MatCis totals stay as seeded.
    // A store without locations does not appear in the map and gets none.
    if (stores.isEmpty())
        return;

    // The values inserted in the loop follow this field order. Cena and the value columns are
    // money, PocStav and Mnozstvi are counts.
    db::RowInserter storeStock(db, central.require(QStringLiteral("SkladStav")),
                               {QStringLiteral("KodMat"), QStringLiteral("CisSklad"),
                                QStringLiteral("Umisteni"), QStringLiteral("Cena"), QStringLiteral("PocStav"),
                                QStringLiteral("PocStavKc"), QStringLiteral("Mnozstvi"),
                                QStringLiteral("Prijem"), QStringLiteral("PrijemKc"), QStringLiteral("Vydej"),
                                QStringLiteral("VydejKc"), QStringLiteral("PrevodPrij"),
                                QStringLiteral("PrevodVyd"), QStringLiteral("PrijemBezPrevodekKc"),
                                QStringLiteral("VydejBezPrevodekKc")});
    db::RowInserter locationStock(db, central.require(QStringLiteral("SkladStavUmist")),
                                  {QStringLiteral("KodMat"), QStringLiteral("CisSklad"),
                                   QStringLiteral("Umisteni"), QStringLiteral("PocStav"),
                                   QStringLiteral("Mnozstvi"), QStringLiteral("Prijem"),
                                   QStringLiteral("Vydej"), QStringLiteral("PrevodPrij"),
                                   QStringLiteral("PrevodVyd"), QStringLiteral("JeZrus")});
    // The order matters three times: for the columns of the update, for newTotals and for the bind
    // positions 0 to 2.
    const QStringList totalFields{QStringLiteral("PocStav"), QStringLiteral("PocStavKc"),
                                  QStringLiteral("Mnozstvi")};
    // The totals and the material's usual location: where it lies in the first store.
    QSqlQuery totals = db.prepare(
        QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE %6 = ?")
            .arg(SqlDialect::quote(matCis.name), SqlDialect::quote(totalFields[0]),
                 SqlDialect::quote(totalFields[1]), SqlDialect::quote(totalFields[2]),
                 SqlDialect::quote(QStringLiteral("Umisteni")), SqlDialect::quote(QStringLiteral("KodMat"))));

    // The stock has no movements yet, so receipts, issues and transfers are zero and the opening
    // quantity equals the current one.
    const QVariant zero = 0;
    const QList<Material> all = materials(db, matCis);
    for (int i = 0; i < all.size(); ++i) {
        const Material& m = all[i];
        // Every material lies in the first store, every third one also in the second.
        QList<std::pair<QString, int>> placements{{stores[0], 2 + (i * 7) % 19}};
        // Counts run from 2 to 20 in the first store and from 1 to 4 in the second. For i = 3 they
        // are 2 + 21 % 19 = 4 and 1 + 3 % 4 = 4, together 8; for i = 1 only the first store gets
        // stock, 2 + 7 = 9.
        if (stores.size() > 1 && i % 3 == 0)
            placements.append({stores[1], 1 + i % 4});
        int quantity = 0;
        Currency value;
        for (const auto& [store, count] : placements) {
            const QStringList& places = locations[store];
            // Spreads the materials over the store's locations in turn: with three locations,
            // index 4 takes the second one. The list cannot be empty, because a store enters the
            // map together with its first location.
            const QString location = places[i % places.size()];
            // Worked out from the scaled price, so the values of both stores add up to the price
            // times the total quantity.
            const Currency storeValue = Currency::fromScaled(m.price.scaled() * count);
            storeStock.insert({m.code, store, location, QVariant::fromValue(m.price), count,
                               QVariant::fromValue(storeValue), count, zero, zero, zero, zero, zero, zero,
                               zero, zero});
            locationStock.insert({m.code, store, location, count, count, zero, zero, zero, zero, false});
            quantity += count;
            value = value + storeValue;
        }
        const QVariantList newTotals{quantity, QVariant::fromValue(value), quantity};
        // Bound by hand, so each total must first be converted to the form its column is stored
        // in; materials does the reverse when reading.
        for (int f = 0; f < totalFields.size(); ++f)
            totals.bindValue(f, db.dialect().toStorage(*matCis.field(totalFields[f]), newTotals[f]));
        const QStringList& firstPlaces = locations[stores[0]];
        // The same index formula as for the first store's placement, so the material's usual
        // location is the one where its stock was put.
        totals.bindValue(totalFields.size(), firstPlaces[i % firstPlaces.size()]);
        totals.bindValue(totalFields.size() + 1, m.code);
        db.exec(totals);
    }
    // Both inserters are finished once, after the last row; a new early exit from the loop would
    // have to finish them too.
    storeStock.finish();
    locationStock.finish();
}

} // namespace vtx::vtxdb
