#pragma once

#include "vtx/db/Catalogue.h"

#include <QList>
#include <QString>
#include <optional>

namespace vtx::db {

class SqlDialect;

// A column as the engine holds it, without the dialect's hidden row identity.
struct ColumnInfo {
    QString name;
    QString type; // spelled as SqlDialect::columnType spells it
    bool autoIncrement = false;
    bool notNull = false;
    std::optional<QString> defaultValue; // the engine's default expression
    QString collation;                   // empty: the type's default collation
};

// An index that the catalogue could have made; engine-internal ones (primary keys) are left out.
struct IndexInfo {
    QString name; // physical name
    QList<IndexField> keys;
    bool unique = false;
};

struct TableStructure {
    QList<ColumnInfo> columns;
    QList<IndexInfo> indexes;
};

// The catalogue field whose column the dialect would declare as `column`; nullopt for a foreign type.
std::optional<FieldDef> fieldOfColumn(const SqlDialect& dialect, const ColumnInfo& column);

} // namespace vtx::db
