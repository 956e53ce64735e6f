#pragma once

struct sqlite3;

namespace vtx::db {

// Registers the collation CZECH_CI (Czech order, case-insensitive) on a raw SQLite handle.
void registerCzechCollation(sqlite3* handle);

} // namespace vtx::db
