#pragma once

#include "vtx/db/Database.h"

#include <QStringList>

namespace vtx::vtxdb {

// The tables of the database without the engine's own (sqlite_sequence) and the layer's helpers (vtx_...),
// sorted by name.
QStringList ownTables(const db::Database& db);

} // namespace vtx::vtxdb
