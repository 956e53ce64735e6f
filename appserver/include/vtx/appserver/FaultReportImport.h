#pragma once

#include "vtx/appserver/FaultReportFiles.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vtx {
class Clock;
}
namespace vtx::db {
class Database;
class Dataset;
} // namespace vtx::db

namespace vtx::appserver {

class EventLog;

// What a run of a fault-report import works with.
struct FaultReportImport {
    db::Database& central;
    EventLog& journal;
    const Clock& clock;
    // Table Hlaseni: the reports are appended and posted here, each the current row when reportAdded runs.
    db::Dataset& Hlaseni;
    QString Cesta;
    QString TypHlas; // VtxAppServ.TypHlas, the type of every reader report
    // After each report the HYDRA import adds, in the file's transaction (QueueNewFaultReportMail).
    std::function<void()> reportAdded;
    // The lines of each file as read, for the interface tab's grid.
    std::function<void(const QList<FaultReportLine>& lines)> fileRead;
    // The job's progress sink: "file commit", "archive copy", "input delete".
    std::function<void(const QString& step)> progress;
    // Between two looks at a file that may still be written; a second in service.
    std::function<void()> pause;
};

// The files "*.txt;*.csv" of the interface folder, in name order, each one unit: its reports (and mails),
// its file record commit together, then its "\error.log" lines are written and it moves to "\err\" when a
// line set the error mark, else to "\zal\". A database error rolls the file back and leaves it for the next
// run. The folder is locked for the run. Failures go to the journal and are returned, never raised.
QStringList ImportReaderFaultReports(const FaultReportImport& run);
QStringList ImportHydraFaultReports(const FaultReportImport& run);

} // namespace vtx::appserver
