/*
 * Brings purchase receipts from CSV files in an interface folder into stock, one file at a time
 * under a folder lock. A file is read whole, checked against the database and then posted in one
 * transaction, so either its receipts all stand or none do. After that the file is deleted when
 * posted, moved to the err folder when refused, or left in place when the failure was not tied to
 * a receipt. A record of name, size and hash, written in the same transaction, lets a later run
 * recognise a posted file that could not be deleted. The order number kept while posting tells the
 * error handler whether a failure belongs to a receipt.
 */
#include "StockDocumentFit.h"
#include "ZubraReceiptFile.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/appserver/ZubraInterface.h"
#include "vtx/core/SelectRows.h"
#include "vtx/core/StockPosting.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Currency.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/FolderLock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QThread>

namespace vtx::appserver {

namespace {

const QString kImportFailed = QStringLiteral("Import příjemek neproběhl v pořádku!");
// Written over CISRAD of a staged row once its receipt row is posted.
const QString kProcessed = QStringLiteral("zpracovano");

QString q(const char* identifier) {
    return db::SqlDialect::quote(QLatin1String(identifier));
}

QString text(const QVariantMap& row, const char* name) {
    return row.value(QLatin1String(name)).toString();
}

// The table name is quoted here, but the condition arrives as finished SQL: callers quote its
// column names with q() and pass the values as bound parameters.
bool exists(db::Database& central, const char* table, const QString& where, const QVariantList& values) {
    QSqlQuery found = central.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(q(table), where), values);
    return found.next();
}

// Why a file is refused before anything of it is posted; the mended refusals go to the journal as well.
struct Refusal {
    QString text;
    // False for a negative quantity alone, which is then notified but not journalled.
    bool journal = true;
};

// The receipt of one order, as the business system gave it.
core::BuiltStockDocument receiptOf(const QList<QVariantMap>& order) {
    // The order must hold a row, and the header comes from its first one. Callers therefore pass
    // rows of one order and one store, or a single row.
    const QVariantMap& first = order.first();
    core::BuiltStockDocument document;
    document.kind = core::StockDocumentKind::Receipt;
    document.header = {
        {QStringLiteral("Zn"), QStringLiteral("P")},
        {QStringLiteral("DrP"), QStringLiteral("PN")},
        {QStringLiteral("Dim2"), text(first, "CISOBJ")},
        {QStringLiteral("DatumPoh"), first.value(QStringLiteral("DATPOH")).toDate().startOfDay()},
        {QStringLiteral("Zapsal"), text(first, "KODUZV")},
        {QStringLiteral("Sklad"), text(first, "KODSKL")}};
    for (const QVariantMap& p : order) {
        // A line without a price still gets a typed value, a default Currency, instead of null.
        const QVariant price = p.value(QStringLiteral("Cena"));
        // Dim4 carries the CISLO of the staged row, by which post() finds that row again once it
        // is posted. Rows checked before staging have no CISLO yet, so theirs is empty.
        document.rows << QVariantMap{
            {QStringLiteral("KodPol"), text(p, "EANKOD")},
            {QStringLiteral("Dim2"), text(p, "CISOBJ")},
            {QStringLiteral("Dim4"), text(p, "CISLO")},
            {QStringLiteral("Umisteni"), text(p, "KODLOK")},
            {QStringLiteral("Prijem"), p.value(QStringLiteral("MNOZ")).toDouble()},
            {QStringLiteral("FakCena"), price.isNull() ? QVariant::fromValue(db::Currency()) : price}};
    }
    return document;
}

// A negative quantity anywhere, then a receipt into a store or location that does not exist, or a value that
// its receipt's field would not hold (it would be cut).
std::optional<Refusal> refusal(db::Database& central, const QList<QVariantMap>& rows) {
    // A pass of its own over the whole file: a negative quantity on the last line is reported
    // ahead of a missing store on the first.
    for (const QVariantMap& row : rows)
        if (row.value(QStringLiteral("MNOZ")).toDouble() < 0)
            return Refusal{QStringLiteral("Mínusové množství v příjemce č.") + text(row, "CISOBJ"), false};
    const QList<QVariantMap> param =
        core::selectRows(central, QStringLiteral("Param"), QStringLiteral("1 = 1"), {}, {},
                         {QStringLiteral("SledSkladLokace")});
    // Without a Param row locations are not checked.
    const bool locations =
        !param.isEmpty() && param.first().value(QStringLiteral("SledSkladLokace")).toBool();
    for (const QVariantMap& row : rows) {
        if (!exists(central, "CisSklad", q("Cislo") + QStringLiteral(" = ?"), {text(row, "KODSKL")}))
            return Refusal{QStringLiteral("Neexistující sklad v příjemce č.") + text(row, "CISOBJ")};
        if (locations && !exists(central, "CisSklUmist",
                                 q("Sklad") + QStringLiteral(" = ? AND ") + q("Kod") + QStringLiteral(" = ?"),
                                 {text(row, "KODSKL"), text(row, "KODLOK")}))
            return Refusal{QStringLiteral("Neexistující umístění v příjemce č.") + text(row, "CISOBJ")};
        // A receipt made of this row alone, so that the header values of each row are checked and
        // not just those of the row that will head the posted receipt.
        const core::BuiltStockDocument receipt = receiptOf({row});
        if (const QString texts = stockDocumentMisfits("SklDokH", receipt.header) +
                                  stockDocumentMisfits("SklDokR", receipt.rows.first());
            !texts.isEmpty())
            return Refusal{QStringLiteral("Příjemka č.") + text(row, "CISOBJ") + QStringLiteral(": ") +
                           texts};
    }
    return std::nullopt;
}

// A receipt is one store's document: an order over several stores gives one receipt per store, in the order
// in which the stores first appear.
QList<QList<QVariantMap>> receiptsPerStore(const QList<QVariantMap>& order) {
    // Two lists in step: position n holds a store in one and its rows in the other. Rows for
    // stores 1, 2, 1 give two receipts, the first with rows one and three, the second with row
    // two.
    QStringList stores;
    QList<QList<QVariantMap>> receipts;
    for (const QVariantMap& row : order) {
        qsizetype at = stores.indexOf(text(row, "KODSKL"));
        if (at < 0) {
            at = stores.size();
            stores << text(row, "KODSKL");
            receipts.append(QList<QVariantMap>());
        }
        receipts[at] << row;
    }
    return receipts;
}

// One object serves all files of a run, so whatever it keeps from one file is still there for the
// next.
class ReceiptsRun {
public:
    explicit ReceiptsRun(const ZubraInterface& run, const QString& cesta) : run_(run), folder_(cesta) {}

