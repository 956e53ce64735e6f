/*
 * Posts receipts, issues and transfers to the central stock. Both ways in, from a saved local
 * document and from one already built, take the posting lock, build the rows in memory, check them
 * where asked and pass them to number(). That step updates the levels, inserts the rows, then the
 * header that sums them, and finally moves the counter on. A PostingFrame shared by these steps
 * holds the levels, so each row sees what the rows before it did. The functions at the end run a
 * posting, turn its result into an outcome and unregister the client.
 */
#include "vtx/core/StockPosting.h"

#include "MaintenanceMaterial.h"
#include "StockPostingChecks.h"
#include "StockPostingFrame.h"
#include "vtx/core/StockDocumentSums.h"
#include "vtx/core/StockRowValues.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::core {

namespace {

QString q(const char* identifier) {
    return quoted(identifier);
}

// A name the row does not hold gives an invalid QVariant, which reads as an empty text or 0
// further on.
QVariant field(const QVariantMap& row, const char* name) {
    return row.value(QLatin1String(name));
}

// An empty value leaves the key out altogether, which lets later code test with contains() whether
// the field was given.
void setWhenNotEmpty(QVariantMap& row, const char* name, const QVariant& value) {
    if (!value.toString().isEmpty())
        row[QLatin1String(name)] = value;
}

// The saved local header of the document to post.
QVariantMap readLocalHeader(db::Database& local, StockDocumentKind kind, const LocalStockDocument& document) {
    const QList<QVariantMap> headers = selectRows(local, QStringLiteral("m_SklDokH"),
                                                  QStringLiteral("%1 = ?").arg(q("CDokl")), {document.CDokl});
    if (headers.isEmpty())
        throw Error(ErrorCode::NotFound,
                    QStringLiteral("the saved stock document %1 is missing").arg(document.CDokl));
    // The kind follows from the stored Zn, so a document saved as an issue cannot be posted
    // through the receipt routine.
    if (stockDocumentKind(field(headers.first(), "Zn").toString()) != kind)
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("the saved stock document %1 is of another kind").arg(document.CDokl));
    return headers.first();
}

// The store by which a saved header's rows are matched: a header without a store has rows without one. Never
// a null text, which would be bound as NULL and match nothing.
QString rowStore(const QVariantMap& header) {
    const QString sklad = field(header, "Sklad").toString();
    return sklad.isNull() ? QStringLiteral("") : sklad;
}

// What posting takes of the rows of a saved local header: those with its CDokl, Zn and Sklad, in their
// order.
QList<QVariantMap> readLocalRows(db::Database& local, const QVariantMap& header) {
    // COALESCE lets rows whose Sklad is NULL match the empty text from rowStore(). The order
    // matters beyond display: it decides the new row numbers and the order in which stock is
    // changed.
    return selectRows(
        local, QStringLiteral("m_SklDokR"),
        QStringLiteral("%1 = ? AND %2 = ? AND COALESCE(%3, '') = ?").arg(q("CDokl"), q("Zn"), q("Sklad")),
        {field(header, "CDokl"), field(header, "Zn"), rowStore(header)},
        QStringLiteral("%1, %2").arg(q("Por"), q("KodPol")),
        {QStringLiteral("KodPol"), QStringLiteral("Prijem"), QStringLiteral("Vydej"),
         QStringLiteral("Prevod"), QStringLiteral("FakCena"), QStringLiteral("Umisteni"),
         QStringLiteral("UmisteniKam")});
}

