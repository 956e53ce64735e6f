/*
 * Decides in memory whether one row satisfies a parsed filter. matches() binds the comparisons to
 * the table and the day, then evaluate() walks the tree, asks the caller for a field's value when
 * it reaches a comparison, and leaves the verdict to holds(). A node finds its bound comparison by
 * ordinal, so both must stem from the same tree. Verdicts are plain true or false, with no third
 * state for NULL.
 */
#include "FilterTree.h"
#include "vtx/db/Currency.h"
#include "vtx/db/CzechCollation.h"

#include <QDateTime>
#include <algorithm>
#include <unicode/ustring.h>

namespace vtx::db {

namespace {

template <typename T> int order(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// Code point order, as the engines' exact collations ("BINARY", "C") compare UTF-8 bytes.
int compareExact(QStringView a, QStringView b) {
    // The last argument asks for code point order. By UTF-16 units, U+1F600 (first unit 0xD83D)
    // would sort before U+FF5E although its code point is higher.
    return order(u_strCompare(a.utf16(), static_cast<int32_t>(a.size()), b.utf16(),
                              static_cast<int32_t>(b.size()), true),
                 0);
}

// The flag changes the whole collation, not just the treatment of letter case.
int compareText(QStringView a, QStringView b, bool caseInsensitive) {
    return caseInsensitive ? compareCzech(a, b) : compareExact(a, b);
}

// A high surrogate is taken without being counted, so a pair counts once, at its low half, and is
// not split. With count 2, "a", U+1F600, "b" gives three units. Text with fewer code points comes
// back whole.
QStringView leadingCodePoints(QStringView text, int count) {
    qsizetype end = 0;
    for (; end < text.size() && count > 0; ++end)
        if (!text.at(end).isHighSurrogate())
            --count;
    return text.first(end);
}

int compareValues(const FieldDef& field, const QVariant& a, const QVariant& b, bool caseInsensitive) {
    switch (field.type) {
    case FieldType::Boolean:
        return order(a.toBool(), b.toBool());
    case FieldType::Double:
        return order(a.toDouble(), b.toDouble());
    case FieldType::Currency:
        return order(a.value<Currency>(), b.value<Currency>());
    case FieldType::Date:
        return order(a.toDate(), b.toDate());
    // Wall-clock order, as the stored text compares; no time-zone conversion.
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return order(std::pair(x.date(), x.time()), std::pair(y.date(), y.time()));
    }
    case FieldType::Time:
        return order(a.toTime(), b.toTime());
    default:
        if (isInteger(field.type))
            return order(a.toLongLong(), b.toLongLong());
        return compareText(a.toString(), b.toString(), caseInsensitive);
    }
}

// A comparison with a NULL field value is false, except "= null".
bool holds(const BoundComparison& c, const QVariant& stored, bool caseInsensitive) {
    const QVariant row = normalizeValue(*c.field, stored);
    // "= null" holds for a NULL row and "<> null" for any other.
    if (c.value.isNull())
        return (c.op == CompareOp::Equal) == row.isNull();
    if (row.isNull())
        return false;
    // The row is cut to as many code points as the prefix has, then compared under the filter's
    // collation; NotEqual inverts the result.
    if (c.prefix) {
        const QString prefix = c.value.toString();
        const QString text = row.toString();
        const bool begins =
            compareText(leadingCodePoints(text, codePointCount(prefix)), prefix, caseInsensitive) == 0;
        return (c.op == CompareOp::Equal) == begins;
    }
    const int cmp = compareValues(*c.field, row, c.value, caseInsensitive);
    switch (c.op) {
    case CompareOp::Equal:
        return cmp == 0;
    case CompareOp::NotEqual:
        return cmp != 0;
    case CompareOp::Less:
        return cmp < 0;
    case CompareOp::Greater:
        return cmp > 0;
    case CompareOp::LessOrEqual:
        return cmp <= 0;
    case CompareOp::GreaterOrEqual:
        return cmp >= 0;
    }
    return false;
}

bool evaluate(const FilterNode& node, const std::vector<BoundComparison>& bound, bool caseInsensitive,
              const std::function<QVariant(const QString&)>& fieldValue) {
    switch (node.kind) {
    case FilterNode::Kind::And:
        return std::all_of(node.operands.begin(), node.operands.end(), [&](const FilterNode& operand) {
            return evaluate(operand, bound, caseInsensitive, fieldValue);
        });
    case FilterNode::Kind::Or:
        return std::any_of(node.operands.begin(), node.operands.end(), [&](const FilterNode& operand) {
            return evaluate(operand, bound, caseInsensitive, fieldValue);
        });
    case FilterNode::Kind::Not:
        // Since holds() gives false for a NULL field, "not (x = 5)" is true when x is NULL,
        // whereas "x <> 5" is false.
        return !evaluate(node.operands.front(), bound, caseInsensitive, fieldValue);
    case FilterNode::Kind::Compare: {
        const BoundComparison& c = bound[node.ordinal];
        return holds(c, fieldValue(c.field->name), caseInsensitive);
    }
    }
    return false;
}

} // namespace

bool FilterExpression::matches(const TableDef& table,
                               const std::function<QVariant(const QString& field)>& fieldValue,
                               QDate today) const {
    if (!root_)
        return true;
    // All comparisons are bound before the first value is read, so one that does not fit the table
    // raises even where AND or OR would have stopped short of it.
    const std::vector<BoundComparison> bound =
        bindComparisons(*root_, FilterScope{text_, options_, table, today});
    return evaluate(*root_, bound, options_.caseInsensitive, fieldValue);
}

} // namespace vtx::db
