#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace vtx::db {

// The driver's native connection of a SQLite database; nullptr for other drivers.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// The connection runs no trigger of the database while this lives; nothing else may write on it meanwhile.
class TriggersOff {
public:
    explicit TriggersOff(const QSqlDatabase& db);
    ~TriggersOff();
    TriggersOff(const TriggersOff&) = delete;
    TriggersOff& operator=(const TriggersOff&) = delete;

private:
    sqlite3* handle_;
};

} // namespace vtx::db
