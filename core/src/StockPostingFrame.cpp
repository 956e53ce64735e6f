/*
 * Takes the posting lock, reads the switches and the counter of Param, and gives one posting its
 * view of the central stock tables. lockAndReadParam insists on an open transaction and reads
 * Param after the lock statements, so the values cannot be older than the lock. PostingFrame then
 * answers questions about stores, locations and stock, keeping the store and location answers for
 * its lifetime. selectRows is the general read beneath it, converting columns by their catalogue
 * definitions.
 */
#include "StockPostingFrame.h"

#include "vtx/db/Catalogue.h"
#include "vtx/platform/Error.h"

namespace vtx::core {

QString quoted(const char* identifier) {
    return db::SqlDialect::quote(QLatin1String(identifier));
}

PostingParams lockAndReadParam(db::Database& central, int lockWaitMs) {
    // Row locks last as long as their transaction; without one the lock would be gone before the
    // posting had used the counter.
    if (!central.inTransaction())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("a stock posting needs a transaction on %1").arg(central.description()));
    for (const QString& statement : central.dialect().lockRowsStatements(QStringLiteral("Param"), lockWaitMs))
        central.exec(statement).finish();
    const QString rowId = db::SqlDialect::quote(central.dialect().rowIdColumn());
    const db::TableDef& table = db::Catalogue::central().require(QStringLiteral("Param"));
    // The positions in this list are the indexes passed to value() below, so a name inserted in
    // the middle shifts the ones after it.
    const QStringList fields{"JeInventura",    "JeInventuraSK",  "JeUzaverka",  "SledSkladLokace",
                             "PovolMinusStav", "VydejUdrAktDat", "JeFIFO",      "JeUcoSkl",
                             "AktUcoSklDokl",  "ImplDruhPohybu", "CisSkladDokl"};
    QStringList columns;
    for (const QString& field : fields)
        columns << db::SqlDialect::quote(field);
    // The row with the lowest row id counts if there are several, the same choice
    // JeSkladovyDokladBlokovan makes.
    QSqlQuery query = central.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 LIMIT 1")
                                       .arg(rowId, columns.join(QStringLiteral(", ")), quoted("Param")));
    if (!query.next())
        throw Error(ErrorCode::NotFound, QStringLiteral("the central Param row is missing"));
    const auto value = [&](int i) {
        // Column 0 holds the row id, so field i stands in column i + 1: JeInventura, field 0, is
        // read from column 1.
        return central.dialect().fromStorage(*table.field(fields[i]), query.value(i + 1));
    };
    PostingParams p;
    p.rowId = query.value(0);
    p.JeInventura = value(0).toBool();
    p.JeInventuraSK = value(1).toBool();
    p.JeUzaverka = value(2).toBool();
    p.SledSkladLokace = value(3).toBool();
    p.PovolMinusStav = value(4).toBool();
    p.VydejUdrAktDat = value(5).toBool();
    p.JeFIFO = value(6).toBool();
    p.JeUcoSkl = value(7).toBool();
    p.AktUcoSklDokl = value(8).toString();
    p.ImplDruhPohybu = value(9).toString();
    p.CisSkladDokl = value(10).toLongLong();
    return p;
}

// where and orderBy go into the SQL as they stand, so identifiers in them must already be quoted
// and values passed through params. Empty fields read every column of the table, and a limit of 0
// or less means no limit.
QList<QVariantMap> selectRows(db::Database& db, const QString& table, const QString& where,
                              const QVariantList& params, const QString& orderBy, const QStringList& fields,
                              int limit) {
    // The prefix "m_" decides which catalogue describes the table; it must agree with the database
    // passed in.
    const db::TableDef& def =
        (table.startsWith(QLatin1String("m_")) ? db::Catalogue::local() : db::Catalogue::central())
            .require(table);
    QList<const db::FieldDef*> read;
    QStringList columns;
    // Columns come in catalogue order, not in the order of fields, and a name the catalogue lacks
    // is left out without an error. read and columns grow together, so that index i means the same
    // column in both.
    for (const db::FieldDef& field : def.fields)
        if (fields.isEmpty() || fields.contains(field.name)) {
            read << &field;
            columns << db::SqlDialect::quote(field.name);
        }
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(columns.join(QStringLiteral(", ")), db::SqlDialect::quote(table), where);
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    QSqlQuery query = db.exec(sql, params);
    QList<QVariantMap> rows;
    while (query.next()) {
        QVariantMap row;
        for (int i = 0; i < read.size(); ++i)
            row.insert(read[i]->name, db.dialect().fromStorage(*read[i], query.value(i)));
        rows << row;
    }
    return rows;
}