    void importFile(const QString& name);

private:
    void post(const QList<QVariantMap>& rows, const db::InterfaceFile& file);
    void addMaterials(const QList<QVariantMap>& order, QSet<QString>& added);
    void refuse(const QString& path, const Refusal& refusal);
    void toErr(const QString& path);

    // A reference, so the job description must outlive this object.
    const ZubraInterface& run_;
    InterfaceFolder folder_;
    QString postingOrder_; // CISOBJ of the receipt being posted
};

// The set lives as long as the file's posting, so a code added for one order is not looked up
// again for the next. When a new code occurs on several lines, the first gives its name and unit.
void ReceiptsRun::addMaterials(const QList<QVariantMap>& order, QSet<QString>& added) {
    const db::TableDef& MatCis = db::Catalogue::central().require(QStringLiteral("MatCis"));
    for (const QVariantMap& p : order) {
        const QString code = text(p, "EANKOD");
        if (added.contains(code) ||
            exists(run_.central, "MatCis", q("KodMat") + QStringLiteral(" = ?"), {code}))
            continue;
        db::insertRecord(run_.central, MatCis,
                         {{QStringLiteral("KodMat"), code},
                          {QStringLiteral("NazevMat"), text(p, "Nazev")},
                          {QStringLiteral("Jednotka"), text(p, "CISPOL")}});
        added.insert(code);
    }
}

// The whole file in one transaction under the posting lock: staged, its materials added, a receipt posted
// per order and store, its staged rows gone and the file recorded.
void ReceiptsRun::post(const QList<QVariantMap>& rows, const db::InterfaceFile& file) {
    db::Database& central = run_.central;
    const db::TableDef& Pohyby = db::Catalogue::central().require(QStringLiteral("Pohyby"));
    db::TransactionGuard transaction(central);
    QSqlQuery last = central.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(q("CISLO"), q("Pohyby")));
    // The highest number before staging marks off this file's rows. If it is 120, the rows read
    // back are those above 120, and the delete at the end starts there too. An empty table gives
    // null, which becomes 0.
    const qint64 before = last.next() ? last.value(0).toLongLong() : 0;
    last.finish();
    // Taken by value, since the Error field is added to the copy and the parsed rows stay as they
    // were.
    for (QVariantMap row : rows) {
        row.insert(QStringLiteral("Error"), false);
        db::insertRecord(central, Pohyby, row);
    }
    const QList<QVariantMap> staged = core::selectRows(
        central, QStringLiteral("Pohyby"), q("CISLO") + QStringLiteral(" > ?"), {before}, q("CISLO"));