// The central header as the document is built, before its number and totals.
QVariantMap newHeader(StockDocumentKind kind, const QVariantMap& local, const PostingParams& param,
                      const StockPoster& poster, const MaintenanceIssue* issue) {
    // The date of movement carries no time of day; the moment of completion goes into DatCasFixace
    // instead.
    const QVariant today = QDateTime(poster.now.date(), QTime(0, 0));
    QVariantMap header;
    header[QStringLiteral("Zn")] = field(local, "Zn");
    header[QStringLiteral("Zapsal")] = poster.JmenoUIS;
    if (param.JeUcoSkl)
        header[QStringLiteral("Uco")] = param.AktUcoSklDokl;
    // A maintenance issue takes its store from the request and its DrP from the parameters; what
    // the local slip holds there is not used.
    header[QStringLiteral("Sklad")] = issue ? QVariant(issue->Sklad) : field(local, "Sklad");
    header[QStringLiteral("DrP")] = issue ? QVariant(param.ImplDruhPohybu) : field(local, "DrP");
    switch (kind) {
    case StockDocumentKind::Receipt:
        header[QStringLiteral("DatumPoh")] = today;
        header[QStringLiteral("NaklStred")] = field(local, "NaklStred");
        header[QStringLiteral("VS")] = field(local, "VS");
        header[QStringLiteral("Dim1")] = field(local, "VS");
        break;
    case StockDocumentKind::Issue:
        // An ordinary issue is dated today. A maintenance issue keeps the slip's date unless
        // VydejUdrAktDat is set, so a slip dated yesterday is then posted under yesterday.
        header[QStringLiteral("DatumPoh")] =
            issue && !param.VydejUdrAktDat ? field(local, "DatumPoh") : today;
        setWhenNotEmpty(header, "NaklStred", field(local, "NaklStred"));
        if (issue)
            for (const char* name : {"IDstroje", "IDprof", "ProfPC"})
                header[QLatin1String(name)] = field(local, name);
        break;
    case StockDocumentKind::Transfer:
        header[QStringLiteral("DatumPoh")] = field(local, "DatumPoh");
        header[QStringLiteral("SklKam")] = field(local, "SklKam");
        break;
    case StockDocumentKind::Other:
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("a stock document of kind \"%1\"").arg(field(local, "Zn").toString()));
    }
    return header;
}

// The central rows as the document is built from the local ones, priced from the store's stock as it is
// now; an issue or a transfer takes the store's average price. Receipt rows carry the header's Dim1 only
// when `rowsTakeDim1`.
QList<QVariantMap> newRows(StockDocumentKind kind, const QList<QVariantMap>& localRows,
                           const QVariantMap& header, const PostingParams& param, PostingFrame& frame,
                           bool maintenance, bool rowsTakeDim1) {
    const QString sklad = field(header, "Sklad").toString();
    QList<QVariantMap> rows;
    for (const QVariantMap& local : localRows) {
        QVariantMap row;
        for (const char* name : {"Zn", "DatumPoh", "Sklad", "DrP"})
            row[QLatin1String(name)] = field(header, name);
        row[QStringLiteral("KodPol")] = field(local, "KodPol");
        // Rows are numbered anew without gaps: local Por 2, 5 and 9 become 1, 2 and 3.
        row[QStringLiteral("Por")] = int(rows.size()) + 1;
        // What a row does not move is 0, as a new row's defaults have it.
        for (const char* name : {"Prijem", "Vydej", "Prevod"})
            row[QLatin1String(name)] = 0.0;
        row[QStringLiteral("FakCena")] = QVariant::fromValue(db::Currency());
        if (param.JeUcoSkl)
            row[QStringLiteral("Uco")] = param.AktUcoSklDokl;
        switch (kind) {
        case StockDocumentKind::Receipt:
            row[QStringLiteral("Prijem")] = field(local, "Prijem").toDouble();
            row[QStringLiteral("FakCena")] = field(local, "FakCena");
            // A receipt is valued at its own price, so CenaMJ equals FakCena; insertHeader()
            // relies on this when it uses one sum for both totals.
            row[QStringLiteral("CenaMJ")] = field(local, "FakCena");
            if (rowsTakeDim1)
                row[QStringLiteral("Dim1")] = field(header, "Dim1");
            break;
        case StockDocumentKind::Issue:
            row[QStringLiteral("Vydej")] = field(local, "Vydej").toDouble();
            break;
        default:
            row[QStringLiteral("Prevod")] = field(local, "Prevod").toDouble();
            row[QStringLiteral("SklKam")] = field(header, "SklKam");
            setWhenNotEmpty(row, "UmisteniKam", field(local, "UmisteniKam"));
            break;
        }
        if (kind != StockDocumentKind::Transfer)
            setWhenNotEmpty(row, "NaklStred", field(header, "NaklStred"));
        // All rows are priced before postRows() changes any level, so two rows of one material get
        // the same price. Without a level row CenaMJ stays absent.
        if (kind != StockDocumentKind::Receipt)
            if (const StockLevelRow* level = frame.levels.find({field(local, "KodPol"), sklad}))
                row[QStringLiteral("CenaMJ")] = level->value(QStringLiteral("Cena"));
        setWhenNotEmpty(row, "Umisteni", field(local, "Umisteni"));
        // The terminal's slip of a work record names no location: the material is issued from where it lies
        // when that is one place of the store; otherwise the location check refuses the row.
        if (maintenance && param.SledSkladLokace && !row.contains(QStringLiteral("Umisteni")))
            setWhenNotEmpty(row, "Umisteni",
                            frame.onlyStockedLocation(field(local, "KodPol").toString(), sklad));
        if (maintenance)
            for (const char* name : {"IDstroje", "IDprof", "ProfPC"})
                row[QLatin1String(name)] = field(header, name);
        rows << row;
    }
    return rows;
}

