/*
 * Tests the rows of a stock document against the code lists and the stock, and answers with
 * message texts instead of throwing. checkRow judges one row, and the two public functions run it
 * over the document, one stopping at the first failing row and the other collecting a text per
 * row. Lookups go through the caller's PostingFrame, which remembers stores and locations already
 * asked for, so the checks change nothing in the document but do fill the frame.
 */
#include "StockPostingChecks.h"

namespace vtx::core {

namespace {

// A value in a check's bracket as it is shown for editing.
QString shown(double value) {
    // Fifteen significant digits drop binary noise: 0.1 + 0.2 shows as 0.3, not
    // 0.30000000000000004.
    return QString::number(value, 'g', 15);
}

// The values the field client adds to its texts; the server's plain texts have none.
struct Brackets {
    bool shown;
    QString operator()(const QString& x) const {
        return shown ? QStringLiteral(" [") + x + QStringLiteral("]") : QString();
    }
};

// A field the row lacks reads as an empty text, so two rows without Umisteni count as the same
// location.
QString field(const QVariantMap& row, const char* name) {
    return row.value(QLatin1String(name)).toString();
}

// Whether the rows of a document add up beyond the stock: two or more rows of the material (at the location
// while locations are kept) that together take more than there is.
bool repeatedMaterialExceeds(StockDocumentKind kind, const QVariantMap& row, const QList<QVariantMap>& rows,
                             double before, bool perLocation) {
    double sum = 0;
    int count = 0;
    for (const QVariantMap& other : rows)
        if (field(other, "KodPol") == field(row, "KodPol") &&
            (!perLocation || field(other, "Umisteni") == field(row, "Umisteni"))) {
            sum += movedQuantity(kind, other);
            ++count;
        }
    // The row itself is in rows, so count > 1 means a real repeat; a single row is left to the
    // test in checkRow. With 5 in stock, two rows of 3 pass alone (5 - 3 = 2) but fail together (5
    // - 6 = -1).
    return count > 1 && roundQuantity(before - sum) < 0;
}

// Messages are appended one after another with no separator, so one row can report several faults.
// An empty result means the row passed.
QString checkRow(StockDocumentKind kind, const QVariantMap& row, const QList<QVariantMap>& rows,
                 const QString& sklad, const QString& sklKam, const PostingParams& param, PostingFrame& frame,
                 const StockPostingTexts& texts, bool plain) {
    const Brackets bracket{!plain};
    const bool transfer = kind == StockDocumentKind::Transfer;
    const bool receipt = kind == StockDocumentKind::Receipt;
    const QString kod = field(row, "KodPol");
    const QString umisteni = field(row, "Umisteni");
    const double quantity = movedQuantity(kind, row);
    QString text;
    if (!frame.storeExists(sklad))
        text += texts.storeMissing + bracket(sklad);
    if (plain && receipt && !frame.materials.find({kod}))
        text += QStringLiteral("KodMat neexistuje.");
    if (transfer && !frame.storeExists(sklKam))
        text += QStringLiteral("SkladKam neexistuje.");
    if (transfer && quantity == 0)
        text += QStringLiteral("Nulové množství.");
    // The server's receipts from terminals may go below zero only where minus stock is allowed.
    if (quantity < 0 && !(plain && receipt && param.PovolMinusStav))
        text += texts.negativeQuantity + bracket(kod + QLatin1Char(' ') + shown(quantity));
    if (param.SledSkladLokace && !frame.locationExists(sklad, umisteni))
        text += plain && receipt ? QStringLiteral("Umisteni \"%1\" neexistuje.").arg(umisteni)
                                 : texts.locationMissing + bracket(umisteni);
    if (transfer && param.SledSkladLokace && !frame.locationExists(sklKam, field(row, "UmisteniKam")))
        text += QStringLiteral("UmisteniKam neexistuje.") + bracket(field(row, "UmisteniKam"));
    // A receipt ends here, before the stock is read; the shortage tests below concern the other
    // kinds.
    if (receipt)
        return text;
    const double before = frame.stockBefore(kod, sklad, umisteni, param.SledSkladLokace);
    const double after = roundQuantity(before - quantity);
    // Nothing in stock gets its own text in place of the shortage text, after whatever was found
    // above: a transfer of 2 from a stock of 0 ends here with after = -2.
    if (before == 0 && after < 0 && (transfer || !param.PovolMinusStav))
        return text + texts.notInStore + bracket(kod);
    if (after < 0 || repeatedMaterialExceeds(kind, row, rows, before, param.SledSkladLokace))
        text += (transfer && !plain
                     ? QStringLiteral("Položka převodky se po zafixování dostane do záporného stavu!")
                     : texts.notEnough) +
                bracket(kod + QStringLiteral(" : ") + shown(quantity));
    return text;
}

} // namespace

QString checkStockRows(StockDocumentKind kind, const QList<QVariantMap>& rows, const QString& sklad,
                       const QString& sklKam, const PostingParams& param, PostingFrame& frame,
                       const StockPostingTexts& texts) {
    for (const QVariantMap& row : rows)
        if (const QString text = checkRow(kind, row, rows, sklad, sklKam, param, frame, texts, false);
            !text.isEmpty())
            return text;
    return {};
}

QStringList checkEachStockRow(StockDocumentKind kind, const QList<QVariantMap>& rows, const QString& sklad,
                              const QString& sklKam, const PostingParams& param, PostingFrame& frame,
                              const StockPostingTexts& texts) {
    QStringList failures;
    // Empty texts are appended too, so that entry i of the result belongs to row i.
    for (const QVariantMap& row : rows)
        failures << checkRow(kind, row, rows, sklad, sklKam, param, frame, texts, true);
    return failures;
}

} // namespace vtx::core
