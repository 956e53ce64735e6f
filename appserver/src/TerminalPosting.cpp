/*
 * Turns the rows staged in Pohyby into stock documents and posts them one document at a time.
 * postTerminalDocuments reads the rows in CISLO order and joins neighbours that sameDocument
 * matches; Walk then builds the document, turns rows that do not fit red, and hands the others to
 * core::StockPoster. The poster answers row by row through callbacks, which find the staged row by
 * the CISLO carried in Dim4. Failed rows collect in failed_ and are told only after their marks
 * are committed. Posted rows are marked in CISRAD and deleted at the end of the run.
 */
#include "vtx/appserver/TerminalPosting.h"

#include "StockDocumentFit.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/ImportErrorNotice.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/appserver/TerminalImport.h"
#include "vtx/appserver/TerminalRowReport.h"
#include "vtx/core/SelectRows.h"
#include "vtx/core/StockPosting.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Currency.h"
#include "vtx/db/Database.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <algorithm>
#include <optional>

namespace vtx::appserver {

namespace {

// Stored in CISRAD of a posted row. The skip test and the final DELETE in postTerminalDocuments
// look for the same value, so all three must use this constant.
const QString kProcessed = QStringLiteral("zpracovano");
const QString kPostingFailed = QStringLiteral("Chyba při fixaci! Zkuste znovu.");

QString q(const char* identifier) {
    return db::SqlDialect::quote(QLatin1String(identifier));
}

// A missing or null field comes back as an empty string, which callers such as build treat as "not
// given".
QString text(const QVariantMap& row, const char* name) {
    return row.value(QLatin1String(name)).toString();
}

// A document that cannot be built from its rows; its rows turn red with the text.
struct Unbuildable {
    QString text;
};

// A staged row that failed, with what is told about it once the transaction that marked it committed.
struct FailedRow {
    QVariantMap Pohyby;
    QString texts;
};

// Keeps the state of one run. It holds a reference to the TerminalImport, which must outlive it.
class Walk {
public:
    explicit Walk(const TerminalImport& run) : run_(run), folder_(run.Cesta) {}

    void postDocument(const QList<QVariantMap>& Pohyby);

private:
    core::StockDocumentKind kindOf(const QVariantMap& first) const;
    bool singleLocation(const QString& sklad);
    core::BuiltStockDocument build(const QList<QVariantMap>& Pohyby);
    void markFailed(const QVariantMap& row, const QString& texts);
    void refuse(const QList<FailedRow>& rows);
    void postingFailed(const QVariantMap& first, const QString& message);
    QString workerName(const QString& code);
    bool userExists(const QString& code);
    QString withUserCheck(const QVariantMap& row, const QString& texts);
    QString materialName(const QString& code);
    void report();

