#pragma once

#include "vtx/db/CopyByName.h"
#include "vtx/db/RowInserter.h"

#include <QSqlQuery>
#include <functional>

namespace vtx::db {

// SELECT of every field of `def` in catalogue order, for copyRows.
QString selectEveryField(const TableDef& def, const QString& table);

// Rows of the table, or of those that meet the condition (without "WHERE", values bound from params).
qint64 countRows(const Database& db, const QString& table, const QString& where = {},
                 const QVariantList& params = {});

// The rows to copy, read forward only. Where the engine streams results and the writes go through the same
// connection, the rows are fetched whole first, or the writes would cut the stream off.
QSqlQuery selectRows(const Database& source, const Database& target, const QString& sql,
                     const QVariantList& params = {});

// Streams the rows of `select` (every source field of the copier, as `source` stores them) that `take`
// accepts (all without it) through the copier into the inserter, counting rows and skipped values into the
// report.
void copyRows(const Database& source, QSqlQuery& select, const RecordCopier& copier, const Database& target,
              RowInserter& inserter, qint64 total, const CopyProgress& progress, CopyReport& report,
              const RowAdjust& adjust = {}, const RowCondition& take = {}, const RowTicker& afterRow = {});

} // namespace vtx::db
