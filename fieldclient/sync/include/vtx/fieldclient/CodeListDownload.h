#pragma once

#include "vtx/fieldclient/SynchSteps.h"

namespace vtx::fieldclient {

// Registers the downloads of a run: the code lists (steps Param to Plan, each replacing its local tables by
// the central twins in one local transaction) and the pending reports. Which of them a run takes is the
// planner's choice; the conditions on single rows are the steps' own.
void addDownloadSteps(SynchSteps& steps);

} // namespace vtx::fieldclient
