/*
 * Maps document letters to kinds and computes the stock a row leaves behind. stockAfter gives the
 * side a document is posted on and targetStockAfter the receiving side of a transfer; both finish
 * in roundQuantity, so binary remainders do not pile up from one posting to the next.
 */
#include "vtx/core/StockQuantity.h"

#include "ExactDecimal.h"

#include <charconv>
#include <cmath>

namespace vtx::core {

// The comparison is case-sensitive; an empty or unknown letter becomes Other, which moves nothing.
StockDocumentKind stockDocumentKind(const QString& zn) {
    if (zn == QLatin1String("P"))
        return StockDocumentKind::Receipt;
    if (zn == QLatin1String("V"))
        return StockDocumentKind::Issue;
    if (zn == QLatin1String("M"))
        return StockDocumentKind::Transfer;
    return StockDocumentKind::Other;
}

double roundQuantity(double quantity) {
    // A double this large has no fourth decimal left.
    if (!std::isfinite(quantity) || std::abs(quantity) >= 1e14)
        return quantity;
    const std::int64_t scaled = scaledHalfEven(decimalOf(quantity), 4);
    // Read back from its decimal text: the double nearest to scaled / 10^4.
    char text[32];
    // Three bytes stay free for "e-4". Below 1e14 the scaled value has at most 18 digits and a
    // sign, so the rest is ample. 0.1 + 0.2 becomes 3000, then "3000e-4", then 0.3.
    char* end = std::to_chars(text, text + sizeof text - 3, scaled).ptr;
    *end++ = 'e';
    *end++ = '-';
    *end++ = '4';
    double result = 0;
    std::from_chars(text, end, result);
    return result;
}

double movedQuantity(StockDocumentKind kind, const StockRowQuantities& row) {
    switch (kind) {
    case StockDocumentKind::Receipt:
        return row.Prijem;
    case StockDocumentKind::Issue:
        return row.Vydej;
    case StockDocumentKind::Transfer:
        return row.Prevod;
    case StockDocumentKind::Other:
        break;
    }
    return 0;
}

std::optional<double> stockAfter(StockDocumentKind kind, double before, const StockRowQuantities& row) {
    // No value, unlike 0, tells the caller that this kind leaves the stock alone.
    if (kind == StockDocumentKind::Other)
        return std::nullopt;
    const double moved = movedQuantity(kind, row);
    return roundQuantity(kind == StockDocumentKind::Receipt ? before + moved : before - moved);
}

double targetStockAfter(double targetBefore, const StockRowQuantities& row) {
    return roundQuantity(targetBefore + row.Prevod);
}

} // namespace vtx::core
