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

// What a run of the receipts exchange with the business system works with.
struct ZubraInterface {
    db::Database& central;
    // The open settings row VtxAppServ: Cesta, the interface folder, and CDokl, the last exported issue slip.
    db::Dataset& VtxAppServ;
    EventLog& journal;
    const Clock& clock;
    // Tells the user MessageUIS1 of an interface error (NotifyImportError without a user code).
    std::function<void(const QString& text)> notifyImportError;
    // Registers the server under its plain name (false) or as posting, with "SKLAD" and the time (true).
    std::function<void(bool posting)> registerClient;
    // The job's progress sink: "document numbering" and "document row" of each receipt, "receipts commit",
    // "input delete", "issue slip file".
    std::function<void(const QString& step)> progress;
    // Between two looks at a file that may still be written; a second in service.
    std::function<void()> pause;
};

// Every "*.csv" receipts file of the interface folder in name order, each one unit: its new materials, its
// receipts (one per order number, posted through the stock posting core without row checks), the removal of
// its staged rows and its file record commit together, and the file is deleted afterwards. A file that is
// refused (a line that does not convert, a negative quantity, an unknown store or location) or whose receipt
// cannot be posted posts nothing and goes to "\err\". The folder is locked for the run. Failures of a file
// go to the journal and the internal message; what fails outside a file is raised.
void ImportZubraReceipts(const ZubraInterface& run);

// Writes "\VTXvydejky\Vydej_<n>.CSV" for every central issue slip numbered above VtxAppServ.CDokl, in
// number order, and stores the number of the last one written. The first slip whose file cannot be written
// stops the run with an internal message, so the next run writes it again. Raises database errors.
void ExportZubraIssueSlips(const ZubraInterface& run);

// The timer's job: the import, then the export; each failure goes to the journal, nothing is raised.
void RunZubraInterface(const ZubraInterface& run);

} // namespace vtx::appserver
