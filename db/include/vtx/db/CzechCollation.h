#pragma once

#include <QStringView>

struct sqlite3;

namespace vtx::db {

// Registers the collation CZECH_CI (Czech order, case-insensitive) on a raw SQLite handle.
void registerCzechCollation(sqlite3* handle);
// The same order outside the engine: negative, zero or positive as a sorts before, with or after b.
int compareCzech(QStringView a, QStringView b);

} // namespace vtx::db
