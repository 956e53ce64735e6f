#pragma once

#include "vtx/core/MessageBoxes.h"
#include "vtx/core/StockQuantity.h"
#include "vtx/db/Currency.h"

#include <QString>
#include <optional>

namespace vtx::core {

// A box to show about a change of a stock document.
struct StockNotice {
    MessageIcon icon = MessageIcon::Warning;
    QString title;
    QString text;
};

// Whether a change of a saved stock document may be stored, and what to tell the user first.
struct StockCheck {
    bool accepted = true;
    std::optional<StockNotice> notice;
};

// Shows the check's notice, if any, through the current message boxes; returns check.accepted.
bool showStockCheck(const StockCheck& check);

// Only the user who wrote a document (its Zapsal) may change or delete it.
StockCheck checkDocumentOwner(const QString& zapsal, const QString& jmenoUIS);

// The user's rights on receipts without a price.
struct ZeroPriceRights {
    bool LzeNulCenyPrij = false;      // may store a receipt line with no price
    bool JeUpozorNulCenyPrij = false; // and is told so when he does
};

// A changed line of a saved document: the moved quantity must be above 0 and a receipt's price not negative;
// a receipt without a price needs the user's right to it.
StockCheck checkStockRowValues(StockDocumentKind kind, const StockRowQuantities& quantities,
                               db::Currency fakCena, const ZeroPriceRights& rights);

} // namespace vtx::core
