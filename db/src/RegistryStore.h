#pragma once

#include "vtx/db/ClientRegistry.h"

#include <memory>

namespace vtx::db {

// Where a client registry keeps its entries; one engine each.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    // Writes this store's one entry, replacing it when present.
    virtual void put(const QString& name, bool flag) = 0;
    virtual void remove() = 0;
    virtual QList<ClientEntry> list() const = 0;
};

std::unique_ptr<RegistryStore> openPostgresRegistryStore(const Database& db);
// Creates the PostgreSQL registry's tables and functions, with the rights every role needs; repeatable.
void installPostgresRegistry(Database& db);
std::unique_ptr<RegistryStore> openFileRegistryStore(const QString& databaseFile);

} // namespace vtx::db
