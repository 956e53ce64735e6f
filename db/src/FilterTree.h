#pragma once

#include "vtx/db/FilterExpression.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace vtx::db {

enum class CompareOp { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

// A value as written in the filter; its type comes from the field it is compared with.
struct FilterLiteral {
    QString text;        // quotes removed, '' made one quote; bare words and numbers as written
    bool isNull = false; // the word null
    int position = 0;    // 1-based, for messages
};

// And and Or hold all the operands of one level in a row, so that a long chain of terms stays one level
// deep for every walk over the tree.
struct FilterNode {
    enum class Kind { And, Or, Not, Compare };
    Kind kind = Kind::Compare;
    std::vector<FilterNode> operands; // And, Or: two or more; Not: one
    // Compare: [field] op value
    int ordinal = 0; // comparisons are numbered from 0 in the order they are written
    QString field;
    int fieldPosition = 0;
    CompareOp op = CompareOp::Equal;
    FilterLiteral value;
};

struct FilterExpression::Node : FilterNode {};

// Visits the comparisons of a tree in the order they are written.
void forEachComparison(const FilterNode& root, const std::function<void(const FilterNode&)>& visit);

// Bounds within which both engines take the SQL condition: SQLite's parser holds about 30 levels of
// parentheses, and its expressions at most 1000 levels of operators, which a chain adds one per term.
inline constexpr int kMaxFilterDepth = 20; // levels of parentheses and "not"
inline constexpr int kMaxFilterComparisons = 500;

// Raises on a syntax error; an empty or blank text gives nullopt.
std::optional<FilterNode> parseFilter(const QString& text);

[[noreturn]] void raiseFilterError(const QString& text, int position, const QString& problem);

// Days from today of "(Today)", "(Today-N)" or "(Today+N)" in any letter case; nullopt for any other text.
std::optional<int> relativeDays(const QString& text);

// What a comparison is evaluated against: the table whose fields it names and the day "(Today)" means.
struct FilterScope {
    const QString& text; // the filter, for messages
    FilterOptions options;
    const TableDef& table;
    QDate today;
};

// A comparison resolved against a table: the field and the value in the field's own type. Both outputs work
// from this, so that they read every value the same way.
struct BoundComparison {
    const FieldDef* field = nullptr;
    CompareOp op = CompareOp::Equal;
    QVariant value;         // null for "= null" and "<> null"
    bool prefix = false;    // value is the text the field begins with (value written with a trailing "*")
    bool isTextual = false; // S, Z and M fields: compared under the filter's collation
};

// Every comparison of a tree, indexed by ordinal. Raises at the first comparison whose field is not in the
// table or cannot be compared, or whose value does not fit the field.
std::vector<BoundComparison> bindComparisons(const FilterNode& root, const FilterScope& scope);

// Characters as both engines count them in substr(): code points, not UTF-16 units.
int codePointCount(QStringView text);

} // namespace vtx::db
