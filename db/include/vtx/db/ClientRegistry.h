#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace vtx::db {

class Database;
class RegistryStore;

// One live registration in a client registry.
struct ClientEntry {
    QString name;
    bool flag = false;
    QString host;           // host name of the registering program's machine
    qint64 processId = 0;   // the registering program's process id
    qint64 backendPid = 0;  // PostgreSQL: backend of the registration's connection; 0 on SQLite
    QDateTime registeredAt; // UTC
};

// Lets the programs on one database register a display name and list who is registered, e.g. to see
// who is posting a stock document right now. A registration vanishes with its program, a crash included,
// and others see it at once, also while its program holds a transaction open on the same database.
//
// PostgreSQL: the table "vtx_client_registry", written on the registry's own autocommit connection and
// keyed by that connection's backend; only rows of live backends are listed. Roles reach it only through
// functions that install() creates with the central database; beside it the messages of
// "vtx_send_message(recipient, text)", which records the sending role and notifies the channel
// "vtx_messages" with the message's id.
// SQLite: the file "<database file>.clients" beside the database, keyed by host and process. Entries of
// dead processes of this host are dropped; entries of other hosts cannot be checked and stay until their
// program unregisters.
class ClientRegistry {
public:
    // Creates what the registry needs in a central database, with the rights that every role of the programs
    // needs; repeatable. SQLite needs nothing: its registry file comes with the first registration.
    static void install(Database& db);
    // The registry of the database that db reaches. Raises when it cannot be reached, or is missing on
    // PostgreSQL.
    static std::unique_ptr<ClientRegistry> open(const Database& db);
    // Unregisters, quietly: the registration vanishes with the program anyway.
    ~ClientRegistry();
    ClientRegistry(const ClientRegistry&) = delete;
    ClientRegistry& operator=(const ClientRegistry&) = delete;

    // Registers this registry's one entry, replacing its name and flag when it is registered already.
    void registerClient(const QString& name, bool flag);
    void unregisterClient();
    // All live registrations, oldest first.
    QList<ClientEntry> clients() const;

private:
    explicit ClientRegistry(std::unique_ptr<RegistryStore> store);
    std::unique_ptr<RegistryStore> store_;
    bool registered_ = false;
};

} // namespace vtx::db