    const TerminalImport& run_;
    InterfaceFolder folder_;
    // Rows of the current document still to be told. postDocument empties it at the start, because
    // a posting that was rolled back leaves entries whose marks no longer exist.
    QList<FailedRow> failed_;
};

// The first row is enough, since sameDocument joins only rows with the same TYPPOH. A type that is
// not a number converts to 0 and ends as Other, which build refuses.
core::StockDocumentKind Walk::kindOf(const QVariantMap& first) const {
    switch (first.value(QStringLiteral("TYPPOH")).toInt()) {
    case 1:
        return core::StockDocumentKind::Receipt;
    case 2:
        return core::StockDocumentKind::Issue;
    case 4:
        return core::StockDocumentKind::Transfer;
    default:
        return core::StockDocumentKind::Other;
    }
}

// A store missing from CisSklad counts as having several locations, so its rows keep the location
// the terminal sent.
bool Walk::singleLocation(const QString& sklad) {
    const QList<QVariantMap> store =
        core::selectRows(run_.central, QStringLiteral("CisSklad"), q("Cislo") + QStringLiteral(" = ?"),
                         {sklad}, {}, {QStringLiteral("JednaLokaceCisSkl")});
    return !store.isEmpty() && store.first().value(QStringLiteral("JednaLokaceCisSkl")).toBool();
}

// Fills the header from the first row and adds one document row for each staged row. It throws
// Unbuildable for a bad header, which fails the whole document; row values are checked later in
// postDocument, where one bad row does not stop the others.
core::BuiltStockDocument Walk::build(const QList<QVariantMap>& Pohyby) {
    const QVariantMap& first = Pohyby.first();
    core::BuiltStockDocument document;
    document.kind = kindOf(first);
    if (document.kind == core::StockDocumentKind::Other)
        throw Unbuildable{QStringLiteral("Neznámý typ pohybu.")};
    // DrP below adds a T to this letter, so an issue gets Zn "V" and DrP "VT".
    const QString zn = document.kind == core::StockDocumentKind::Receipt ? QStringLiteral("P")
                       : document.kind == core::StockDocumentKind::Issue ? QStringLiteral("V")
                                                                         : QStringLiteral("M");
    const QString sklad = text(first, "KODSKL");
    const QString sklKam = text(first, "KODSKLKAM");
    const QString naklStred = text(first, "VP3SDH");
    QVariantMap& header = document.header;
    header[QStringLiteral("Zn")] = zn;
    header[QStringLiteral("DrP")] = zn + QLatin1Char('T');
    header[QStringLiteral("Dim2")] = text(first, "DOCID");
    header[QStringLiteral("DatumPoh")] = first.value(QStringLiteral("DATPOH")).toDate().startOfDay();
    header[QStringLiteral("Zapsal")] = text(first, "KODUZV");
    header[QStringLiteral("Sklad")] = sklad;
    if (!naklStred.isEmpty())
        header[QStringLiteral("NaklStred")] = naklStred;
    if (document.kind == core::StockDocumentKind::Issue && !text(first, "KODFRM").isEmpty()) {
        // toInt sets whole to false for text such as "12a" and for a number too large for int, so
        // such a partner is refused and not stored as 0.
        bool whole = false;
        const int partner = text(first, "KODFRM").toInt(&whole);
        if (!whole)
            throw Unbuildable{QStringLiteral("\"%1\" není číslo partnera.").arg(text(first, "KODFRM"))};
        header[QStringLiteral("Partner")] = partner;
    }
    if (document.kind == core::StockDocumentKind::Transfer)
        header[QStringLiteral("SklKam")] = sklKam;
    if (const QString texts = stockDocumentMisfits("SklDokH", header); !texts.isEmpty())
        throw Unbuildable{texts};

    // One lookup per document is enough, because its rows share KODSKL and, in a transfer,
    // KODSKLKAM.
    const bool single = singleLocation(sklad);
    const bool singleKam = document.kind == core::StockDocumentKind::Transfer && singleLocation(sklKam);
    for (const QVariantMap& p : Pohyby) {
        QVariantMap row;
        row[QStringLiteral("KodPol")] = text(p, "EANKOD");
        row[QStringLiteral("Dim2")] = text(p, "DOCID");
        // Dim4 carries the staged row's CISLO through the posting. It must keep the same text form
        // as the keys of byCislo in postDocument.
        row[QStringLiteral("Dim4")] = text(p, "CISLO");
        // In a store with a single location the store's code doubles as the location and KODLOK is
        // ignored: store "10" gives Umisteni "10".
        row[QStringLiteral("Umisteni")] = single ? sklad : text(p, "KODLOK");
        if (!naklStred.isEmpty())
            row[QStringLiteral("NaklStred")] = naklStred;
        const double mnoz = p.value(QStringLiteral("MNOZ")).toDouble();
        switch (document.kind) {
        case core::StockDocumentKind::Receipt:
            // The terminal gives no price: the receipt is worth 0.
            row[QStringLiteral("Prijem")] = mnoz;
            row[QStringLiteral("FakCena")] = QVariant::fromValue(db::Currency());
            break;
        case core::StockDocumentKind::Issue:
            row[QStringLiteral("Vydej")] = mnoz;
            break;
        // Only a transfer gets here, as Other was refused above.
        default:
            row[QStringLiteral("Prevod")] = mnoz;
            row[QStringLiteral("UmisteniKam")] = singleKam ? sklKam : text(p, "KODLOKKAM");
            break;
        }
        document.rows << row;
    }
    return document;
}

// Gives an empty string when no worker has the number. trimmed() drops the space left over when
// one of the two names is empty.
QString Walk::workerName(const QString& code) {
    const QList<QVariantMap> worker = core::selectRows(
        run_.central, QStringLiteral("Pracovnici"), q("OsobniCislo") + QStringLiteral(" = ?"),
        {code.toLongLong()}, {}, {QStringLiteral("Jmeno"), QStringLiteral("Prijmeni")});
    return worker.isEmpty()
               ? QString()
               : (text(worker.first(), "Jmeno") + QLatin1Char(' ') + text(worker.first(), "Prijmeni"))
                     .trimmed();
}

// The terminal's user code names a user (Uis.KODUIS) or a worker's personal number, by installation.
bool Walk::userExists(const QString& code) {
    // A code that is not a whole number, such as "A12", cannot match a number in either table and
    // fails without a query.
    bool whole = false;
    const qint64 number = code.toLongLong(&whole);
    if (!whole)
        return false;
    return terminalCodesAreUsers(run_.installationCode)
               ? !core::selectRows(run_.central, QStringLiteral("Uis"), q("KODUIS") + QStringLiteral(" = ?"),
                                   {number}, {}, {QStringLiteral("KODUIS")})
                      .isEmpty()
               : !core::selectRows(run_.central, QStringLiteral("Pracovnici"),
                                   q("OsobniCislo") + QStringLiteral(" = ?"), {number}, {},
                                   {QStringLiteral("OsobniCislo")})
                      .isEmpty();
}

// A failed row's texts with the check of its user code.
QString Walk::withUserCheck(const QVariantMap& row, const QString& texts) {
    if (userExists(text(row, "KODUZV")))
        return texts;
    return texts + (terminalCodesAreUsers(run_.installationCode) ? QStringLiteral("Uživatel neexistuje.")
                                                                 : QStringLiteral("Pracovník neexistuje."));
}

QString Walk::materialName(const QString& code) {
    const QList<QVariantMap> material =
        core::selectRows(run_.central, QStringLiteral("MatCis"), q("KodMat") + QStringLiteral(" = ?"), {code},
                         {}, {QStringLiteral("NazevMat")});
    return material.isEmpty() ? QString() : text(material.first(), "NazevMat");
}

// In the document's transaction: the row turns red with its texts, to be told after the commit.
void Walk::markFailed(const QVariantMap& row, const QString& texts) {
    run_.central
        .exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                  .arg(q("Pohyby"), q("Error"), q("ErrorMemo"), q("CISLO")),
              {run_.central.dialect().toStorage(
                   *db::Catalogue::central().require(QStringLiteral("Pohyby")).field(QStringLiteral("Error")),
                   true),
               texts, row.value(QStringLiteral("CISLO"))})
        .finish();
    // Only remembered here, because the transaction around the update can still be rolled back.
    failed_ << FailedRow{row, texts};
}

// Tells each row in failed_ twice, as a line in ERR.txt and as a notice with the names looked up
// by code. It leaves failed_ filled, so a caller that goes on with the same document has to clear
// it.
void Walk::report() {
    if (failed_.isEmpty())
        return;
    QDir().mkpath(folder_.path(QStringLiteral("\\err\\")));
    for (const FailedRow& f : failed_) {
        folder_.AppendInterfaceLog(terminalErrorLine(f.Pohyby, f.texts), QStringLiteral("\\err\\ERR.txt"));
        run_.notifyImportError(terminalErrorNotice(f.Pohyby, workerName(text(f.Pohyby, "KODUZV")),
                                                   materialName(text(f.Pohyby, "EANKOD")), f.texts),
                               text(f.Pohyby, "KODUZV"));
    }
}

// Rows that cannot go into their document turn red at once, each with its texts and its user check, and are
// told.
void Walk::refuse(const QList<FailedRow>& rows) {
    db::TransactionGuard transaction(run_.central);
    for (const FailedRow& f : rows)
        markFailed(f.Pohyby, withUserCheck(f.Pohyby, f.texts));
    transaction.commit();
    report();
    // The remaining rows of the document may still be posted after this, and their report would
    // otherwise tell these rows again.
    failed_.clear();
}

// The posting failed and was rolled back: its rows stay for the next run, and the failure is told as a
// failed row is.
void Walk::postingFailed(const QVariantMap& first, const QString& message) {
    run_.journal.writeGroup({kPostingFailed, message});
    // The first row stands for the whole document and supplies its DOCID and user code.
    run_.notifyImportError(kPostingFailed + QStringLiteral("\n\rDocId:") + text(first, "DOCID") +
                               QStringLiteral("\n\r") + message,
                           text(first, "KODUZV"));
}

// Expects at least one row. Rows that do not fit are refused in a transaction of their own before
// the posting, so their red marks stay even when the posting of the others is rolled back.
void Walk::postDocument(const QList<QVariantMap>& Pohyby) {
    failed_.clear();
    // Staged rows by the text of CISLO, the same text build puts into Dim4. The callbacks below
    // capture this map by reference, so they may run only while this function does.
    QHash<QString, QVariantMap> byCislo;
    for (const QVariantMap& p : Pohyby)
        byCislo.insert(text(p, "CISLO"), p);
    core::BuiltStockDocument document;
    try {
        document = build(Pohyby);
    } catch (const Unbuildable& e) {
        QList<FailedRow> rows;
        for (const QVariantMap& p : Pohyby)
            rows << FailedRow{p, e.text};
        refuse(rows);
        return;
    }
    // A value its field would not hold fails the row here, not the posting at every run.
    QList<FailedRow> misfitRows;
    QList<QVariantMap> fitting;
    for (const QVariantMap& row : std::as_const(document.rows)) {
        if (const QString texts = stockDocumentMisfits("SklDokR", row); !texts.isEmpty())
            misfitRows << FailedRow{byCislo.value(text(row, "Dim4")), texts};
        else
            fitting << row;
    }
    if (!misfitRows.isEmpty()) {
        refuse(misfitRows);
        // The document goes on with the rows that fit: of five rows with two misfits, three are
        // posted.
        document.rows = fitting;
        if (fitting.isEmpty())
            return;
    }
    core::StockPoster poster;
    poster.central = &run_.central;
    poster.now = run_.clock.now();
    // The texts are matched by position, so their order must stay; the empty sixth entry holds its
    // place.
    poster.texts = {QStringLiteral("Sklad neexistuje."),
                    QStringLiteral("Mínusové množství."),
                    QStringLiteral("Položka není na tomto skladu."),
                    QStringLiteral("Nestačí množství pro výdej."),
                    QStringLiteral("Umisteni neexistuje."),
                    {},
                    QStringLiteral("(někdo jiný právě pořizuje skladový doklad)")};
    poster.registerClient = run_.registerClient;
    core::ServerPostingOptions options;
    options.progress = run_.progress;
    // The poster passes the built row, which has other fields than Pohyby, so the staged row is
    // fetched through Dim4 for its CISLO and user code.
    options.rowFailed = [&](const QVariantMap& row, const QString& texts) {
        const QVariantMap& p = byCislo.value(text(row, "Dim4"));
        markFailed(p, withUserCheck(p, texts));
    };
    options.rowPosted = [&](const QVariantMap& row) {
        // An unknown user alone is told, but the row is posted.
        if (const QVariantMap& p = byCislo.value(text(row, "Dim4")); !userExists(text(p, "KODUZV")))
            failed_ << FailedRow{p, QStringLiteral("Pracovník neexistuje.")};
        run_.central
            .exec(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(q("Pohyby"), q("CISRAD"), q("CISLO")),
                {kProcessed, byCislo.value(text(row, "Dim4")).value(QStringLiteral("CISLO"))})
            .finish();
    };
    try {
        // Refused (the number taken): rolled back, like a posting that failed.
        if (const QString refused = core::postBuiltStockDocument(poster, document, options).ZpravaSynch;
            !refused.isEmpty()) {
            // failed_ is not reported on this path, because the marks behind it were rolled back.
            postingFailed(Pohyby.first(), refused);
            return;
        }
    } catch (const Error& e) {
        // A lost link ends the whole run: it is written to the journal and thrown on out of
        // postTerminalDocuments, so the documents not yet posted stay in Pohyby.
        if (e.code() == ErrorCode::LinkLost) {
            run_.journal.writeGroup({kPostingFailed, e.fullMessage()});
            throw;
        }
        postingFailed(Pohyby.first(), e.fullMessage());
        return;
    }
    run_.progress(QStringLiteral("document commit"));
    // Reached only when the posting was neither refused nor threw, so the marks of the failed rows
    // are committed and can be told.
    report();
}

// Rows of one document: consecutive, from one file (no file starts between them), with the same DOCID, kind
// and store, and for a transfer the same target store.
bool sameDocument(const QVariantMap& a, const QVariantMap& b, const QList<qint64>& fileStarts) {
    // The caller passes the document's first row as a, so a file start anywhere within the
    // document splits it. The starts must be in ascending order. With starts 10 and 20 and a at
    // 12, the first start not below 12 is 20: b at 18 still belongs, b at 23 does not.
    const qint64 from = a.value(QStringLiteral("CISLO")).toLongLong();
    const auto start = std::lower_bound(fileStarts.begin(), fileStarts.end(), from);
    if (start != fileStarts.end() && *start < b.value(QStringLiteral("CISLO")).toLongLong())
        return false;
    for (const char* name : {"DOCID", "TYPPOH", "KODSKL"})
        if (text(a, name) != text(b, name))
            return false;
    return text(a, "TYPPOH") != QLatin1String("4") || text(a, "KODSKLKAM") == text(b, "KODSKLKAM");
}

} // namespace

