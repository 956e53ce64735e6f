#pragma once

#include "vtx/db/TableStructure.h"

namespace vtx::db {

class Database;

// Each engine's own catalogue, read into the common form; only the dialects call these.
TableStructure readSqliteStructure(const Database& db, const QString& table);
TableStructure readPostgresStructure(const Database& db, const QString& table);

} // namespace vtx::db
