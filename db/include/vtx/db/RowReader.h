#pragma once

#include "vtx/db/CopyByName.h"

#include <memory>

namespace vtx::db {

class SqliteStatement;

// Rows read forward only, values as the engine stores them; a failed read raises.
class RowReader : public SourceRow {
public:
    // Runs the query (again) with these values for its "?"; rows not read of an earlier run are dropped.
    virtual void run(const QVariantList& params) = 0;
    virtual bool next() = 0;
    // An integer column's value; a key read row by row costs no more than the engine takes to give it.
    virtual qint64 integer(int column) const { return value(column).toLongLong(); }
    // The statement reading the rows where SQLite reads them, nullptr elsewhere.
    virtual const SqliteStatement* engineStatement() const { return nullptr; }
};

// The rows of a query, to copy or to read. SQLite gives them on its own interface, as the driver's per-row
// work would cost more than the reading. The driver reads the whole result at once: row by row, PostgreSQL's
// client costs more per row than the rest of the copy, and a stream would keep the connection from the writes
// that may share it.
std::unique_ptr<RowReader> selectRows(const Database& source, const QString& sql,
                                      const QVariantList& params = {});
// The same prepared and not yet run, for a query run many times.
std::unique_ptr<RowReader> prepareRows(const Database& source, const QString& sql);

} // namespace vtx::db