// Numbers the rows and gives each the stock as the rows before it left it, then changes the stock for it in
// the order of the level rules; stores the levels and inserts the rows.
void postRows(StockDocumentKind kind, QList<QVariantMap>& rows, qint64 n, const PostingParams& param,
              PostingFrame& frame, db::Database& central, bool setsFirstReceipt) {
    // For each row the stock is read first, then the store, the location and the material are
    // changed, in that order. Nothing reaches the database until the loop has ended.
    const bool in = kind == StockDocumentKind::Receipt;
    const bool transfer = kind == StockDocumentKind::Transfer;
    for (QVariantMap& row : rows) {
        StockMovement m;
        m.kind = kind;
        m.KodPol = field(row, "KodPol").toString();
        m.Sklad = field(row, "Sklad").toString();
        m.SklKam = field(row, "SklKam").toString();
        m.Umisteni = field(row, "Umisteni").toString();
        m.UmisteniKam = field(row, "UmisteniKam").toString();
        m.q = movedQuantity(kind, row);
        // A receipt moves its purchase value, the others the store's average: 3 pieces issued at
        // 12 take 36 out of the stock value.
        m.v = quantityTimesPrice(m.q, field(row, in ? "FakCena" : "CenaMJ").value<db::Currency>());
        m.DatumPoh = field(row, "DatumPoh").toDateTime();
        m.setsFirstReceipt = setsFirstReceipt;
        if (const StockLevelRow* material = frame.materials.find({m.KodPol})) {
            m.JinyKodPol = material->value(QStringLiteral("JinyKodMat")).toString();
            m.Specifikace = material->value(QStringLiteral("Specifikace")).toString();
        }

        row[QStringLiteral("CDokl")] = n;
        // Has to be read before the changes below. Two issue rows of 3 from a stock of 10 thus
        // record 10 and 7, then 7 and 4.
        const double before = frame.stockBefore(m.KodPol, m.Sklad, m.Umisteni, param.SledSkladLokace);
        row[QStringLiteral("StavPred")] = before;
        row[QStringLiteral("StavPo")] = roundQuantity(in ? before + m.q : before - m.q);
        // Keeps the store's average price from before this receipt, since changeStoreLevel() below
        // replaces it. It is null when the store has no level for the material yet.
        if (in) {
            const StockLevelRow* level = frame.levels.find({m.KodPol, m.Sklad});
            row[QStringLiteral("AktCenaPredFix")] = level ? level->value(QStringLiteral("Cena")) : QVariant();
        }
        // The receiving stock, too, is read before either side of the transfer is applied.
        if (transfer) {
            const double beforeKam =
                frame.stockBefore(m.KodPol, m.SklKam, m.UmisteniKam, param.SledSkladLokace);
            row[QStringLiteral("StavPredKam")] = beforeKam;
            row[QStringLiteral("StavPoKam")] = roundQuantity(beforeKam + m.q);
        }

        // Only a receipt may create the store's level; an issue or a transfer from a store without
        // one changes no level on the source side.
        if (StockLevelRow* level = frame.levels.change({m.KodPol, m.Sklad}, in))
            changeStoreLevel(*level, m, StockSide::Source);
        // With `create` true, change() always returns a row, which is why the result is
        // dereferenced without a test.
        if (transfer)
            changeStoreLevel(*frame.levels.change({m.KodPol, m.SklKam}, true), m, StockSide::Target);
        // Without location tracking no location is changed, so the write() of the locations below
        // has nothing to store.
        if (param.SledSkladLokace) {
            if (StockLevelRow* level = frame.locations.change({m.KodPol, m.Sklad, m.Umisteni}, in))
                changeLocationLevel(*level, m, StockSide::Source);
            if (transfer)
                changeLocationLevel(*frame.locations.change({m.KodPol, m.SklKam, m.UmisteniKam}, true), m,
                                    StockSide::Target);
        }
        // A transfer leaves the material totals as they are. A material without a row is not added
        // here, and its receipt rows then get no PrijPC.
        if (!transfer)
            if (StockLevelRow* totals = frame.materials.change({m.KodPol}, false)) {
                changeMaterialTotals(*totals, m);
                if (in && param.JeFIFO)
                    row[QStringLiteral("PrijPC")] = nextReceiptNumber(*totals);
            }
    }
    frame.levels.write();
    frame.locations.write();
    frame.materials.write();

    // The rows go in with the fields they were given; the others keep their defaults.
    QStringList fields;
    // One column list serves all rows: every field that at least one row holds, in order of first
    // appearance. A row without such a field passes an invalid QVariant in its place.
    for (const QVariantMap& row : rows)
        for (auto value = row.constBegin(); value != row.constEnd(); ++value)
            if (!fields.contains(value.key()))
                fields << value.key();
    db::RowInserter inserter(central, db::Catalogue::central().require(QStringLiteral("SklDokR")), fields);
    for (const QVariantMap& row : rows) {
        QVariantList values;
        for (const QString& name : fields)
            values << row.value(name);
        inserter.insert(values);
    }
    inserter.finish();
}

