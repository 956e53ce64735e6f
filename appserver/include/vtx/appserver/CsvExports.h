#pragma once

#include <QString>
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

// What a run of the issue-row or maintenance export works with.
struct CsvExport {
    db::Database& central;
    // The open settings row VtxAppServ: Cesta, the interface folder, and KdyExport, the start of the last
    // successful maintenance export.
    db::Dataset& VtxAppServ;
    EventLog& journal;
    const Clock& clock;
    // The export's progress sink: "records file", "workers file".
    std::function<void(const QString& step)> progress;
};

// Writes "\Vortanex.CSV" anew with every central issue row, in the order of CDokl and KodPol; nothing when
// Cesta is empty. Raises what fails, the previous file staying whole.
void ExportIssueRowsCsv(const CsvExport& run);

// Writes YYYYMMDD_Udrzby.CSV with the maintenance records changed or entered after KdyExport and
// YYYYMMDD_UdrzbyPrac.CSV with their workers (when any), anew; when every file was written, KdyExport
// becomes the moment the run started. Nothing when Cesta is empty or no record changed. Raises what fails,
// after both files were tried.
void ExportMaintenanceChanges(const CsvExport& run);

// The failure line of both exports in the journal and in the Test buttons' boxes.
inline const QString kExportFailed = QStringLiteral("Export neproběhl v pořádku!");

} // namespace vtx::appserver
