#include "vtx/fieldclient/PushRows.h"

#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

namespace {

QString whereClause(const QString& where) {
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
}

QString orderClause(const QStringList& orderBy) {
    QStringList order;
    for (const QString& f : orderBy)
        order << db::SqlDialect::quote(f);
    return order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

} // namespace

QString equals(const QString& field) {
    return db::SqlDialect::quote(field) + QStringLiteral(" = ?");
}

QList<QVariantMap> readRows(db::Database& db, const db::TableDef& table, const QString& where,
                            const QVariantList& params, const QStringList& orderBy) {
    QStringList fields;
    for (const db::FieldDef& f : table.fields)
        fields << f.name;
    return readFields(db, table, fields, where, params, orderBy);
}

QList<QVariantMap> readFields(db::Database& db, const db::TableDef& table, const QStringList& fields,
                              const QString& where, const QVariantList& params, const QStringList& orderBy) {
    QList<const db::FieldDef*> defs;
    QStringList columns;
    for (const QString& name : fields) {
        const db::FieldDef* f = table.field(name);
        if (!f)
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("table %1 has no field %2").arg(table.name, name));
        defs << f;
        columns << db::SqlDialect::quote(f->name);
    }
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT %1 FROM %2")
                        .arg(columns.join(QStringLiteral(", ")), db::SqlDialect::quote(table.name)) +
                    whereClause(where) + orderClause(orderBy),
                params);
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < defs.size(); ++i)
            row.insert(defs[i]->name, db.dialect().fromStorage(*defs[i], q.value(i)));
        rows << row;
    }
    return rows;
}

QList<qint64> rowIds(db::Database& db, const db::TableDef& table, const QString& where,
                     const QVariantList& params, const QStringList& orderBy) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM %2")
                .arg(db::SqlDialect::quote(db.dialect().rowIdColumn()), db::SqlDialect::quote(table.name)) +
            whereClause(where) + orderClause(orderBy),
        params);
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

int updateRows(db::Database& db, const db::TableDef& table, const QVariantMap& values, const QString& where,
               const QVariantList& params) {
    QStringList assignments;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const db::FieldDef* f = table.field(it.key());
        if (!f)
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("table %1 has no field %2").arg(table.name, it.key()));
        assignments << equals(f->name);
        bound << db.dialect().toStorage(*f, it.value());
    }
    QSqlQuery q =
        db.exec(QStringLiteral("UPDATE %1 SET %2")
                        .arg(db::SqlDialect::quote(table.name), assignments.join(QStringLiteral(", "))) +
                    whereClause(where),
                bound + params);
    return q.numRowsAffected();
}

void deleteRows(db::Database& db, const db::TableDef& table, const QString& where,
                const QVariantList& params) {
    db.exec(QStringLiteral("DELETE FROM %1").arg(db::SqlDialect::quote(table.name)) + whereClause(where),
            params)
        .finish();
}

QVariant insertNumbered(db::Database& db, const db::TableDef& table, const QVariantMap& values) {
    db::insertRecord(db, table, values);
    const db::FieldDef* number = table.autoIncField();
    if (!number)
        throw Error(ErrorCode::InvalidState, QStringLiteral("table %1 has no auto number").arg(table.name));
    const qint64 id = db.dialect().lastInsertedRowId(db, table.name);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(db::SqlDialect::quote(number->name), db::SqlDialect::quote(table.name),
                                   db::SqlDialect::quote(db.dialect().rowIdColumn())),
                          {qlonglong(id)});
    if (!q.next())
        throw Error(ErrorCode::NotFound, QStringLiteral("the new row of %1 is not there").arg(table.name));
    return q.value(0);
}

} // namespace vtx::fieldclient
