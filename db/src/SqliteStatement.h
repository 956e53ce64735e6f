#pragma once

#include "vtx/db/Database.h"

#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace vtx::db {

// One prepared statement on the engine's own interface, for the bulk paths where the driver's per-row work
// would cost more than the engine's. Values go in and out as the layer stores them (qint64, double, text,
// bytes, null); errors are raised as the database raises its own.
class SqliteStatement {
public:
    SqliteStatement(const Database& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds the value to the 0-based parameter; it must stay unchanged until the next step().
    void bind(int index, const QVariant& value);
    // Binds a value as another statement of the engine gave it, unchanged.
    void bind(int index, const sqlite3_value* value);
    // Binds a pointer that only a function of the program's own, asking for this kind, can read.
    void bindPointer(int index, void* pointer, const char* kind);
    // Runs the statement on; true while it gives a row. After the last row it is ready to run again.
    bool step();
    // Ready to run again before the last row, e.g. to let a write on the rows it reads.
    void reset();
    int columnCount() const;
    QVariant value(int column) const;
    qint64 integer(int column) const;
    // The column's value as the engine holds it, valid until the next step().
    sqlite3_value* engineValue(int column) const;
    QString sql() const { return sql_; }

private:
    [[noreturn]] void raise(int rc) const;
    const Database& db_;
    sqlite3* handle_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

// Whether the engine's value is what binding the other would store: the same kind and the same content.
bool holdsValue(sqlite3_value* stored, const QVariant& value);
bool holdsValue(sqlite3_value* stored, const sqlite3_value* value);

} // namespace vtx::db