// The header with its number, its totals over the numbered rows and the time it was completed.
void insertHeader(StockDocumentKind kind, QVariantMap& header, qint64 n, const QDateTime& now,
                  db::Database& central) {
    // The sums are read back from the rows stored under this number, so postRows() must have
    // finished its inserts before this runs.
    const StockDocumentSums sums = sumStockDocument(central, n);
    header[QStringLiteral("CDokl")] = n;
    header[QStringLiteral("DatCasFixace")] = now;
    if (kind == StockDocumentKind::Receipt)
        header[QStringLiteral("SumFakCena")] = QVariant::fromValue(sums.Prijem);
    // For a receipt this is the same sum as SumFakCena, because newRows() gave both prices the
    // same value.
    header[QStringLiteral("SumCenaMJ")] =
        QVariant::fromValue(kind == StockDocumentKind::Receipt ? sums.Prijem
                            : kind == StockDocumentKind::Issue ? sums.Vydej
                                                               : sums.Prevod);
    db::insertRecord(central, db::Catalogue::central().require(QStringLiteral("SklDokH")), header);
}

} // namespace

// The texts are assigned by position, so their order has to follow the members of
// StockPostingTexts.
StockPostingTexts stockPostingTexts(const translations::MessageTable& table) {
    return {table.text(1178), table.text(1179), table.text(1180), table.text(1181),
            table.text(1186), table.text(1194), table.text(323)};
}

StockPosting::StockPosting(const StockPoster& poster) : poster_(poster) {
}

bool StockPosting::VystavPrijemku(const LocalStockDocument& document) {
    return post(StockDocumentKind::Receipt, document, nullptr);
}

bool StockPosting::VystavVydejku(const LocalStockDocument& document) {
    return post(StockDocumentKind::Issue, document, nullptr);
}

bool StockPosting::VystavPrevodku(const LocalStockDocument& document) {
    return post(StockDocumentKind::Transfer, document, nullptr);
}

// Passes an empty document, because post() finds the local slip itself from the maintenance
// request.
bool StockPosting::VystavVydejkuUdrzby(const MaintenanceIssue& issue) {
    return post(StockDocumentKind::Issue, {}, &issue);
}

