/*
 * Decides whether a stock document or row may be accepted and which message belongs to the
 * decision. The check functions only return a StockCheck and show nothing; showStockCheck()
 * displays its notice and passes on the verdict.
 */
#include "vtx/core/StockDocumentChecks.h"

namespace vtx::core {

namespace {

StockCheck refused(const QString& title, const QString& text) {
    return {false, StockNotice{MessageIcon::Warning, title, text}};
}

const QString kKivoVTX = QStringLiteral("KivoVTX");
const QString kVortanex = QStringLiteral("VORTANEX");
const QString kNulovaCena = QStringLiteral("Nulová cena!");

} // namespace

bool showStockCheck(const StockCheck& check) {
    // A notice does not imply refusal: an accepted check may carry one too, and the answer to the
    // box changes nothing.
    if (check.notice)
        MessageBoxes::current().show(check.notice->icon, check.notice->title, check.notice->text,
                                     MessageButton::Ok);
    return check.accepted;
}

StockCheck checkDocumentOwner(const QString& zapsal, const QString& jmenoUIS) {
    // The names must match exactly, including upper and lower case.
    if (zapsal == jmenoUIS)
        return {};
    return refused(kKivoVTX, QStringLiteral("Tento skladový doklad jste nevystavil. Nelze!"));
}

StockCheck checkStockRowValues(StockDocumentKind kind, const StockRowQuantities& quantities,
                               db::Currency fakCena, const ZeroPriceRights& rights) {
    const bool receipt = kind == StockDocumentKind::Receipt;
    // Each kind is tested by its own quantity. For a receipt, price -1 is refused here, while
    // price 0 with quantity 5 goes on to the zero-price rules.
    const bool notPositive = (receipt && (quantities.Prijem <= 0 || fakCena < db::Currency())) ||
                             (kind == StockDocumentKind::Transfer && quantities.Prevod <= 0) ||
                             (kind == StockDocumentKind::Issue && quantities.Vydej <= 0);
    if (notPositive)
        return refused(kKivoVTX, QStringLiteral("<=0 !!!"));
    // Past this point only a receipt with a price of exactly zero remains.
    if (!receipt || fakCena > db::Currency())
        return {};
    if (!rights.LzeNulCenyPrij)
        return refused(kVortanex, kNulovaCena);
    // The receipt is accepted, with a reminder for users who have it switched on.
    if (rights.JeUpozorNulCenyPrij)
        return {true, StockNotice{MessageIcon::Information, kVortanex, kNulovaCena}};
    return {};
}

} // namespace vtx::core
