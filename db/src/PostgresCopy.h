#pragma once

#include "vtx/db/Database.h"

#include <QByteArray>
#include <QVariant>

struct pg_conn;

namespace vtx::db {

// Rows streamed into a table with COPY on the connection's own session: a bulk write on PostgreSQL without a
// round trip per row. Values come as the layer stores them, in the order of the columns. Nothing else may run
// on the connection until finish(); a copy dropped unfinished is abandoned, and the transaction with it.
class PostgresCopy {
public:
    PostgresCopy(const Database& db, const QString& table, const QStringList& columns);
    ~PostgresCopy();
    PostgresCopy(const PostgresCopy&) = delete;
    PostgresCopy& operator=(const PostgresCopy&) = delete;

    // The row's values one by one from column 0, then the row.
    void put(int column, const QVariant& value);
    void endRow();
    // Ends the copy; a row the server refused raises here.
    void finish();

private:
    [[noreturn]] void raise(const QByteArray& message, const QByteArray& sqlState) const;
    const Database& db_;
    pg_conn* conn_;
    QString sql_;
    QByteArray line_;
    bool open_ = false;
};

} // namespace vtx::db
