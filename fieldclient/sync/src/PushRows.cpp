/*
 * Builds and runs SQL for tables described by a TableDef, quoting their identifiers through the
 * dialect and passing values as bound parameters. Callers give the condition as text with ?
 * placeholders, usually made with equals(), and the parameters in the same order. readRows and
 * readFields only choose the fields; readColumns runs the query and turns stored values into field
 * values. Writing converts the other way, from field values to storage.
 */
#include "vtx/fieldclient/PushRows.h"

#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

namespace {

// An empty condition gives no clause, so the statement then covers the whole table, in updateRows
// and deleteRows as well.
QString whereClause(const QString& where) {
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
}

// Each entry is quoted as one identifier, so a direction such as DESC cannot be passed along with
// a field name.
QString orderClause(const QStringList& orderBy) {
    QStringList order;
    for (const QString& f : orderBy)
        order << db::SqlDialect::quote(f);
    return order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

QList<QVariantMap> readColumns(db::Database& db, const db::TableDef& table,
                               const QList<const db::FieldDef*>& fields, const QString& where,
                               const QVariantList& params, const QStringList& orderBy) {
    QStringList columns;
    for (const db::FieldDef* f : fields)
        columns << db::SqlDialect::quote(f->name);
    const db::KeptQuery q =
        db.execKept(QStringLiteral("SELECT %1 FROM %2")
                            .arg(columns.join(QStringLiteral(", ")), db::SqlDialect::quote(table.name)) +
                        whereClause(where) + orderClause(orderBy),
                    params);
    QList<QVariantMap> rows;
    while (q->next()) {
        QVariantMap row;
        // The select list was built from the same fields in the same order, so result column i
        // belongs to fields[i].
        for (int i = 0; i < fields.size(); ++i)
            row.insert(fields[i]->name, db.dialect().fromStorage(*fields[i], q->value(i)));
        rows << row;
    }
    return rows;
}

} // namespace

QString equals(const QString& field) {
    return db::SqlDialect::quote(field) + QStringLiteral(" = ?");
}

const db::TableDef& localTable(const char* name) {
    return db::Catalogue::local().require(name);
}

const db::TableDef& centralTable(const char* name) {
    return db::Catalogue::central().require(name);
}

QList<QVariantMap> readRows(db::Database& db, const db::TableDef& table, const QString& where,
                            const QVariantList& params, const QStringList& orderBy) {
    // The pointers refer into table.fields, so the table definition must stay in place until the
    // rows are read.
    QList<const db::FieldDef*> fields;
    for (const db::FieldDef& f : table.fields)
        fields << &f;
    return readColumns(db, table, fields, where, params, orderBy);
}

QList<QVariantMap> readFields(db::Database& db, const db::TableDef& table, const QStringList& fieldNames,
                              const QString& where, const QVariantList& params, const QStringList& orderBy) {
    QList<const db::FieldDef*> fields;
    // Names are resolved before the query runs, so an unknown one ends in NotFound without
    // touching the database. At least one name is needed, or the SELECT has no columns.
    for (const QString& name : fieldNames) {
        const db::FieldDef* f = table.field(name);
        if (!f)
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("table %1 has no field %2").arg(table.name, name));
        fields << f;
    }
    return readColumns(db, table, fields, where, params, orderBy);
}

QList<qint64> rowIds(db::Database& db, const db::TableDef& table, const QString& where,
                     const QVariantList& params, const QStringList& orderBy) {
    const db::KeptQuery q = db.execKept(
        QStringLiteral("SELECT %1 FROM %2")
                .arg(db::SqlDialect::quote(db.dialect().rowIdColumn()), db::SqlDialect::quote(table.name)) +
            whereClause(where) + orderClause(orderBy),
        params);
    QList<qint64> ids;
    while (q->next())
        ids << q->value(0).toLongLong();
    return ids;
}

// Returns the number of rows the database reports as changed. Values must hold at least one field,
// or the SET list is empty.
int updateRows(db::Database& db, const db::TableDef& table, const QVariantMap& values, const QString& where,
               const QVariantList& params) {
    QStringList assignments;
    QVariantList bound;
    // One loop fills both lists, which keeps each placeholder in step with its value.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const db::FieldDef* f = table.field(it.key());
        if (!f)
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("table %1 has no field %2").arg(table.name, it.key()));
        assignments << equals(f->name);
        bound << db.dialect().toStorage(*f, it.value());
    }
    // The SET placeholders stand before those of the condition, so the new values are bound first:
    // three values and a three-part key give six parameters in that order.
    const db::KeptQuery q =
        db.execKept(QStringLiteral("UPDATE %1 SET %2")
                            .arg(db::SqlDialect::quote(table.name), assignments.join(QStringLiteral(", "))) +
                        whereClause(where),
                    bound + params);
    return q->numRowsAffected();
}

void deleteRows(db::Database& db, const db::TableDef& table, const QString& where,
                const QVariantList& params) {
    db.execKept(QStringLiteral("DELETE FROM %1").arg(db::SqlDialect::quote(table.name)) + whereClause(where),
                params);
}

QVariant insertNumbered(db::Database& db, const db::TableDef& table, const QVariantMap& values) {
    db::insertRecord(db, table, values);
    const db::FieldDef* number = table.autoIncField();
    if (!number)
        throw Error(ErrorCode::InvalidState, QStringLiteral("table %1 has no auto number").arg(table.name));
    // The row id has to be fetched before anything else is inserted on this connection. It then
    // leads to the new row, from which the auto number is read.
    const qint64 id = db.dialect().lastInsertedRowId(db, table.name);
    const db::KeptQuery q =
        db.execKept(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                        .arg(db::SqlDialect::quote(number->name), db::SqlDialect::quote(table.name),
                             db::SqlDialect::quote(db.dialect().rowIdColumn())),
                    {qlonglong(id)});
    if (!q->next())
        throw Error(ErrorCode::NotFound, QStringLiteral("the new row of %1 is not there").arg(table.name));
    return q->value(0);
}

} // namespace vtx::fieldclient
