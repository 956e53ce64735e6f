/*
 * Keeps a detail dataset restricted to the rows that match its master's current row. Each
 * currentChanged from the master leads to a comparison of the link values, and the detail is
 * queried again only when they differ. No values at all means that there is no master or that it
 * has no current row.
 */
#include "DatasetPrivate.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

std::optional<QVariantList> Dataset::Private::currentLinkValues() const {
    if (!master || !master->d_->hasCurrentRow())
        return std::nullopt;
    QVariantList values;
    for (const QString& field : masterFields)
        values << master->value(field);
    return values;
}

void Dataset::Private::masterChanged() {
    std::optional<QVariantList> values = currentLinkValues();
    // Moving between master rows with equal link values, say both 7, keeps the detail's rows,
    // cursor and pending edit as they are.
    if (values == linkValues)
        return;
    linkValues = std::move(values);
    if (state == DatasetState::Inactive)
        return;
    checkBrowseMode();
    requery(std::nullopt, 0, Announce::Reset);
}

void Dataset::setMaster(Dataset* master, const QStringList& masterFields, const QStringList& detailFields) {
    if (masterFields.size() != detailFields.size())
        throw Error(ErrorCode::InvalidState, QStringLiteral("%1: %2 master fields for %3 detail fields")
                                                 .arg(d_->label())
                                                 .arg(masterFields.size())
                                                 .arg(detailFields.size()));
    // All names are resolved before anything is changed, so an unknown field throws with the old
    // link still in place.
    QList<int> detailColumns;
    for (const QString& field : detailFields)
        detailColumns << d_->dataColumn(field);
    if (master)
        for (const QString& field : masterFields)
            master->d_->column(field);
    d_->checkBrowseMode();
    // Without this the previous master's moves would go on triggering queries here.
    disconnect(d_->masterConnection);
    d_->master = master;
    d_->masterFields = masterFields;
    d_->detailColumns = detailColumns;
    if (master)
        d_->masterConnection =
            connect(master, &Dataset::currentChanged, this, [this] { d_->masterChanged(); });
    d_->linkValues = d_->currentLinkValues();
    if (isActive())
        d_->requery(std::nullopt, 0, Private::Announce::Reset);
}

} // namespace vtx::db
