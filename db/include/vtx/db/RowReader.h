#pragma once

#include "vtx/db/CopyByName.h"

#include <QByteArrayView>
#include <memory>

namespace vtx::db {

class SqliteStatement;

// A value as the engine holds it, for a reader that makes its own text of it; valid until the next row.
// Other: the engine's value has no such plain form here; take the reader's value() instead.
struct EngineValue {
    enum class Kind { Null, Integer, Real, Text, Other };
    Kind kind = Kind::Other;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView text; // UTF-8

    static EngineValue null() { return {Kind::Null, 0, 0, {}}; }
    static EngineValue ofInteger(qint64 value) { return {Kind::Integer, value, 0, {}}; }
    static EngineValue ofReal(double value) { return {Kind::Real, 0, value, {}}; }
    static EngineValue ofText(QByteArrayView utf8) { return {Kind::Text, 0, 0, utf8}; }
};

// Rows read forward only, values as the engine stores them; a failed read raises.
class RowReader : public SourceRow {
public:
    virtual EngineValue engineValue(int) const { return {}; }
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
// The rows of a query as the engine gives them, one at a time and never the whole result in memory, for a
// walk over a whole table: on PostgreSQL in libpq's single-row mode, where another statement on the
// connection before the last row makes the read take in the rest first.
std::unique_ptr<RowReader> streamRows(const Database& source, const QString& sql,
                                      const QVariantList& params = {});

} // namespace vtx::db