// Returns false so that a caller can refuse and leave in one statement. An empty text is a refusal
// without a message.
bool StockPosting::refuse(const QString& zprava) {
    ZpravaSynch_ = zprava;
    poster_.registerClient(false);
    return false;
}

// Everything that can refuse the document for its content runs before number(), so up to then the
// only change made here to the central database is the removal of the scratch document. One
// failing row refuses the whole document, unlike in postBuiltDocument().
bool StockPosting::post(StockDocumentKind kind, const LocalStockDocument& document,
                        const MaintenanceIssue* issue) {
    db::Database& central = *poster_.central;
    db::Database& local = *poster_.local;
    ZpravaSynch_.clear();
    poster_.registerClient(true);

    // The lock comes before anything else is read, so that what follows reads what the last poster left.
    const PostingParams param = lockAndReadParam(central, poster_.lockWaitMs);
    // Any one of these flags stops the posting, without a text for the user.
    if (param.JeInventura || param.JeInventuraSK || param.JeUzaverka)
        return refuse({});

    QVariantMap localHeader;
    QVariantList maintenance;
    if (issue) {
        maintenance = {issue->EvidCisloStroje, issue->DruhUdrzby, issue->ProfPC};
        // The work record has to exist in the central database before its slip is looked up
        // locally; otherwise the message names the record by its three key values.
        if (selectRows(central, QStringLiteral("Udrzby"),
                       QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?")
                           .arg(q("EvidCisloStroje"), q("DruhUdrzby"), q("ProfPC")),
                       maintenance)
                .isEmpty())
            return refuse(poster_.texts.workRecordMissing + QLatin1Char(' ') + issue->EvidCisloStroje +
                          QLatin1Char('/') + issue->DruhUdrzby + QLatin1Char('/') +
                          QString::number(issue->ProfPC));
        const LocalStockDocument slip = maintenanceIssueDocument(local, *issue);
        // No slip means there is nothing to issue. This is not recorded as a refusal: the text
        // stays empty, and unregistering the client is left to postStockDocument().
        if (slip.CDokl == 0)
            return false;
        localHeader = readLocalHeader(local, kind, slip);
    } else {
        localHeader = readLocalHeader(local, kind, document);
    }

    // A document left under the temporary number by a posting that did not finish. This posting builds its
    // document in memory under the lock and writes it under its number, so that no other poster ever meets
    // a document under construction.
    DeleteScratchDocument(central);

    PostingFrame frame(central);
    QVariantMap header = newHeader(kind, localHeader, param, poster_, issue);
    // The header's Dim1 is the local VS; its rows take it only from a local header that names a Dim1 itself.
    const bool rowsTakeDim1 = !field(localHeader, "Dim1").toString().isEmpty();
    // The `issue` pointer serves as the maintenance flag here: null means an ordinary document.
    QList<QVariantMap> rows =
        newRows(kind, readLocalRows(local, localHeader), header, param, frame, issue, rowsTakeDim1);
    const QString sklad = field(header, "Sklad").toString();
    if (const QString text = checkStockRows(kind, rows, sklad, field(header, "SklKam").toString(), param,
                                            frame, poster_.texts);
        !text.isEmpty())
        return refuse(text);
    if (rows.isEmpty())
        return refuse({});

    // The number, taken under the lock. A document that already carries it was numbered by a poster outside
    // this rule; a second document under the same number is refused instead.
    if (!number(kind, header, rows, param, frame, true))
        return false;
    // Runs last because it needs both the rows as posted and the number that number() has just
    // recorded.
    if (issue)
        priceMaintenanceMaterial(central, maintenance, rows, postedNumber_);
    return true;
}

