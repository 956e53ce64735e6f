/*
 * Turns search values into field conditions and moves the cursor to the first visible row that
 * meets them all. When nothing matches, the cursor stays.
 */
#include "DatasetPrivate.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

// Values pair with the leading order keys, so a shorter key is allowed; without an order every key
// is refused.
bool Dataset::findKey(const QVariantList& values) {
    d_->requireActive();
    d_->checkBrowseMode();
    if (values.isEmpty() || values.size() > d_->order.size())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1: a key of %2 values does not fit the index \"%3\"")
                        .arg(d_->label())
                        .arg(values.size())
                        .arg(d_->indexName));
    QList<FieldCondition> conditions;
    for (int i = 0; i < values.size(); ++i)
        conditions << d_->condition(d_->order[i].column, values[i], true, false);
    return d_->goToFirst(conditions);
}

// The fields need not belong to the current order, which only decides which match comes first.
// Without caseInsensitive, text must match exactly.
bool Dataset::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    d_->requireActive();
    d_->checkBrowseMode();
    if (fields.isEmpty() || fields.size() != values.size())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1: locate needs one value per field (%2 fields, %3 values)")
                        .arg(d_->label())
                        .arg(fields.size())
                        .arg(values.size()));
    QList<FieldCondition> conditions;
    for (int i = 0; i < fields.size(); ++i)
        conditions << d_->condition(d_->dataColumn(fields[i]), values[i], options.caseInsensitive,
                                    options.partialKey);
    return d_->goToFirst(conditions);
}

} // namespace vtx::db
