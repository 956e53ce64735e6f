#include "FilterTree.h"

namespace vtx::db {

namespace {

QString operatorText(CompareOp op) {
    switch (op) {
    case CompareOp::Equal:
        return QStringLiteral("=");
    case CompareOp::NotEqual:
        return QStringLiteral("<>");
    case CompareOp::Less:
        return QStringLiteral("<");
    case CompareOp::Greater:
        return QStringLiteral(">");
    case CompareOp::LessOrEqual:
        return QStringLiteral("<=");
    case CompareOp::GreaterOrEqual:
        return QStringLiteral(">=");
    }
    return {};
}

QString comparisonSql(const BoundComparison& c, const FilterScope& scope, const SqlDialect& dialect,
                      QVariantList& params) {
    const QString column = SqlDialect::quote(c.field->name);
    if (c.value.isNull())
        return column +
               (c.op == CompareOp::Equal ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
    const QString op = QLatin1Char(' ') + operatorText(c.op) + QStringLiteral(" ?");
    if (!c.isTextual) {
        params << dialect.toStorage(*c.field, c.value);
        return column + op;
    }
    const QString collation = scope.options.caseInsensitive ? dialect.collateCzech() : dialect.collateExact();
    const QString prefix = c.value.toString();
    if (!c.prefix) {
        params << prefix;
        return column + collation + op;
    }
    // LIKE is not allowed on PostgreSQL's nondeterministic collation; a cut-off compare works on both
    // engines.
    params << codePointCount(prefix) << prefix;
    return QStringLiteral("substr(%1, 1, ?)").arg(column) + collation + op;
}

// A comparison with a NULL field is false rather than unknown, so that NOT turns it into true as the
// in-memory evaluator does: "IS NOT TRUE" negates and takes unknown as false in one step.
// Chains stay flat and parentheses few: SQLite's parser holds about 30 levels of them.
QString sql(const FilterNode& node, const std::vector<BoundComparison>& bound, const FilterScope& scope,
            const SqlDialect& dialect, QVariantList& params) {
    switch (node.kind) {
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or: {
        QStringList terms;
        for (const FilterNode& operand : node.operands)
            terms << sql(operand, bound, scope, dialect, params);
        const QString keyword =
            node.kind == FilterNode::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        return QLatin1Char('(') + terms.join(keyword) + QLatin1Char(')');
    }
    case FilterNode::Kind::Not: {
        const FilterNode& operand = node.operands.front();
        const QString inner = sql(operand, bound, scope, dialect, params);
        const bool enclosed = operand.kind == FilterNode::Kind::And || operand.kind == FilterNode::Kind::Or;
        return (enclosed ? inner : QStringLiteral("(%1)").arg(inner)) + QStringLiteral(" IS NOT TRUE");
    }
    case FilterNode::Kind::Compare:
        return comparisonSql(bound[node.ordinal], scope, dialect, params);
    }
    return {};
}

} // namespace

FilterExpression::Sql FilterExpression::toSql(const TableDef& table, const SqlDialect& dialect,
                                              QDate today) const {
    if (!root_)
        return {};
    const FilterScope scope{text_, options_, table, today};
    Sql out;
    out.where = sql(*root_, bindComparisons(*root_, scope), scope, dialect, out.params);
    return out;
}

} // namespace vtx::db
