#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace vtx::db {

// The driver's native connection of a SQLite database; nullptr for other drivers.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// The connection runs no trigger of the database while this lives. With a trigger on the table, the engine
// keeps a statement journal of each row's pages, which costs a bulk copy more than the rows themselves; the
// layer numbers such rows itself. Nothing else may write on the connection meanwhile.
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
