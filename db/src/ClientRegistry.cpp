/*
 * Keeps this program's entry in a list of connected clients, leaving the storage to a
 * RegistryStore chosen by the database engine.
 */
#include "vtx/db/ClientRegistry.h"

#include "RegistryStore.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

void ClientRegistry::install(Database& db) {
    if (db.engine() == Engine::Postgres)
        installPostgresRegistry(db);
}

std::unique_ptr<ClientRegistry> ClientRegistry::open(const Database& db) {
    std::unique_ptr<RegistryStore> store = db.engine() == Engine::Postgres
                                               ? openPostgresRegistryStore(db)
                                               : openFileRegistryStore(db.filePath());
    return std::unique_ptr<ClientRegistry>(new ClientRegistry(std::move(store)));
}

ClientRegistry::ClientRegistry(std::unique_ptr<RegistryStore> store) : store_(std::move(store)) {
}

ClientRegistry::~ClientRegistry() {
    try {
        // A destructor must not throw, so a failed removal ends here.
        unregisterClient();
    } catch (const Error&) {
        // the entry is dropped anyway once this program or its registry connection is gone
    }
}

void ClientRegistry::registerClient(const QString& name, bool flag) {
    store_->put(name, flag);
    // Set after put, so an entry that could not be written is never removed.
    registered_ = true;
}

void ClientRegistry::unregisterClient() {
    if (!registered_)
        return;
    store_->remove();
    // Cleared last: if remove throws, the destructor tries once more.
    registered_ = false;
}

QList<ClientEntry> ClientRegistry::clients() const {
    return store_->list();
}

} // namespace vtx::db
