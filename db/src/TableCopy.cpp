/*
 * Copies the rows of one table into another, converting between their two definitions, within one
 * transaction on the target. Depending on the connections, the rows come from a select by row id
 * inside one SQLite file or from a streamed select, and either way copyRows() takes them on to the
 * inserter.
 */
#include "LeadingRowsKept.h"
#include "RowCopy.h"
#include "vtx/db/TransactionScope.h"

namespace vtx::db {

CopyReport copyTable(Database& source, const QString& sourceTable, const TableDef& sourceDef,
                     Database& target, const QString& targetTable, const TableDef& targetDef,
                     const TableCopyOptions& options) {
    const RecordCopier copier(sourceDef, targetDef);
    CopyReport report;
    report.unmatched = copier.unmatched();
    // Counting costs a query of its own, so it is done only when progress is wanted; otherwise the
    // total is 0.
    const qint64 total = options.progress ? countRows(source, sourceTable, options.where, options.params) : 0;

    // Statements outlive the transaction: PostgreSQL cannot free them inside a failed one.
    RowInserter inserter(target, targetDef, copier.targetFields(), targetTable);
    std::unique_ptr<RowReader> rows;
    TransactionScope work(target);
    // Either the unchanged leading rows are kept or the target is emptied. Both happen inside the
    // transaction, so the old rows go only when commit() makes the new ones final.
    std::optional<LeadingRowsKept> kept;
    if (options.emptyTargetFirst && options.keepUnchangedRows && LeadingRowsKept::possible(target, copier))
        kept.emplace(target, targetTable, copier);
    else if (options.emptyTargetFirst)
        target.exec(QStringLiteral("DELETE FROM ") + SqlDialect::quote(targetTable)).finish();
    if (source.sharesConnectionWith(target) && target.engine() == Engine::Sqlite) {
        // Handed to copyRows() by address, so it must live until that call returns.
        const SameFileCopy tables{sourceTable, options.where, options.params, targetTable};
        rows =
            selectRows(source, selectEveryFieldByRowId(sourceDef, tables, source.dialect()), options.params);
        copyRows(source, *rows, copier, target, inserter, total, options.progress, report, options.adjust,
                 options.take, options.afterRow, &tables, kept ? &*kept : nullptr);
    } else {
        QString sql = selectEveryField(sourceDef, sourceTable, source.dialect());
        if (!options.where.isEmpty())
            sql += QStringLiteral(" WHERE ") + options.where;
        // In an order that an update of a row does not change, so that the rows after it can stay.
        if (kept)
            sql += QStringLiteral(" ORDER BY ") + SqlDialect::quote(source.dialect().rowIdColumn());
        rows = streamRows(source, sql, options.params);
        copyRows(source, *rows, copier, target, inserter, total, options.progress, report, options.adjust,
                 options.take, options.afterRow, nullptr, kept ? &*kept : nullptr);
    }
    // An exception on the way skips this, and the copy is then not committed.
    work.commit();
    return report;
}

} // namespace vtx::db
