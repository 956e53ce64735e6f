/*
 * Writes one field of the current row, starting an edit only when none is pending; posting is left
 * to others.
 */
#include "CurrentRowEdit.h"

namespace vtx::appserver {

void editCurrentRow(db::Dataset* dataset, const QString& field, const QVariant& value) {
    if (!dataset || !dataset->isActive())
        return;
    if (dataset->state() == db::DatasetState::Browse)
        dataset->edit();
    dataset->setValue(field, value);
}

} // namespace vtx::appserver
