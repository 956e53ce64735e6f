/*
 * Holds a filter's text and options beside its parsed tree and answers questions about them. A
 * blank filter has no tree, which is what isEmpty() tests, though its text is kept.
 */
#include "FilterTree.h"

namespace vtx::db {

FilterExpression::FilterExpression() = default;

FilterExpression FilterExpression::parse(const QString& text, FilterOptions options) {
    FilterExpression out;
    if (std::optional<FilterNode> root = parseFilter(text))
        out.root_ = std::make_shared<const Node>(Node{std::move(*root)});
    out.text_ = text;
    out.options_ = options;
    return out;
}

bool FilterExpression::isEmpty() const {
    return !root_;
}

QString FilterExpression::text() const {
    return text_;
}

FilterOptions FilterExpression::options() const {
    return options_;
}

QStringList FilterExpression::fieldNames() const {
    QStringList names;
    if (root_)
        forEachComparison(*root_, [&](const FilterNode& comparison) {
            // The first spelling wins: "Name = 1 and name = 2" yields only "Name".
            if (!names.contains(comparison.field, Qt::CaseInsensitive))
                names << comparison.field;
        });
    return names;
}

// Operands are visited depth first from left to right, which gives the written order.
void forEachComparison(const FilterNode& root, const std::function<void(const FilterNode&)>& visit) {
    if (root.kind == FilterNode::Kind::Compare) {
        visit(root);
        return;
    }
    for (const FilterNode& operand : root.operands)
        forEachComparison(operand, visit);
}

} // namespace vtx::db
