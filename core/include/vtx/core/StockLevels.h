#pragma once

#include "vtx/core/StockQuantity.h"
#include "vtx/db/Currency.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace vtx::core {

// A row of SkladStav, SkladStavUmist or MatCis by field name, as the program holds it; an empty counter
// counts as 0 and stays empty while nothing changes it.
using StockLevelRow = QVariantMap;

// The fields of each table that the rules below read; the others they only write.
QStringList storeLevelFields();    // SkladStav
QStringList locationLevelFields(); // SkladStavUmist
QStringList materialTotalFields(); // MatCis

// One posted document row as the stock rules read it.
struct StockMovement {
    StockDocumentKind kind = StockDocumentKind::Other;
    QString KodPol;
    QString Sklad;
    QString SklKam; // transfers
    QString Umisteni;
    QString UmisteniKam; // transfers
    double q = 0;        // Prijem, Vydej or Prevod
    db::Currency v;      // SumaFakCena of a receipt, SumaCenaMJ otherwise
    QString JinyKodPol;  // of the material
    QString Specifikace; // of the material
    QDateTime DatumPoh;
    bool setsFirstReceipt = true; // a receipt gives MatCis.DatPocPrij when it has none
};

// Which store of a movement a level row belongs to: the row's store or a transfer's target.
enum class StockSide { Source, Target };

// The moving average price of a SkladStav or MatCis row from its counters: the value over the quantity
// since the opening balance (with it when PocStav > 0), 0 when no quantity is left; to four decimals, a half
// to the even neighbour.
db::Currency averagePrice(const StockLevelRow& row);

// The changes of one movement, in the order posting makes them: the store level of each side, then (with
// locations kept) the location level of each side, then the material's totals, which a transfer leaves.
void changeStoreLevel(StockLevelRow& SkladStav, const StockMovement& movement, StockSide side);
void changeLocationLevel(StockLevelRow& SkladStavUmist, const StockMovement& movement, StockSide side);
void changeMaterialTotals(StockLevelRow& MatCis, const StockMovement& movement);
// The receipt sequence of first-in-first-out: the number of the receipt row, which MatCis keeps as the last.
qint32 nextReceiptNumber(StockLevelRow& MatCis);

} // namespace vtx::core
