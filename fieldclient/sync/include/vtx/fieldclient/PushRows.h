#pragma once

#include "vtx/db/Catalogue.h"

#include <QList>
#include <QVariantMap>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// The catalogue's tables by name; an unknown one raises.
const db::TableDef& localTable(const char* name);
const db::TableDef& centralTable(const char* name);

// The rows of a table that meet `where` (SQL with "?" for params; empty: all), by field name, values as the
// catalogue types them, in the order of `orderBy` (field names).
QList<QVariantMap> readRows(db::Database& db, const db::TableDef& table, const QString& where = {},
                            const QVariantList& params = {}, const QStringList& orderBy = {});
// The same with only the named fields (catalogue names; an unknown one raises) in each row, for a push that
// needs a few fields of a wide table.
QList<QVariantMap> readFields(db::Database& db, const db::TableDef& table, const QStringList& fields,
                              const QString& where = {}, const QVariantList& params = {},
                              const QStringList& orderBy = {});

// The row identities (the engine's row id) of the rows that meet `where`, in the order of `orderBy`, for
// editing exactly the rows read where the table has no unique key.
QList<qint64> rowIds(db::Database& db, const db::TableDef& table, const QString& where = {},
                     const QVariantList& params = {}, const QStringList& orderBy = {});

// Sets the named fields of the rows that meet `where`; returns how many rows it changed.
int updateRows(db::Database& db, const db::TableDef& table, const QVariantMap& values, const QString& where,
               const QVariantList& params);

void deleteRows(db::Database& db, const db::TableDef& table, const QString& where,
                const QVariantList& params);

// Inserts one row and returns its auto number as the engine gave it.
QVariant insertNumbered(db::Database& db, const db::TableDef& table, const QVariantMap& values);

// "field" = ?, the field's name quoted.
QString equals(const QString& field);

} // namespace vtx::fieldclient
