#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"

namespace vtx::db {

// Creates the table and its indexes from the catalogue under physicalName (the table's own name when empty).
void createTable(Database& db, const TableDef& table, const QString& physicalName = {});

} // namespace vtx::db
