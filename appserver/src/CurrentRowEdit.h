#pragma once

#include "vtx/db/Dataset.h"

#include <QString>
#include <QVariant>

namespace vtx::appserver {

// Sets a field of an open dataset's current row, taking a browsing dataset into edit first; nothing for no
// dataset or a closed one.
void editCurrentRow(db::Dataset* dataset, const QString& field, const QVariant& value);

} // namespace vtx::appserver
