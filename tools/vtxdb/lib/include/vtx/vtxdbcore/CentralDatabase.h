#pragma once

#include "vtx/vtxdbcore/Connection.h"
#include "vtx/vtxdbcore/DemoPlant.h"

#include <optional>

namespace vtx::vtxdb {

struct InitOptions {
    bool force = false;            // replace the catalogue's tables of a database that holds tables
    std::optional<DemoPlant> demo; // seed a demo plant into the new tables
};

// Creates every central table in one transaction, so that a failure leaves no table behind. A database that
// already holds tables is refused (InvalidState) unless options.force.
void initCentralDatabase(db::Database& db, const InitOptions& options);

// Adds the project's own tables beside the catalogue's (the push keys; the client registry, with the rights
// every role needs); repeatable, so that a database set up earlier gets what is new. The push keys' index of
// an earlier set-up is made unique; keys already recorded twice are named (InvalidState) instead.
void addProjectTables(db::Database& db);

// Opens the target and initialises it; an embedded database file that this call created is removed again
// when the initialisation fails. Returns the description of the database.
QString initCentralDatabase(const Target& target, const InitOptions& options);

} // namespace vtx::vtxdb
