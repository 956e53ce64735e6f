/*
 * Reads a PostgreSQL table's columns and its indexes other than the primary key from the system
 * catalogue. One query gives a row per column, the other a row per index key. Both look the table
 * up with to_regclass, so an unknown name gives an empty structure and no error.
 */
#include "StructureReaders.h"
#include "vtx/db/Database.h"

#include <QRegularExpression>

namespace vtx::db {

namespace {

// format_type spells varchar out; the dialect declares it short.
QString dialectSpelling(QString type) {
    // The anchor limits the change to the start: "character varying(40)" becomes "varchar(40)",
    // while "character(10)" stays.
    static const QRegularExpression varying(QStringLiteral("^character varying"));
    return type.replace(varying, QStringLiteral("varchar"));
}

} // namespace

TableStructure readPostgresStructure(const Database& db, const QString& table) {
    const SqlDialect& dialect = db.dialect();
    // to_regclass parses its argument as SQL does, so an unquoted Orders would be looked up as
    // orders.
    const QString relation = SqlDialect::quote(table);
    TableStructure s;
    // Dropped columns keep their pg_attribute row and system columns have numbers below 1, hence
    // the filters.
    QSqlQuery columns = db.exec(
        QStringLiteral(
            "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attidentity <> '', a.attnotnull, "
            "pg_get_expr(d.adbin, d.adrelid), "
            "CASE WHEN a.attcollation <> t.typcollation THEN co.collname END "
            "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
            "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
            "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
            "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped "
            "AND a.attname <> ? ORDER BY a.attnum"),
        {relation, dialect.rowIdColumn()});
    while (columns.next()) {
        ColumnInfo c;
        c.name = columns.value(0).toString();
        c.type = dialectSpelling(columns.value(1).toString());
        c.autoIncrement = columns.value(2).toBool();
        c.notNull = columns.value(3).toBool();
        // The default is the expression's source text, not its value.
        if (!columns.value(4).isNull())
            c.defaultValue = columns.value(4).toString();
        // Empty when the column uses its type's own collation.
        c.collation = columns.value(5).toString();
        s.columns << c;
    }

    // indoption counts from 0 but ord from 1, hence ord - 1; bit 1 marks a descending key.
    QSqlQuery keys = db.exec(
        QStringLiteral("SELECT ic.relname, a.attname, (x.indoption[k.ord - 1] & 1) = 1, x.indisunique "
                       "FROM pg_index x JOIN pg_class ic ON ic.oid = x.indexrelid "
                       "CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
                       "LEFT JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum "
                       "WHERE x.indrelid = to_regclass(?) AND NOT x.indisprimary ORDER BY ic.relname, k.ord"),
        {relation});
    while (keys.next()) {
        const QString index = keys.value(0).toString();
        // Relies on the sort by index name: a new name starts a new index.
        if (s.indexes.isEmpty() || s.indexes.last().name != index)
            s.indexes << IndexInfo{index, {}, keys.value(3).toBool()};
        // A key that is an expression matches no column, so its name is empty.
        s.indexes.last().keys << IndexField{keys.value(1).toString(), keys.value(2).toBool()};
    }
    return s;
}

} // namespace vtx::db