    core::StockPoster poster;
    poster.central = &central;
    poster.now = run_.clock.now();
    poster.texts.busy = QStringLiteral("(někdo jiný právě pořizuje skladový doklad)");
    poster.registerClient = run_.registerClient;
    core::ServerPostingOptions options;
    options.checksRows = false;
    options.progress = run_.progress;
    // Runs inside the same transaction, so the mark disappears with everything else if a later
    // receipt fails.
    options.rowPosted = [&](const QVariantMap& row) {
        central
            .exec(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q("Pohyby"), q("CISRAD"), q("CISLO")),
                {kProcessed, row.value(QStringLiteral("Dim4")).toLongLong()})
            .finish();
    };
    QSet<QString> added;
    for (qsizetype i = 0; i < staged.size();) {
        qsizetype end = i;
        // An order is a run of neighbouring rows with the same CISOBJ. Orders A, A, B, A make
        // three groups, and the last A gets a receipt of its own.
        while (end < staged.size() && text(staged[end], "CISOBJ") == text(staged[i], "CISOBJ"))
            ++end;
        const QList<QVariantMap> order = staged.mid(i, end - i);
        // Set before the materials are added, so that a failure there is also reported under this
        // order.
        postingOrder_ = text(order.first(), "CISOBJ");
        addMaterials(order, added);
        for (const QList<QVariantMap>& receipt : receiptsPerStore(order)) {
            core::StockPosting posting(poster);
            // A posting that reports failure by its result is turned into an exception, which
            // leaves this function before the commit and so undoes the file's earlier receipts as
            // well.
            if (!posting.postBuiltDocument(receiptOf(receipt), options))
                throw Error(ErrorCode::General, posting.ZpravaSynch());
        }
        i = end;
    }
    // Bounded above by the last row read back. With nothing staged both bounds are equal and no
    // row matches.
    central
        .exec(QStringLiteral("DELETE FROM %1 WHERE %2 > ? AND %2 <= ?").arg(q("Pohyby"), q("CISLO")),
              {before, staged.isEmpty() ? before : staged.last().value(QStringLiteral("CISLO")).toLongLong()})
        .finish();
    // From here on a failure belongs to no receipt: importFile then passes it on and leaves the
    // file for another run.
    postingOrder_.clear();
    // Must stay inside the transaction. Recorded after the commit, a break between the two would
    // let the next run post the same file twice.
    db::recordInterfaceFile(central, file, run_.clock.now());
    transaction.commit();
}

void ReceiptsRun::toErr(const QString& path) {
    const MovedFile moved = folder_.moveProcessedFile(path, QStringLiteral("\\err\\"), QString());
    // A file that could not be moved stays among the inputs and is met again by the next run, so
    // the journal tells why.
    if (!moved.moved)
        run_.journal.writeGroup({kImportFailed, moved.failure});
}

void ReceiptsRun::refuse(const QString& path, const Refusal& refusal) {
    if (refusal.journal)
        run_.journal.writeGroup({kImportFailed, refusal.text});
    run_.notifyImportError(refusal.text);
    toErr(path);
}

