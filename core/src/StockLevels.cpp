/*
 * Applies one stock movement to the level rows of a store, a location and a material. Each rule
 * adds the movement's quantity or value to running totals in the row and rounds the stock on hand;
 * the store and material rules then derive the average price from those totals. A transfer is
 * applied twice to stores and locations, once per side, and leaves the material totals alone
 * because nothing enters or leaves the stock as a whole.
 */
#include "vtx/core/StockLevels.h"

#include "vtx/core/StockRowValues.h"

namespace vtx::core {

namespace {

double number(const StockLevelRow& row, const char* field) {
    return row.value(QLatin1String(field)).toDouble();
}

db::Currency money(const StockLevelRow& row, const char* field) {
    return row.value(QLatin1String(field)).value<db::Currency>();
}

// A field the row does not hold yet reads as 0, so a newly created level starts counting from
// nothing.
void add(StockLevelRow& row, const char* field, double q) {
    row[QLatin1String(field)] = number(row, field) + q;
}

void add(StockLevelRow& row, const char* field, db::Currency v) {
    row[QLatin1String(field)] = QVariant::fromValue(money(row, field) + v);
}

// The sum is rounded after each movement so that floating-point remainders do not build up in the
// stock.
void addStock(StockLevelRow& row, double q) {
    row[QStringLiteral("Mnozstvi")] = roundQuantity(number(row, "Mnozstvi") + q);
}

void copyMaterial(StockLevelRow& row, const StockMovement& m) {
    row[QStringLiteral("JinyKodMat")] = m.JinyKodPol;
    row[QStringLiteral("Specifikace")] = m.Specifikace;
    row[QStringLiteral("DatPoslPoh")] = m.DatumPoh;
}

void setAveragePrice(StockLevelRow& row) {
    row[QStringLiteral("Cena")] = QVariant::fromValue(averagePrice(row));
}

} // namespace

// These fields are needed with their stored values, because the rules add to them or compute from
// them or because rows are priced from Cena. Fields that are only overwritten, such as Umisteni
// and DatPoslPoh, are not listed.
QStringList storeLevelFields() {
    return {QStringLiteral("Cena"),
            QStringLiteral("PocStav"),
            QStringLiteral("PocStavKc"),
            QStringLiteral("Prijem"),
            QStringLiteral("PrijemKc"),
            QStringLiteral("Vydej"),
            QStringLiteral("VydejKc"),
            QStringLiteral("PrevodVyd"),
            QStringLiteral("PrevodPrij"),
            QStringLiteral("Mnozstvi"),
            QStringLiteral("PrijemBezPrevodekKc"),
            QStringLiteral("VydejBezPrevodekKc")};
}

QStringList locationLevelFields() {
    return {QStringLiteral("Mnozstvi"), QStringLiteral("Prijem"), QStringLiteral("Vydej"),
            QStringLiteral("PrevodVyd"), QStringLiteral("PrevodPrij")};
}

QStringList materialTotalFields() {
    return {QStringLiteral("Mnozstvi"),  QStringLiteral("Cena"),    QStringLiteral("PocStav"),
            QStringLiteral("PocStavKc"), QStringLiteral("Prijem"),  QStringLiteral("PrijemKc"),
            QStringLiteral("Vydej"),     QStringLiteral("VydejKc"), QStringLiteral("PoslPrijPC"),
            QStringLiteral("DatPocPrij")};
}

// Divides the value left by the quantity left. With PocStav 10 worth 100, Prijem 5 worth 80 and
// Vydej 3 worth 36, the quantity is 12, the value 144 and the price 12. An opening stock that is
// not positive is left out of both the quantity and the value, so that the two stay consistent.
db::Currency averagePrice(const StockLevelRow& row) {
    const double pocStav = number(row, "PocStav");
    const bool withOpening = pocStav > 0;
    const double d = number(row, "Prijem") + (withOpening ? pocStav : 0) - number(row, "Vydej");
    // Nothing left, or less than nothing, has no average; the negated test also catches a NaN
    // quantity.
    if (!(d > 0))
        return {};
    const db::Currency value = money(row, "PrijemKc") +
                               (withOpening ? money(row, "PocStavKc") : db::Currency()) -
                               money(row, "VydejKc");
    return unitCost(value, d);
}

void changeStoreLevel(StockLevelRow& level, const StockMovement& m, StockSide side) {
    // The target side of a transfer counts as incoming, so it raises Prijem and PrijemKc just as a
    // receipt does.
    const bool in = m.kind == StockDocumentKind::Receipt || side == StockSide::Target;
    if (in) {
        add(level, "Prijem", m.q);
        add(level, "PrijemKc", m.v);
        if (m.kind == StockDocumentKind::Receipt)
            add(level, "PrijemBezPrevodekKc", m.v);
        else
            add(level, "PrevodPrij", m.q);
        addStock(level, m.q);
    } else {
        add(level, "Vydej", m.q);
        add(level, "VydejKc", m.v);
        if (m.kind == StockDocumentKind::Issue)
            add(level, "VydejBezPrevodekKc", m.v);
        else
            add(level, "PrevodVyd", m.q);
        addStock(level, -m.q);
    }
    // The price comes from the totals changed above, so it has to be set after them.
    setAveragePrice(level);
    // Only incoming material updates the level's location, and for a transfer that is the location
    // it arrives at.
    const QString& umisteni = m.kind == StockDocumentKind::Transfer ? m.UmisteniKam : m.Umisteni;
    if (in && !umisteni.isEmpty())
        level[QStringLiteral("Umisteni")] = umisteni;
    copyMaterial(level, m);
}

void changeLocationLevel(StockLevelRow& level, const StockMovement& m, StockSide side) {
    switch (m.kind) {
    case StockDocumentKind::Receipt:
        add(level, "Prijem", m.q);
        addStock(level, m.q);
        break;
    case StockDocumentKind::Issue:
        add(level, "Vydej", m.q);
        addStock(level, -m.q);
        break;
    case StockDocumentKind::Transfer:
        // Here a transfer counts only in its own two fields, unlike at store level, where it also
        // enters Vydej or Prijem.
        add(level, side == StockSide::Source ? "PrevodVyd" : "PrevodPrij", m.q);
        addStock(level, side == StockSide::Source ? -m.q : m.q);
        break;
    // Returns before copyMaterial(), so the row stays exactly as it was.
    case StockDocumentKind::Other:
        return;
    }
    copyMaterial(level, m);
}

void changeMaterialTotals(StockLevelRow& totals, const StockMovement& m) {
    if (m.kind == StockDocumentKind::Receipt) {
        add(totals, "Prijem", m.q);
        add(totals, "PrijemKc", m.v);
        addStock(totals, m.q);
        setAveragePrice(totals);
        // The date is written only while it is still null, so later receipts keep the first one.
        if (m.setsFirstReceipt && totals.value(QStringLiteral("DatPocPrij")).isNull())
            totals[QStringLiteral("DatPocPrij")] = m.DatumPoh;
    } else if (m.kind == StockDocumentKind::Issue) {
        add(totals, "Vydej", m.q);
        add(totals, "VydejKc", m.v);
        addStock(totals, -m.q);
        setAveragePrice(totals);
        totals[QStringLiteral("DatPoslVyd")] = m.DatumPoh;
    }
}

// Counts on from the number stored in the material's row: 4 gives 5, and a null gives 1. The new
// number stays in the row, so a second receipt row of the same material gets the next one.
qint32 nextReceiptNumber(StockLevelRow& totals) {
    const qint32 next = totals.value(QStringLiteral("PoslPrijPC")).toInt() + 1;
    totals[QStringLiteral("PoslPrijPC")] = next;
    return next;
}

} // namespace vtx::core
