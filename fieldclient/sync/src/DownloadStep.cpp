/*
 * Runs the steps of a download into the local database, with a transaction and log lines around
 * each. runDownloadStep executes the work handed to it and returns false after an ordinary
 * failure, so that its caller can go on, but throws when the link is lost. refillTable can serve
 * as such work: it replaces a local table's rows with central ones, with runningCount as its
 * progress callback and centralFilter to build a condition.
 */
#include "vtx/fieldclient/DownloadStep.h"

#include "vtx/core/GuardedRun.h"
#include "vtx/db/Database.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/platform/Error.h"

#include <QDate>
#include <QSqlQuery>

namespace vtx::fieldclient {

namespace {

qint64 rowsOf(db::Database& db, const QString& table) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT count(*) FROM ") + db::SqlDialect::quote(table));
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

bool runDownloadStep(SynchContext& ctx, const DownloadStep& step, const std::function<void()>& work) {
    // A step without logName writes neither a start line nor an OK line; its failure is logged
    // under failName.
    const bool ownLine = !step.logName.isEmpty();
    if (ownLine)
        ctx.log.LogSynchKrok(step.logName);
    std::exception_ptr lostLink;
    const bool done = core::runGuarded(
        [&] {
            // The transaction covers all of the work: an exception skips the commit, so a
            // half-done step is not committed.
            db::TransactionGuard transaction(ctx.local);
            work();
            transaction.commit();
        },
        [&](const std::exception& e) {
            ctx.log.LogSynchChyba(ownLine ? step.logName : step.failName, errorText(e));
            if (JeChyba11276(e))
                lostLink = std::current_exception();
        });
    // Every further step would meet the same dead link: the run ends.
    if (lostLink)
        std::rethrow_exception(lostLink);
    if (!done)
        return false;
    // Listeners are told after the commit, so they can already read the new rows.
    for (const QString& table : step.localTables)
        if (ctx.tableReplaced)
            ctx.tableReplaced(table);
    // The logged count is that of the first table, so a step with its own line must name at least
    // one.
    if (ownLine)
        ctx.log.LogSynchOK(step.logName, int(rowsOf(ctx.local, step.localTables.value(0))));
    return true;
}

// The callback holds a reference to ctx.log and must not outlive ctx. With 10 rows read and 8
// copied it logs 10 if everyRowRead is set, otherwise 8.
db::RowTicker runningCount(SynchContext& ctx, const QString& logName, bool everyRowRead) {
    return [&log = ctx.log, logName, everyRowRead](qint64 read, qint64 copied) {
        log.LogSynchOK(logName, int(everyRowRead ? read : copied));
    };
}

db::CopyReport refillTable(SynchContext& ctx, const TableRefill& refill, const db::RowTicker& count) {
    const db::TableDef& localDef = db::Catalogue::local().require(refill.localTable);
    // This definition is a copy, unlike the local one, because its field list may be narrowed
    // below.
    db::TableDef centralDef = db::Catalogue::central().require(
        refill.centralTable.isEmpty() ? db::Catalogue::centralName(refill.localTable) : refill.centralTable);
    if (!refill.fields.isEmpty()) {
        QList<db::FieldDef> chosen;
        // An unknown field name throws here, before the copy has emptied the local table.
        for (const QString& name : refill.fields) {
            const db::FieldDef* field = centralDef.field(name);
            if (!field)
                throw Error(ErrorCode::NotFound,
                            QStringLiteral("table %1 has no field %2").arg(centralDef.name, name));
            chosen << *field;
        }
        centralDef.fields = chosen;
    }
    db::TableCopyOptions options;
    // The old rows go first, so a caller that must keep them after a failure has to run this
    // inside a transaction, as runDownloadStep does.
    options.emptyTargetFirst = true;
    options.where = refill.where;
    options.params = refill.params;
    options.take = refill.take;
    options.afterRow = count;
    return db::copyTable(ctx.central, centralDef.name, centralDef, ctx.local, localDef.name, localDef,
                         options);
}

db::FilterExpression::Sql centralFilter(SynchContext& ctx, const QString& centralTable,
                                        const QString& expression) {
    return db::FilterExpression::parse(expression)
        .toSql(db::Catalogue::central().require(centralTable), ctx.central.dialect(), QDate::currentDate());
}

} // namespace vtx::fieldclient
