/*
 * Prepares one open stock-taking for the store with the lowest number: a header first, then a line
 * for each stock row of that store. The lines copy the book state from SkladStav and the
 * descriptions from MatCis, so the opening stock must be seeded before this runs. Header and lines
 * are tied together by the number kPorInv.
 */
#include "DemoStockTaking.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/SqlDialect.h"

namespace vtx::vtxdb {

namespace {

QString q(const char* identifier) {
    return db::SqlDialect::quote(QLatin1String(identifier));
}

} // namespace

void seedDemoStockTaking(db::Database& db, const QDate& today) {
    const db::Catalogue& central = db::Catalogue::central();
    QSqlQuery stores = db.exec(QStringLiteral("SELECT min(%1) FROM %2").arg(q("Cislo"), q("CisSklad")));
    // min() over an empty table still returns one row, holding NULL, so a plant without stores is
    // recognised by the null test and not by next().
    if (!stores.next() || stores.value(0).isNull())
        return;
    const QString store = stores.value(0).toString();
    // The result is released before the inserts below use the same connection.
    stores.finish();
    constexpr int kPorInv = 1;
    db::insertRecord(db, central.require(QStringLiteral("InvHl")),
                     {{QStringLiteral("PorInv"), kPorInv},
                      {QStringLiteral("DatumInv"), QDateTime(today, QTime(6, 0))},
                      {QStringLiteral("KdoInv"), QStringLiteral("SKLAD")},
                      {QStringLiteral("Pozn"), QStringLiteral("Inventura skladu ") + store}});

    const db::TableDef& skladStav = central.require(QStringLiteral("SkladStav"));
    // The arguments are filled in together, so %10 and %11 are read as two-digit places and not as
    // %1 followed by a digit.
    QSqlQuery stock = db.exec(
        QStringLiteral(
            "SELECT s.%1, m.%2, m.%3, m.%4, s.%5, s.%6, s.%7, s.%8 FROM %9 s JOIN %10 m ON m.%1 = s.%1 "
            "WHERE s.%11 = ? ORDER BY s.%1")
            .arg(q("KodMat"), q("NazevMat"), q("SklUcet"), q("Specifikace"), q("Mnozstvi"), q("Cena"),
                 q("PocStavKc"), q("Umisteni"), q("SkladStav"), q("MatCis"), q("CisSklad")),
        {store});
    // The price and value definitions of SkladStav, the table the values are read from, are needed
    // to convert them from their stored form.
    const db::FieldDef& cena = *skladStav.field(QStringLiteral("Cena"));
    const db::FieldDef& hodnota = *skladStav.field(QStringLiteral("PocStavKc"));
    // Read to the end first: PostgreSQL drops a result that another statement on the connection interrupts.
    QList<QVariantList> items;
    while (stock.next()) {
        QVariantList item;
        // Must match the eight selected columns; the insert below picks them by position, from
        // item[0] for KodMat to item[7] for Umisteni.
        for (int i = 0; i < 8; ++i)
            item << stock.value(i);
        items << item;
    }
    db::RowInserter rows(db, central.require(QStringLiteral("InvRd")),
                         {QStringLiteral("PorInv"), QStringLiteral("Sklad"), QStringLiteral("KodMat"),
                          QStringLiteral("NazevMat"), QStringLiteral("SklUcet"),
                          QStringLiteral("Specifikace"), QStringLiteral("UcStav"), QStringLiteral("InvCena"),
                          QStringLiteral("UcStavKc"), QStringLiteral("Umisteni"),
                          QStringLiteral("UmisteniPuv")});
    // The location goes in twice, so the current and the UmisteniPuv location start out equal. No
    // counted quantity is among the inserted fields.
    for (const QVariantList& item : items)
        rows.insert({kPorInv, store, item[0], item[1], item[2], item[3], item[4],
                     db.dialect().fromStorage(cena, item[5]), db.dialect().fromStorage(hodnota, item[6]),
                     item[7], item[7]});
    rows.finish();
}

} // namespace vtx::vtxdb
