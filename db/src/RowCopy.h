#pragma once

#include "vtx/db/CopyByName.h"
#include "vtx/db/RowInserter.h"

#include <functional>
#include <memory>

namespace vtx::db {

class LeadingRowsKept;
class SqliteStatement;

// SELECT of every field of `def` in catalogue order, for copyRows.
QString selectEveryField(const TableDef& def, const QString& table, const SqlDialect& dialect);

// Rows of the table, or of those that meet the condition (without "WHERE", values bound from params).
qint64 countRows(const Database& db, const QString& table, const QString& where = {},
                 const QVariantList& params = {});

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

// Where the source and the target table share one SQLite connection: the rows are read in rowid order with
// the rowid after the fields, so that runs of rows needing nothing of the program can be copied by the
// engine.
struct SameFileCopy {
    QString sourceTable;
    QString where; // the reading condition, values bound from params
    QVariantList params;
    QString targetTable;
};

// The reading statement of a SameFileCopy.
QString selectEveryFieldByRowId(const TableDef& def, const SameFileCopy& tables, const SqlDialect& dialect);

// Streams the rows (every source field of the copier, as `source` stores them) that `take` accepts (all
// without it) through the copier into the inserter, counting rows and skipped values into the report, and
// finishes the inserter. Rows that `kept` keeps in the target are counted, not written.
void copyRows(const Database& source, RowReader& rows, const RecordCopier& copier, const Database& target,
              RowInserter& inserter, qint64 total, const CopyProgress& progress, CopyReport& report,
              const RowAdjust& adjust = {}, const RowCondition& take = {}, const RowTicker& afterRow = {},
              const SameFileCopy* sameFile = nullptr, LeadingRowsKept* kept = nullptr);

} // namespace vtx::db