// The order is fixed: free number, rows, header, counter. The caller must hold the posting lock,
// since `param` carries the counter as read under it. With CisSkladDokl at 120 the document
// becomes 120 and the counter 121.
bool StockPosting::number(StockDocumentKind kind, QVariantMap& header, QList<QVariantMap>& rows,
                          const PostingParams& param, PostingFrame& frame, bool setsFirstReceipt) {
    db::Database& central = *poster_.central;
    const qint64 n = param.CisSkladDokl;
    if (KeyedRows(central, db::Catalogue::central().require(QStringLiteral("SklDokH")),
                  {QStringLiteral("CDokl")}, {})
            .exists({n}))
        return refuse(poster_.texts.busy);

    postRows(kind, rows, n, param, frame, central, setsFirstReceipt);
    insertHeader(kind, header, n, poster_.now, central);

    // The counter, last.
    central
        .exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                  .arg(q("Param"), q("CisSkladDokl"), db::SqlDialect::quote(central.dialect().rowIdColumn())),
              {n + 1, param.rowId})
        .finish();
    // Set only once everything is written; postStockDocument() takes a nonzero value as proof that
    // the wait for the lock was over.
    postedNumber_ = n;
    return true;
}

// Posts a document whose header and rows the caller supplies. newHeader() is not used, so the
// given header must already hold Zn, DatumPoh, Sklad and DrP, which newRows() copies into each
// row. Failing rows are reported and dropped, and the others are still posted.
bool StockPosting::postBuiltDocument(const BuiltStockDocument& document,
                                     const ServerPostingOptions& options) {
    db::Database& central = *poster_.central;
    ZpravaSynch_.clear();
    // A posting without row checks registers the client before it waits for the lock; one with
    // checks does so only after they are done.
    if (!options.checksRows)
        poster_.registerClient(true);
    const PostingParams param = lockAndReadParam(central, poster_.lockWaitMs);
    DeleteScratchDocument(central);

    PostingFrame frame(central);
    QVariantMap header = document.header;
    if (param.JeUcoSkl)
        header[QStringLiteral("Uco")] = param.AktUcoSklDokl;
    QList<QVariantMap> built = newRows(document.kind, document.rows, header, param, frame, false, true);
    // newRows() returns one row for each given row in the same order, so the index pairs them.
    // Fields it has set win; the rest are carried over from the caller's row.
    for (int i = 0; i < built.size(); ++i)
        for (auto value = document.rows[i].constBegin(); value != document.rows[i].constEnd(); ++value)
            if (!built[i].contains(value.key()))
                built[i].insert(value.key(), value.value());
    // Without checks the list holds one empty text per row, so the loop below accepts them all.
    const QStringList failures =
        options.checksRows
            ? checkEachStockRow(document.kind, built, field(header, "Sklad").toString(),
                                field(header, "SklKam").toString(), param, frame, poster_.texts)
            : QStringList(built.size(), QString());
    QList<QVariantMap> rows;
    for (int i = 0; i < built.size(); ++i) {
        if (failures[i].isEmpty())
            rows << built[i];
        else if (options.rowFailed)
            options.rowFailed(built[i], failures[i]);
    }
    if (options.checksRows)
        poster_.registerClient(true);
    // When every row has failed there is nothing to post. The text stays empty, which lets
    // postBuiltStockDocument() commit all the same.
    if (rows.isEmpty())
        return false;
    // Closes the gaps left by dropped rows: if the second of three fails, the third becomes 2.
    for (int i = 0; i < rows.size(); ++i)
        rows[i][QStringLiteral("Por")] = i + 1;
    const auto progress = [&](const char* step) {
        if (options.progress)
            options.progress(QString::fromLatin1(step));
    };
    progress("document numbering");
    if (!number(document.kind, header, rows, param, frame, false))
        return false;
    // Rows are reported only after the whole document is written, so the callback sees them with
    // their number and stock values. The row progress step is announced once, after the first row.
    for (int i = 0; i < rows.size(); ++i) {
        if (options.rowPosted)
            options.rowPosted(rows[i]);
        if (i == 0)
            progress("document row");
    }
    return true;
}

void DeleteScratchDocument(db::Database& central) {
    // Rows first, and rows that lost their header too.
    for (const char* table : {"SklDokR", "SklDokH"})
        central
            .exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(table), q("CDokl")),
                  {scratchDocumentNumber})
            .finish();
}