// The order of the key columns here is the order in which find and exists must be given their
// values. The books are declared before central_ and so are initialised first, which is why they
// take the parameter and not the member.
PostingFrame::PostingFrame(db::Database& central)
    : levels(central, QStringLiteral("SkladStav"), {QStringLiteral("KodMat"), QStringLiteral("CisSklad")},
             storeLevelFields()),
      locations(central, QStringLiteral("SkladStavUmist"),
                {QStringLiteral("KodMat"), QStringLiteral("CisSklad"), QStringLiteral("Umisteni")},
                locationLevelFields()),
      materials(central, QStringLiteral("MatCis"), {QStringLiteral("KodMat")},
                materialTotalFields() << QStringLiteral("JinyKodMat") << QStringLiteral("Specifikace")),
      central_(central), stores_(central, db::Catalogue::central().require(QStringLiteral("CisSklad")),
                                 {QStringLiteral("Cislo")}, {}),
      storeLocations_(central, db::Catalogue::central().require(QStringLiteral("CisSklUmist")),
                      {QStringLiteral("Sklad"), QStringLiteral("Kod")}, {}) {
}

bool PostingFrame::storeExists(const QString& sklad) {
    const auto found = knownStores_.constFind(sklad);
    if (found != knownStores_.constEnd())
        return *found;
    // A missing store is remembered as well, so a store number is looked up once per frame; a
    // store added later under a number already asked for goes unnoticed.
    return *knownStores_.insert(sklad, stores_.exists({sklad}));
}

bool PostingFrame::locationExists(const QString& sklad, const QString& umisteni) {
    // The separator keeps different pairs apart: store "1" with location "23" and store "12" with
    // location "3" would otherwise both become "123".
    const QString key = sklad + QChar(0x1f) + umisteni;
    const auto found = knownLocations_.constFind(key);
    if (found != knownLocations_.constEnd())
        return *found;
    return *knownLocations_.insert(key, storeLocations_.exists({sklad, umisteni}));
}

double PostingFrame::stockBefore(const QString& kod, const QString& sklad, const QString& umisteni,
                                 bool perLocation) {
    const StockLevelRow* row =
        perLocation ? locations.find({kod, sklad, umisteni}) : levels.find({kod, sklad});
    // No row counts as a stock of 0, so callers cannot tell a material that was never stocked from
    // one that ran out.
    return row ? roundQuantity(row->value(QStringLiteral("Mnozstvi")).toDouble()) : 0;
}

// Reads the table directly, not through the locations book. Stock of 3 at A and 0 at B gives A; 3
// at A and 1 at B gives an empty text, as does a material with no stock. The amount is rounded
// first, so a remainder of 0.00004 is no stock.
QString PostingFrame::onlyStockedLocation(const QString& kod, const QString& sklad) {
    QStringList stocked;
    for (const QVariantMap& row :
         selectRows(central_, QStringLiteral("SkladStavUmist"),
                    QStringLiteral("%1 = ? AND %2 = ?").arg(quoted("KodMat"), quoted("CisSklad")),
                    {kod, sklad}, {}, {QStringLiteral("Umisteni"), QStringLiteral("Mnozstvi")}))
        if (roundQuantity(row.value(QStringLiteral("Mnozstvi")).toDouble()) > 0)
            stocked << row.value(QStringLiteral("Umisteni")).toString();
    return stocked.size() == 1 ? stocked.first() : QString();
}

double movedQuantity(StockDocumentKind kind, const QVariantMap& row) {
    return movedQuantity(kind, StockRowQuantities{row.value(QStringLiteral("Prijem")).toDouble(),
                                                  row.value(QStringLiteral("Vydej")).toDouble(),
                                                  row.value(QStringLiteral("Prevod")).toDouble()});
}

} // namespace vtx::core
