#pragma once

#include "vtx/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

class QSqlError;

namespace vtx::db {

// A connection settings set as the programs keep it.
struct ConnectionSettings {
    int protocol = 2; // 0 TCP, 1 local socket ("named pipe"), others TCP
    QString serverName;
    QString alias;
    int port = 16000;

    // "local server" (any case) or empty: the embedded engine.
    bool isEmbedded() const;
};

// The database session's login, a setting of each program, never part of a connection set.
struct Credentials {
    QString user;
    QString password; // empty: libpq's own sources (PGPASSFILE, service file)
};

// Folder of the local PostgreSQL socket that protocol 1 ("named pipe") reaches: PGHOST when it names a
// folder, else the Debian default.
QString localSocketFolder();

class PhysicalConnection;
class KeptQuery;

// One logical database of a program: its connection, dialect and transaction.
class Database {
public:
    // Opens the set: the SQLite file "<alias>.db" in dataFolder, or PostgreSQL at the set's server.
    // Raises ConnectionFailed with a message that names the set.
    // An embedded database file that does not exist yet is created, or refused with a message naming it.
    enum class MissingFile { Create, Refuse };
    static std::unique_ptr<Database> open(const ConnectionSettings& settings, const Credentials& credentials,
                                          const QString& dataFolder,
                                          MissingFile missing = MissingFile::Create);
    static std::unique_ptr<Database> openSqliteFile(const QString& path,
                                                    MissingFile missing = MissingFile::Create);
    static std::unique_ptr<Database> openPostgres(const QString& host, int port, const QString& database,
                                                  const Credentials& credentials);
    // Another PostgreSQL connection to the same database, with a session and transactions of its own, for
    // work that must not wait for the program's transaction. Raises InvalidState on SQLite, where a program
    // keeps one connection per file.
    std::unique_ptr<Database> openSeparateConnection() const;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const SqlDialect& dialect() const;
    Engine engine() const { return dialect().engine(); }
    QSqlDatabase connection() const;
    QString description() const; // for messages, e.g. "SQLite /data/VTX.db"
    // The SQLite file; empty on PostgreSQL.
    QString filePath() const;
    // Both are logical databases on one connection (one SQLite file), so one statement can reach both.
    bool sharesConnectionWith(const Database& other) const { return physical_ == other.physical_; }

    // Logical transactions: whoever begins one commits it or rolls it back. Two logical databases on one
    // SQLite file share one physical transaction that commits with the last commit and rolls back with
    // any rollback.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    QSqlQuery prepare(const QString& sql) const;
    void exec(QSqlQuery& query) const;
    QSqlQuery exec(const QString& sql, const QVariantList& params = {}) const;

    // Runs `sql` through a statement the connection keeps prepared for every later run of the same text: on
    // PostgreSQL a statement prepared for one run costs three round trips (prepare, run, release), a kept one
    // only its run. The query stays the connection's: read its rows before the next run of the same text (any
    // caller's). Statements that change a table's structure drop the kept ones.
    KeptQuery execKept(const QString& sql, const QVariantList& params = {}) const;
    // The kept statement of `sql`, prepared at its first call; bind and run it at once.
    std::shared_ptr<QSqlQuery> kept(const QString& sql) const;

    // Runs the dialect's once-per-database statements (collation, helper functions) before DDL.
    void ensurePrepared();

    QStringList tableNames() const;
    bool tableExists(const QString& table) const;
    // A cheap round trip; raises LinkLost when the link is gone.
    void checkLink() const;

    // Raises the error classified: LinkLost for a lost link, Sql otherwise.
    [[noreturn]] void raise(const QSqlError& error, const QString& context) const;

private:
    friend PhysicalConnection& physicalConnection(const Database& db);
    Database(std::shared_ptr<PhysicalConnection> physical);
    std::shared_ptr<PhysicalConnection> physical_;
    bool inTransaction_ = false;
    quint64 generation_ = 0; // physical transaction this logical one belongs to
};

// A run of a kept statement; its rows are let go (finish()) when it ends, so that a SQLite statement holds no
// read transaction open until its next run.
class KeptQuery {
public:
    explicit KeptQuery(std::shared_ptr<QSqlQuery> query) : query_(std::move(query)) {}
    ~KeptQuery() { query_->finish(); }
    KeptQuery(const KeptQuery&) = delete;
    KeptQuery& operator=(const KeptQuery&) = delete;
    QSqlQuery* operator->() const { return query_.get(); }

private:
    std::shared_ptr<QSqlQuery> query_;
};

// Rolls back unless commit() was called.
class TransactionGuard {
public:
    explicit TransactionGuard(Database& db) : db_(db) { db_.startTransaction(); }
    ~TransactionGuard();
    void commit();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

} // namespace vtx::db
