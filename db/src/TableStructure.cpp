/*
 * Works back from a database column to a field definition by trial: each candidate type is
 * rendered through the dialect and compared with the column's declared type.
 */
#include "vtx/db/TableStructure.h"

#include "vtx/db/SqlDialect.h"

#include <QRegularExpression>

namespace vtx::db {

namespace {

// "VARCHAR(30)" gives 30; a type without a single number in closing parentheses, such as
// "NUMERIC(10,2)", gives 0.
int declaredSize(const QString& type) {
    static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)\\s*$"));
    const auto m = size.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

constexpr FieldType kAllTypes[] = {
    FieldType::ShortString, FieldType::NullString, FieldType::Boolean,  FieldType::Byte,
    FieldType::Word16,      FieldType::Word32,     FieldType::Int16,    FieldType::Int32,
    FieldType::Double,      FieldType::Currency,   FieldType::DateTime, FieldType::Date,
    FieldType::Time,        FieldType::Memo,       FieldType::Graphic,  FieldType::Blob,
};

} // namespace

std::optional<FieldDef> fieldOfColumn(const SqlDialect& dialect, const ColumnInfo& column) {
    FieldDef field;
    field.name = column.name;
    // An auto-increment column is not marked required even when NOT NULL.
    field.required = column.notNull && !column.autoIncrement;
    if (column.autoIncrement) {
        field.type = FieldType::AutoInc;
        return field;
    }
    // Set before the trials, because columnType() is given the whole field and its text is
    // compared complete.
    field.size = declaredSize(column.type);
    // Where two catalogue types share one column type (PostgreSQL), the first is as good as the other.
    for (FieldType type : kAllTypes) {
        field.type = type;
        if (dialect.columnType(field).compare(column.type, Qt::CaseInsensitive) == 0)
            return field;
    }
    // No candidate matched; the caller must handle a column without a field type.
    return std::nullopt;
}

} // namespace vtx::db
