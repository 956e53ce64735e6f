#pragma once

#include "vtx/vtxdbcore/DemoPlant.h"

namespace vtx::vtxdb {

// Makes the seeded plant the installation plant.installationCode (Param.AdrKod) and fills the interface
// folder of its application server with what its interface jobs read: for the installations of the
// handheld-terminal import, one terminal batch with a receipt, an issue, a transfer and a row for a store
// that does not exist. A code that is not six digits raises.
void seedDemoInterface(db::Database& db, const DemoPlant& plant);

} // namespace vtx::vtxdb
