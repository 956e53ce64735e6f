#pragma once

#include "vtx/db/CopyByName.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/RowReader.h"

#include <functional>
#include <memory>

namespace vtx::db {

class LeadingRowsKept;

// SELECT of every field of `def` in catalogue order, for copyRows.
QString selectEveryField(const TableDef& def, const QString& table, const SqlDialect& dialect);

// Rows of the table, or of those that meet the condition (without "WHERE", values bound from params).
qint64 countRows(const Database& db, const QString& table, const QString& where = {},
                 const QVariantList& params = {});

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
