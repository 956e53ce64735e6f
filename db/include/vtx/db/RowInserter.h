#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace vtx::db {

// Inserts rows of one table through one prepared statement. Values are converted by field type (text cut to
// its size); a number out of its field's range raises. An unset auto number is left out so that the engine
// assigns it.
class RowInserter {
public:
    // fieldNames are catalogue names of `table` (any case); an unknown name raises.
    RowInserter(Database& db, const TableDef& table, const QStringList& fieldNames,
                const QString& physicalName = {});
    void insert(const QVariantList& values);
    // Values already in the engine's storage form (SqlDialect::toStorage), as a copy between tables has them.
    void insertStored(const QVariantList& values);

private:
    QSqlQuery& statement(bool withAutoInc);
    void bindAndExec(const QVariantList& values, bool convert);
    Database& db_;
    const TableDef& table_;
    QString physicalName_;
    QList<const FieldDef*> fields_;
    int autoIncAt_ = -1;
    std::optional<QSqlQuery> withAutoInc_;
    std::optional<QSqlQuery> withoutAutoInc_;
};

// One row by field name; fields not named keep their defaults.
void insertRecord(Database& db, const TableDef& table, const QVariantMap& values,
                  const QString& physicalName = {});

} // namespace vtx::db
