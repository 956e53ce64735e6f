#pragma once

#include "vtx/core/StockQuantity.h"
#include "vtx/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace vtx::translations {
class MessageTable;
}

namespace vtx::core {

struct PostingParams;
struct PostingFrame;

// The texts a posting hands to its caller; each program takes them from its own message table.
struct StockPostingTexts {
    QString storeMissing;      // IDS_1178 "Sklad neexistuje."
    QString negativeQuantity;  // IDS_1179 "Mínusové množství."
    QString notInStore;        // IDS_1180 "Položka není na tomto skladu."
    QString notEnough;         // IDS_1181 "Nestačí množství pro výdej."
    QString locationMissing;   // IDS_1186 "Umisteni neexistuje."
    QString workRecordMissing; // IDS_1194 "Nenašla se provedená údržba!"
    QString busy;              // IDS_323 "(někdo jiný právě pořizuje skladový doklad)"
};
// The texts under those ids in a table, in the active language.
StockPostingTexts stockPostingTexts(const translations::MessageTable& table);

// Who posts, and on which databases. The local database holds the saved documents (m_SklDokH, m_SklDokR),
// the central one the numbered documents, the stock and Param.
struct StockPoster {
    db::Database* local = nullptr;
    db::Database* central = nullptr;
    QString JmenoUIS; // the logged-in user, Zapsal of the documents
    QDateTime now;    // the terminal's time: the posting day and DatCasFixace
    StockPostingTexts texts;
    // Registers the client under its plain name (false) or under the name with "SKLAD" and the time (true).
    std::function<void(bool posting)> registerClient;
    // How long a posting waits for the posting lock that another client holds (PostgreSQL; on SQLite the
    // connection's busy timeout at the beginning of the transaction).
    int lockWaitMs = 10000;
};

// The saved local document to post: its m_SklDokH row.
struct LocalStockDocument {
    qint64 CDokl = 0;
};

// The performed maintenance whose saved issue slip is posted, and the store chosen for it.
struct MaintenanceIssue {
    QString EvidCisloStroje;
    QString DruhUdrzby;
    qint64 ProfPC = 0;
    QString Sklad;
};

// A document that the caller built itself (the application server's terminal documents): the central
// header (Zn, Sklad, DrP, DatumPoh, Zapsal, NaklStred, SklKam, ...) and rows (KodPol, the quantity of the
// kind, Umisteni, UmisteniKam, ...) before numbering. Their fields are kept.
struct BuiltStockDocument {
    StockDocumentKind kind = StockDocumentKind::Other;
    QVariantMap header;
    QList<QVariantMap> rows;
};

// How the application server posts a built document: every row is checked in plain texts, a failing row is
// handed to rowFailed with its texts and left out, and the rest is posted; rowPosted sees each posted row
// inside the posting's transaction. No Param switch refuses it, "SKLAD" is registered only after the checks,
// and a receipt leaves MatCis.DatPocPrij as it is.
struct ServerPostingOptions {
    std::function<void(const QVariantMap& row, const QString& texts)> rowFailed;
    std::function<void(const QVariantMap& row)> rowPosted;
    // Told after the number is taken ("document numbering") and after the first row is posted
    // ("document row"), inside the transaction.
    std::function<void(const QString& step)> progress;
    // False for documents that a business system already checked (the purchase receipts): no row is checked
    // and "SKLAD" is registered before anything else.
    bool checksRows = true;
};

// The temporary number under which a document was built before it was numbered. A posting removes a
// document left under it.
inline constexpr qint64 scratchDocumentNumber = 1230000000;

// The central side of one posting, inside the caller's transaction on the central database. First of all
// it takes the posting lock on Param, so that postings of every client follow one another: the counter,
// the stock levels and the material totals are read and written by one poster at a time, and the number
// is taken only here. The posting lock waits at most the poster's lockWaitMs; then it raises Error Busy, and
// the caller rolls back with nothing written. Nothing here commits, rolls back, deletes local rows or shows
// anything.
class StockPosting {
public:
    explicit StockPosting(const StockPoster& poster);

