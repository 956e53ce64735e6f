#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/SqlDialect.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vtx::db {

struct FilterOptions {
    bool caseInsensitive = false;  // text compares without regard to case (Czech rules)
    bool noPartialCompare = false; // a trailing "*" is a literal character, not "begins with"
};

// A dataset filter such as "[Vyrizeno] = false AND ([Kdo] = 'NOVAK' or [Kdy] >= '(Today-7)')".
// One parse, two outputs that agree: an evaluator over a row held in memory, and a SQL condition with
// bound values for the engine.
class FilterExpression {
public:
    FilterExpression(); // empty: accepts every row
    // Raises Error(ErrorCode::Filter) naming the position and what was expected.
    static FilterExpression parse(const QString& text, FilterOptions options = {});

    bool isEmpty() const;
    QString text() const;
    FilterOptions options() const;
    // Names of the fields the expression reads, as written.
    QStringList fieldNames() const;

    // fieldValue gives the row's value of a field (as the dataset holds it, after normalizeValue); today
    // resolves "(Today)", "(Today-N)" and "(Today+N)". Text values compare by the table's field types.
    bool matches(const TableDef& table, const std::function<QVariant(const QString& field)>& fieldValue,
                 QDate today) const;

    struct Sql {
        QString where; // empty when the expression is empty; otherwise a condition without "WHERE"
        QVariantList params;
    };
    // Raises Error(ErrorCode::Filter) when a field is not in the table.
    Sql toSql(const TableDef& table, const SqlDialect& dialect, QDate today) const;

private:
    struct Node;
    std::shared_ptr<const Node> root_;
    QString text_;
    FilterOptions options_;
};

} // namespace vtx::db