// Collects rows until one does not match, then posts them, so a document is closed by the first
// row of the next one or by the end of the rows. An open document is carried over page borders.
void postTerminalDocuments(const TerminalImport& run) {
    // The staged rows in their order a page at a time, so that a large batch is never held whole; a posting
    // changes only the rows of its own document, all read before it.
    constexpr int kPage = 1000;
    Walk walk(run);
    QList<QVariantMap> document;
    std::optional<QVariant> after;           // the last CISLO of the page before
    std::optional<QList<qint64>> fileStarts; // where each staged file's rows begin
    for (;;) {
        // Each page continues behind the last CISLO read, so rows marked in the meantime do not
        // shift the paging as they could with an offset.
        const QList<QVariantMap> staged =
            after ? core::selectRows(run.central, QStringLiteral("Pohyby"),
                                     q("CISLO") + QStringLiteral(" > ?"), {*after}, q("CISLO"), {}, kPage)
                  : core::selectRows(run.central, QStringLiteral("Pohyby"), QStringLiteral("1 = 1"), {},
                                     q("CISLO"), {}, kPage);
        if (!fileStarts && !staged.isEmpty())
            fileStarts =
                db::stagedFileStarts(run.central, staged.first().value(QStringLiteral("CISLO")).toLongLong());
        for (const QVariantMap& row : staged) {
            // Rows already red, or marked by a run that ended before its DELETE, are passed over
            // without closing the open document.
            if (row.value(QStringLiteral("Error")).toBool() || text(row, "CISRAD") == kProcessed)
                continue;
            if (!document.isEmpty() && !sameDocument(document.first(), row, *fileStarts)) {
                walk.postDocument(document);
                document.clear();
            }
            document << row;
        }
        // A short page is the last one. 2500 rows come as 1000, 1000 and 500; with 2000 rows a
        // third, empty page ends the loop, so last() below never meets an empty list.
        if (staged.size() < kPage)
            break;
        after = staged.last().value(QStringLiteral("CISLO"));
    }
    // No further row closes the last document, so it is posted here.
    if (!document.isEmpty())
        walk.postDocument(document);
    // Red rows and the rows of a failed posting do not carry the mark and stay in the table.
    run.central
        .exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q("Pohyby"), q("CISRAD")), {kProcessed})
        .finish();
}

} // namespace vtx::appserver
