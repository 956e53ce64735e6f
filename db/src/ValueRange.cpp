/*
 * Decides whether values fit their fields. integerRange() is the one source of the integer limits;
 * holdsNumber() tests a number against them, and the two field checks build on that, fitsField()
 * answering with a bool and requireInRange() with an exception.
 */
#include "ValueRange.h"

#include "vtx/db/FieldFit.h"
#include "vtx/platform/Error.h"

#include <limits>
#include <optional>

namespace vtx::db {

std::optional<IntegerRange> integerRange(FieldType type) {
    using Range = IntegerRange;
    switch (type) {
    case FieldType::Byte:
        return Range{0, std::numeric_limits<quint8>::max()};
    case FieldType::Word16:
        return Range{0, std::numeric_limits<quint16>::max()};
    case FieldType::Word32:
        return Range{0, std::numeric_limits<quint32>::max()};
    case FieldType::Int16:
        return Range{std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case FieldType::Int32:
        return Range{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    // No range means no limit to check, not that nothing fits: holdsNumber() accepts any number
    // for such a type.
    default:
        return std::nullopt;
    }
}

bool holdsNumber(FieldType type, qint64 n) {
    const std::optional<IntegerRange> range = integerRange(type);
    return !range || (n >= range->low && n <= range->high);
}

bool fitsField(const FieldDef& field, const QVariant& value) {
    if (value.isNull())
        return true;
    // Length is counted in UTF-16 units, as QString does; a text of exactly field.size still fits.
    if (isText(field.type))
        return value.toString().size() <= field.size;
    if (!isInteger(field.type))
        return true;
    bool whole = false;
    // Parsing the text form rejects fractions and non-numbers: "12.5" does not fit, "12" goes on
    // to the range test.
    const qint64 n = value.toString().toLongLong(&whole);
    return whole && holdsNumber(field.type, n);
}

void requireInRange(const TableDef& table, const FieldDef& field, const QVariant& value) {
    const std::optional<IntegerRange> range = integerRange(field.type);
    if (!range || value.isNull())
        return;
    const qint64 n = value.toLongLong();
    if (holdsNumber(field.type, n))
        return;
    // For -1 in a Byte field the message ends with the range 0..255.
    throw Error(ErrorCode::General,
                QStringLiteral("value %1 is out of range for field %2 of table %3 (%4: %5..%6)")
                    .arg(n)
                    .arg(field.name, table.name, field.typeCode())
                    .arg(range->low)
                    .arg(range->high));
}

} // namespace vtx::db
