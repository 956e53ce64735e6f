/*
 * Turns table and dataset contents into lists of rows, and those into one string to compare in an
 * assertion. tableRows queries the database directly, datasetRows walks a dataset's cursor, and
 * both keep the cells in the order of the requested fields.
 */
#include "vtx/testsupport/TableRows.h"

#include "vtx/db/Currency.h"

#include <QSqlQuery>

namespace vtx::test {

QList<QVariantList> tableRows(const db::Database& db, const db::TableDef& table, const QStringList& fields,
                              const QString& physicalName) {
    QStringList columns;
    for (const QString& f : fields)
        columns << db::SqlDialect::quote(f);
    // Rows that are equal in the first field come in no fixed order.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                    .arg(columns.join(QStringLiteral(", ")),
                         db::SqlDialect::quote(physicalName.isEmpty() ? table.name : physicalName)));
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        // Each field needs a definition in table, since fromStorage converts by it, even when
        // physicalName names another table.
        for (int i = 0; i < fields.size(); ++i)
            row << db.dialect().fromStorage(*table.field(fields[i]), q.value(i));
        out << row;
    }
    return out;
}

QList<QVariantList> datasetRows(db::Dataset& dataset, const QStringList& fields) {
    if (!dataset.isActive())
        dataset.open();
    QList<QVariantList> out;
    // Leaves the dataset open and at its end.
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        QVariantList row;
        for (const QString& field : fields)
            row << dataset.value(field);
        out << row;
    }
    return out;
}

std::string rowsText(const QList<QVariantList>& rows) {
    QStringList out;
    for (const QVariantList& row : rows) {
        QStringList cells;
        // Null is tested before the type. Rows (1, null) and (2, a) give "1|null", a line break
        // and "2|a".
        for (const QVariant& v : row)
            cells << (v.isNull()                                    ? QStringLiteral("null")
                      : v.userType() == qMetaTypeId<db::Currency>() ? v.value<db::Currency>().toString()
                                                                    : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace vtx::test