    // The document is posted: a central document numbered with Param.CisSkladDokl, the stock changed and
    // the counter advanced. False: nothing should be kept, ZpravaSynch says why (or is empty for a stock
    // closure in progress and for a document without rows). The kind must be the local document's Zn.
    bool VystavPrijemku(const LocalStockDocument& document);
    bool VystavVydejku(const LocalStockDocument& document);
    bool VystavPrevodku(const LocalStockDocument& document);
    // The issue slip of a performed maintenance: its material rows get the price and the document number,
    // the maintenance its material costs.
    bool VystavVydejkuUdrzby(const MaintenanceIssue& issue);
    // False when no row was left to post (nothing numbered) or the number was taken. Several documents may
    // be posted in one transaction of the caller, one after the other.
    bool postBuiltDocument(const BuiltStockDocument& document, const ServerPostingOptions& options);

    const QString& ZpravaSynch() const { return ZpravaSynch_; }
    // The number of the document posted last; 0 before.
    qint64 postedNumber() const { return postedNumber_; }

private:
    bool post(StockDocumentKind kind, const LocalStockDocument& document, const MaintenanceIssue* issue);
    // Numbers the checked rows, changes the stock, writes the document and advances the counter.
    bool number(StockDocumentKind kind, QVariantMap& header, QList<QVariantMap>& rows,
                const PostingParams& param, PostingFrame& frame, bool setsFirstReceipt);
    bool refuse(const QString& zprava);

    const StockPoster& poster_;
    QString ZpravaSynch_;
    qint64 postedNumber_ = 0;
};

// Whether another client is posting a stock document now: a central document already carries the counter's
// current value (numbered, the counter not yet advanced), or otherClientPosting() says that a client of this
// central database is registered as posting.
bool JeSkladovyDokladBlokovan(db::Database& central, const std::function<bool()>& otherClientPosting);

// Deletes any central document left under the temporary number, its rows first; in the caller's transaction.
void DeleteScratchDocument(db::Database& central);

// Deletes a saved local document, its rows first; in the caller's local transaction.
void deleteLocalStockDocument(db::Database& local, const LocalStockDocument& document);
// Deletes the rows that the saved local header `header` (its CDokl, Zn and Sklad) links; in the caller's
// local transaction.
void deleteLocalStockRows(db::Database& local, const QVariantMap& header);

// The saved local issue slip of a performed maintenance (its IDstroje, IDprof and ProfPC); CDokl 0 when there
// is none.
LocalStockDocument maintenanceIssueDocument(db::Database& local, const MaintenanceIssue& issue);

// How a posting ended.
enum class StockPostingOutcome {
    Posted,
    Refused, // ZpravaSynch says why; the local document stays
    Busy,    // another client held the posting lock beyond the wait; nothing was written
};
struct StockPostingResult {
    StockPostingOutcome outcome = StockPostingOutcome::Refused;
    QString ZpravaSynch;
    qint64 CDokl = 0;
};

// The two commits of a terminal's posting: `post` runs in a transaction of the central database and returns
// the number of the document it posted, 0 when it refused. A posted document's central side commits first;
// then the saved local document is deleted in a transaction of the local database. Returns the document's
// central number, 0 when nothing was posted (both rolled back). The field client gives its push of the
// two-database rule here, so that a posting whose central commit is in doubt is not posted twice.
using StockPostingCommits = std::function<qint64(const std::function<qint64()>& post)>;

// The whole posting as every caller of the terminal runs it: the routine inside `commits`, and the plain
// client name registered again in every case. A failure before the central commit leaves the document local
// for a later posting. Raises what the databases raise, after rolling back.
StockPostingResult postStockDocument(const StockPoster& poster,
                                     const std::function<bool(StockPosting&)>& routine,
                                     const StockPostingCommits& commits);

// The server's posting of a built document: in a transaction of the central database of its own, with the
// plain client name registered again afterwards in every case. Committed when the document was posted, and
// when no row was left to post (the callers' marks of the failed rows stay); rolled back when it was refused
// (ZpravaSynch says why). Raises what the database raises, after rolling back.
StockPostingResult postBuiltStockDocument(const StockPoster& poster, const BuiltStockDocument& document,
                                          const ServerPostingOptions& options);

} // namespace vtx::core
