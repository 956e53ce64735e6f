#pragma once

#include "vtx/fieldclient/SynchSteps.h"

namespace vtx::fieldclient {

// Registers the upload steps of the run built so far: fault-report actions, diagnostics journal, readings of
// further diagnostic points, tool movements, and the finished inventories of the inventory-only installation.
void addUploadSteps(SynchSteps& steps);

} // namespace vtx::fieldclient
