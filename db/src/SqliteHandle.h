#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace vtx::db {

// The driver's native connection of a SQLite database; nullptr for other drivers.
sqlite3* sqliteHandle(const QSqlDatabase& db);

} // namespace vtx::db
