#pragma once

#include "vtx/db/Database.h"

#include <QDate>

namespace vtx::vtxdb {

// An open stock-taking of the first store (01), as the desktop client prepares one: a header of InvHl without
// an end, and one InvRd row per material the store holds with its book quantity, value and location, not yet
// counted. The terminal's stock-taking capture pushes its counts into it.
void seedDemoStockTaking(db::Database& db, const QDate& today);

} // namespace vtx::vtxdb