void ReceiptsRun::importFile(const QString& name) {
    const QString path = folder_.path(QStringLiteral("\\") + name);
    // A file that is not settled is passed over without a message and stays for a later run.
    if (!isFileSettled(path, run_.pause))
        return;
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::Io,
                    QStringLiteral("Cannot read the file %1: %2").arg(path, input.errorString()));
    // Hash and parser work on the same bytes, so the recorded hash describes exactly what was
    // posted.
    const QByteArray bytes = input.readAll();
    input.close();
    const db::InterfaceFile file{
        name, bytes.size(),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
        QStringLiteral("")};
    const auto remove = [&] {
        if (!QFile::remove(path))
            throw Error(ErrorCode::Io, QStringLiteral("Cannot delete the file %1").arg(path));
        run_.progress(QStringLiteral("input delete"));
    };
    // Has to come before parsing and posting, or the receipts of an undeleted file would be posted
    // again.
    if (db::stagedInterfaceFile(run_.central, file)) {
        remove(); // posted by a run that ended before it could delete the file
        return;
    }
    const ZubraReceiptFile receipts = parseZubraReceiptFile(name, bytes);
    if (!receipts.failure.isEmpty())
        return refuse(path, {receipts.failure});
    if (receipts.rows.isEmpty())
        return remove(); // titles only: nothing to post, ever
    if (const std::optional<Refusal> refused = refusal(run_.central, receipts.rows))
        return refuse(path, *refused);
    // The previous file may have failed in the middle of an order. Its number would otherwise be
    // blamed for a failure that comes before this file's first order.
    postingOrder_.clear();
    try {
        post(receipts.rows, file);
    } catch (const std::exception& e) {
        // Rolled back by now. The posting lock or the link: the file waits for the next run as it is.
        run_.registerClient(false);
        const auto* error = dynamic_cast<const Error*>(&e);
        // Passed on, the exception is journalled by ImportZubraReceipts and the file is not moved.
        // Any other failure within an order is taken as the file's own and sends it to err.
        if (postingOrder_.isEmpty() ||
            (error && (error->code() == ErrorCode::Busy || error->code() == ErrorCode::LinkLost)))
            throw;
        const QString message = error ? error->fullMessage() : errorText(e);
        run_.journal.writeGroup({QStringLiteral("Chyba při fixaci! Zkuste znovu."), message});
        run_.notifyImportError(QStringLiteral("Chyba při fixaci příjemky č.") + postingOrder_ +
                               QStringLiteral("\n\r") + message);
        toErr(path);
        return;
    }
    run_.registerClient(false);
    run_.progress(QStringLiteral("receipts commit"));
    // Last on purpose: if deleting throws, the receipts are committed and recorded, and the next
    // run just deletes the file.
    remove();
}

} // namespace

void ImportZubraReceipts(const ZubraInterface& job) {
    // The callbacks are filled in on a copy, so the code below can call them without testing and
    // the caller's job is untouched.
    ZubraInterface run = job;
    if (!run.notifyImportError)
        run.notifyImportError = [](const QString&) {};
    if (!run.registerClient)
        run.registerClient = [](bool) {};
    if (!run.progress)
        run.progress = [](const QString&) {};
    if (!run.pause)
        run.pause = [] { QThread::sleep(1); };
    const QString cesta = run.VtxAppServ.value(QStringLiteral("Cesta")).toString();
    if (cesta.isEmpty())
        return;
    // Held until this function returns, so it covers all the files.
    FolderLock lock(cesta);
    if (!lock.tryLock())
        throw Error(ErrorCode::Busy,
                    QStringLiteral("Složka rozhraní %1 je používána jiným procesem.").arg(cesta));
    ReceiptsRun receipts(run, cesta);
    for (const QString& name : InterfaceFolder(cesta).inputFiles(QStringLiteral("*.csv"))) {
        // Caught per file, so one that fails does not keep the rest from being imported. A lost
        // link is the exception and ends the run.
        try {
            receipts.importFile(name);
        } catch (const Error& e) {
            run.journal.writeGroup({kImportFailed, e.fullMessage()});
            if (e.code() == ErrorCode::LinkLost)
                return; // the next run finds every file as it was
        } catch (const std::exception& e) {
            run.journal.writeGroup({kImportFailed, errorText(e)});
        }
    }
}

} // namespace vtx::appserver
