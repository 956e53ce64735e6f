#pragma once

#include "vtx/db/CopyByName.h"
#include "vtx/db/FilterExpression.h"
#include "vtx/fieldclient/SynchSteps.h"

#include <QStringList>
#include <functional>

namespace vtx::fieldclient {

// What a download step replaces and under which name it reports.
struct DownloadStep {
    QString logName; // empty: the step has no line of its own and a failure marks the current one as failName
    QString failName;        // used only without a log name
    QStringList localTables; // replaced by the step; the first one's rows are reported at the end
};

// The frame of a download step: its log line, the work in one local transaction, the replaced tables
// announced through the context, and the first table's rows in the log line. A failure rolls the transaction
// back, so that every table keeps its rows from before the step, and marks the line; it reaches the caller
// only when it is a lost link, which ends the run. False when the step failed.
bool runDownloadStep(SynchContext& ctx, const DownloadStep& step, const std::function<void()>& work);

// Shows a step's running count on its log line after every central row: the rows copied so far, or, with
// everyRowRead, every central row read.
db::RowTicker runningCount(SynchContext& ctx, const QString& logName, bool everyRowRead = false);

// How the central twin of a local table refills it.
struct TableRefill {
    explicit TableRefill(QString local, QString central = {})
        : localTable(std::move(local)), centralTable(std::move(central)) {}

    QString localTable;
    QString centralTable; // empty: the local table's twin
    QStringList fields;   // the only fields copied; empty: every field matched by name
    QString where;        // SQL condition on the central rows, values only through params; empty: all rows
    QVariantList params;  // bound to the condition's "?" in order
    db::RowCondition take;
};

// Replaces every row of the local table by the central rows, inside the caller's transaction: one read, one
// prepared insert, fields matched by name once.
db::CopyReport refillTable(SynchContext& ctx, const TableRefill& refill, const db::RowTicker& count = {});

// A dataset filter expression on a central table as a condition for TableRefill.
db::FilterExpression::Sql centralFilter(SynchContext& ctx, const QString& centralTable,
                                        const QString& expression);

} // namespace vtx::fieldclient
