#pragma once

#include "vtx/fieldclient/SynchSteps.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace vtx::fieldclient {

// One local row's push in a run, named by its push key: nullopt when the row went, else why it stays local.
using RowUpload = std::function<std::optional<QString>(const QString& key)>;

// The loop of an upload step: every row of the local table in the order of `orderBy` is visited once and
// pushed on its own; a row that stays (not applicable or failed) does not stop the rows after it. The step's
// line shows the rows visited so far; a row that stays gets a failed line of its own with its reason, and
// the step's line ends marked failed with how many rows went and how many stayed. A lost link ends the step
// and reaches the run, which ends. A row that `counts` rejects is not pushed and not counted.
void runUploadLoop(SynchContext& ctx, const QString& logName, const QString& localTable,
                   const QStringList& orderBy, const RowUpload& upload,
                   const std::function<bool(const QString& key)>& counts = {});

} // namespace vtx::fieldclient
