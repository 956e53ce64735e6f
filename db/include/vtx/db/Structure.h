#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/CopyByName.h"
#include "vtx/db/Database.h"

#include <QStringList>

namespace vtx::db {

// Creates the table and its indexes from the catalogue under physicalName (the table's own name when empty).
void createTable(Database& db, const TableDef& table, const QString& physicalName = {});
// Drops the table when it exists, together with what the engine keeps for it by name (its auto-number
// counter).
void dropTable(Database& db, const QString& table);

// How the existing table differs from the catalogue, one readable line per difference, e.g.
// "field Popis: type TEXT, expected VARCHAR(50)" or "index byNazev: keys (Nazev), expected (Nazev desc)".
// Types compare as the engine stores them, so catalogue types that one engine stores alike are not told
// apart. Raises NotFound when the table does not exist.
QStringList compareStructure(const Database& db, const TableDef& table, const QString& physicalName = {});
bool structureMatches(const Database& db, const TableDef& table, const QString& physicalName = {});

// Rebuilds the existing table to the catalogue, keeping its rows: fields are copied by name (values
// converted, text cut), fields that are gone lose their values, new fields start at their defaults, and auto
// numbers continue after the last one the old table issued. All or nothing: in its own transaction, or a
// savepoint inside the caller's. progress is called after each row and may throw to abort. A table that
// another connection uses raises Busy and stays as it was.
CopyReport rebuildTable(Database& db, const TableDef& table, const QString& physicalName = {},
                        const CopyProgress& progress = {});

// Returns unused space to the system. Both run outside any transaction: they raise InvalidState inside one.
// SQLite packs the whole file in either case; PostgreSQL packs the one table, or every table.
void packTable(Database& db, const QString& table);
void packDatabase(Database& db);

} // namespace vtx::db
