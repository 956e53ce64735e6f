/*
 * Builds SQL for one table from its field names and runs it with bound values. The key condition
 * is made once in the constructor and shared by find(), exists() and remove(), each of which
 * prepares its statement on first use. Updates and inserts keep one statement or inserter per list
 * of fields. A typical posting calls find(), then update() with the row id it returned or insert()
 * when there was none, and finish() at the end.
 */
#include "KeyedRows.h"

#include "vtx/db/SqlDialect.h"

namespace vtx::core {

namespace {

// Names a and b with suffix " = ?" and separator " AND " give both names quoted, as a = ? AND b =
// ?.
QString quoted(const QStringList& names, const QString& suffix, const QString& separator) {
    QStringList parts;
    for (const QString& name : names)
        parts << db::SqlDialect::quote(name) + suffix;
    return parts.join(separator);
}

} // namespace

// The database and the table definition are held by reference and must outlive this object.
KeyedRows::KeyedRows(db::Database& db, const db::TableDef& table, const QStringList& keyFields,
                     const QStringList& valueFields)
    : db_(db), table_(table), keyFields_(keyFields), valueFields_(valueFields),
      where_(quoted(keyFields, QStringLiteral(" = ?"), QStringLiteral(" AND "))) {
}

KeyedRows::~KeyedRows() = default;

void KeyedRows::finish() {
    for (auto& [fields, inserter] : inserters_)
        inserter->finish();
}

// The text counts only on the first call for a slot, so a slot must always be given the same SQL.
QSqlQuery& KeyedRows::prepared(std::optional<QSqlQuery>& query, const QString& sql) {
    if (!query)
        query = db_.prepare(sql);
    return *query;
}

// Key values go by position, in the order of keyFields_, and each field must exist in the table
// definition. A key that is too short binds invalid variants for the rest.
void KeyedRows::bindKey(QSqlQuery& query, const QVariantList& key, int from) {
    for (int i = 0; i < keyFields_.size(); ++i)
        query.bindValue(from + i, db_.dialect().toStorage(*table_.field(keyFields_[i]), key.value(i)));
}

std::optional<KeyedRow> KeyedRows::find(const QVariantList& key) {
    const QString rowId = db::SqlDialect::quote(db_.dialect().rowIdColumn());
    QSqlQuery& query = prepared(find_, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1 LIMIT 1")
                                           .arg(rowId, quoted(valueFields_, {}, QStringLiteral(", ")),
                                                db::SqlDialect::quote(table_.name), where_));
    bindKey(query, key, 0);
    db_.exec(query);
    // finish() releases the result, so that no open read is left behind and the statement can run
    // again.
    if (!query.next()) {
        query.finish();
        return std::nullopt;
    }
    KeyedRow row{query.value(0), {}};
    // Column 0 is the row id, so value i sits in column i + 1.
    for (int i = 0; i < valueFields_.size(); ++i)
        row.values << db_.dialect().fromStorage(*table_.field(valueFields_[i]), query.value(i + 1));
    query.finish();
    return row;
}

bool KeyedRows::exists(const QVariantList& key) {
    QSqlQuery& query = prepared(
        exists_,
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(db::SqlDialect::quote(table_.name), where_));
    bindKey(query, key, 0);
    db_.exec(query);
    const bool found = query.next();
    query.finish();
    return found;
}

void KeyedRows::update(const QVariant& rowId, const QStringList& fields, const QVariantList& values) {
    // The order of the names is part of the lookup: the same fields in another order get a
    // statement of their own.
    auto found = updates_.find(fields);
    if (found == updates_.end())
        found =
            updates_
                .emplace(fields,
                         db_.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                         .arg(db::SqlDialect::quote(table_.name),
                                              quoted(fields, QStringLiteral(" = ?"), QStringLiteral(", ")),
                                              db::SqlDialect::quote(db_.dialect().rowIdColumn()))))
                .first;
    QSqlQuery& query = found->second;
    for (int i = 0; i < fields.size(); ++i)
        query.bindValue(i, db_.dialect().toStorage(*table_.field(fields[i]), values.value(i)));
    // The row id fills the last placeholder, after the fields: with 2 fields it is number 2,
    // counting from 0. It is bound as find() read it, without conversion.
    query.bindValue(fields.size(), rowId);
    db_.exec(query);
}

void KeyedRows::insert(const QVariantList& key, const QStringList& fields, const QVariantList& values) {
    std::unique_ptr<db::RowInserter>& inserter = inserters_[fields];
    // The inserter's columns are the key fields followed by the others, the same order in which
    // the values are joined below.
    if (!inserter)
        inserter = std::make_unique<db::RowInserter>(db_, table_, keyFields_ + fields);
    inserter->insert(key + values);
}

void KeyedRows::remove(const QVariantList& key) {
    QSqlQuery& query = prepared(
        remove_, QStringLiteral("DELETE FROM %1 WHERE %2").arg(db::SqlDialect::quote(table_.name), where_));
    bindKey(query, key, 0);
    db_.exec(query);
}

} // namespace vtx::core
