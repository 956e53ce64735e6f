#pragma once

#include "vtx/db/Database.h"

namespace vtx::vtxdb {

// Opening stock of the seeded materials: per store (SkladStav), per store location (SkladStavUmist) and the
// totals in MatCis, all valued at the material's price so that the three agree.
void seedDemoStock(db::Database& db);

} // namespace vtx::vtxdb