// Zn and Sklad are read along with the number because the rows are matched by all three. The rows
// go before the header, which is needed to find them; a document that is already gone is no error.
void deleteLocalStockDocument(db::Database& local, const LocalStockDocument& document) {
    const QList<QVariantMap> headers = selectRows(
        local, QStringLiteral("m_SklDokH"), QStringLiteral("%1 = ?").arg(q("CDokl")), {document.CDokl}, {},
        {QStringLiteral("CDokl"), QStringLiteral("Zn"), QStringLiteral("Sklad")});
    if (headers.isEmpty())
        return;
    deleteLocalStockRows(local, headers.first());
    local
        .exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q("m_SklDokH"), q("CDokl")), {document.CDokl})
        .finish();
}

void deleteLocalStockRows(db::Database& local, const QVariantMap& header) {
    // This condition must stay the same as in readLocalRows(), so that exactly the rows a posting
    // would read are deleted.
    local
        .exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND COALESCE(%4, '') = ?")
                  .arg(q("m_SklDokR"), q("CDokl"), q("Zn"), q("Sklad")),
              {field(header, "CDokl"), field(header, "Zn"), rowStore(header)})
        .finish();
}

LocalStockDocument maintenanceIssueDocument(db::Database& local, const MaintenanceIssue& issue) {
    const QList<QVariantMap> headers = selectRows(
        local, QStringLiteral("m_SklDokH"),
        QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?").arg(q("IDstroje"), q("IDprof"), q("ProfPC")),
        {issue.EvidCisloStroje, issue.DruhUdrzby, issue.ProfPC}, q("CDokl"), {QStringLiteral("CDokl")});
    // Several slips may match one work record; the order by CDokl picks the lowest number. 0
    // stands for none.
    return {headers.isEmpty() ? 0 : field(headers.first(), "CDokl").toLongLong()};
}

StockPostingResult postBuiltStockDocument(const StockPoster& poster, const BuiltStockDocument& document,
                                          const ServerPostingOptions& options) {
    StockPosting posting(poster);
    StockPostingResult result;
    try {
        db::TransactionGuard transaction(*poster.central);
        const bool posted = posting.postBuiltDocument(document, options);
        // A refusal with a text is not committed. One without a text is, which keeps what was done
        // up to then, such as the removal of the scratch document.
        if (posted || posting.ZpravaSynch().isEmpty())
            transaction.commit();
        result.outcome = posted ? StockPostingOutcome::Posted : StockPostingOutcome::Refused;
        result.ZpravaSynch = posting.ZpravaSynch();
        result.CDokl = posting.postedNumber();
    } catch (...) {
        // The client is unregistered on the way out of a failure too; the exception itself goes on
        // to the caller.
        poster.registerClient(false);
        throw;
    }
    poster.registerClient(false);
    return result;
}

// Leaves the transaction to `commits`, which runs the routine and passes on its number. 0 stands
// for a refusal, so the outcome is derived from the number alone. A Busy error from waiting for
// the lock becomes an outcome with a text; other errors are rethrown.
StockPostingResult postStockDocument(const StockPoster& poster,
                                     const std::function<bool(StockPosting&)>& routine,
                                     const StockPostingCommits& commits) {
    StockPosting posting(poster);
    StockPostingResult result;
    try {
        // On SQLite the posting lock is the immediate central transaction: its wait ends at its beginning.
        result.CDokl = commits([&]() -> qint64 { return routine(posting) ? posting.postedNumber() : 0; });
        result.outcome = result.CDokl != 0 ? StockPostingOutcome::Posted : StockPostingOutcome::Refused;
        result.ZpravaSynch = posting.ZpravaSynch();
    } catch (const Error& e) {
        poster.registerClient(false);
        // Only the posting lock waits; a Busy after the posting would be a failure like any other.
        if (e.code() != ErrorCode::Busy || posting.postedNumber() != 0)
            throw;
        result.outcome = StockPostingOutcome::Busy;
        result.ZpravaSynch = poster.texts.busy;
        return result;
    } catch (...) {
        poster.registerClient(false);
        throw;
    }
    // After a refusal refuse() has already done this, so the callback can be called with false
    // twice in one posting.
    poster.registerClient(false);
    return result;
}

} // namespace vtx::core
