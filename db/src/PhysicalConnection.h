#pragma once

#include "vtx/db/SqlDialect.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <memory>

namespace vtx::db {

// A read that streams its rows over the connection: before anything else runs on the connection it takes in
// the rows it has not given yet.
class ConnectionStream {
public:
    virtual void settle() = 0;

protected:
    ~ConnectionStream() = default;
};

// One engine connection. Two logical databases of a program that resolve to the same SQLite file share one,
// because SQLite has one writer per file and two connections would block each other inside a push.
class PhysicalConnection : public std::enable_shared_from_this<PhysicalConnection> {
public:
    PhysicalConnection(QString connectionName, Engine engine, QString filePath, QString description);
    ~PhysicalConnection();

    const QString connectionName;
    const Engine engine;
    const QString filePath;
    const QString description;

    quint64 begin(const class Database& owner);
    void commit(const class Database& owner, quint64 generation);
    void rollback(const class Database& owner, quint64 generation);
    bool prepared = false; // the dialect's once-per-database statements ran

    // Statements kept prepared by their text (Database::execKept), dropped when a statement changes a table's
    // structure and before the connection closes.
    QHash<QString, std::shared_ptr<QSqlQuery>> kept;

    // The read streaming over the connection, if one is.
    ConnectionStream* stream = nullptr;
    void settleStream() {
        if (stream)
            stream->settle();
    }

    // The open connection to this SQLite file, if this program has one.
    static std::shared_ptr<PhysicalConnection> findSqlite(const QString& canonicalPath);
    static void rememberSqlite(const QString& canonicalPath,
                               const std::shared_ptr<PhysicalConnection>& connection);

private:
    int openLogical_ = 0;
    quint64 generation_ = 1;
};

// The engine connection of the logical database.
PhysicalConnection& physicalConnection(const Database& db);

} // namespace vtx::db
