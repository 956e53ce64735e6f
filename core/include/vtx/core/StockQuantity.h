#pragma once

#include <QString>
#include <optional>

namespace vtx::core {

// Kinds of stock documents by their field Zn: "P" receipt, "V" issue, "M" transfer.
enum class StockDocumentKind { Receipt, Issue, Transfer, Other };
StockDocumentKind stockDocumentKind(const QString& zn);

// A quantity to four decimals, a half going to the even neighbour, taken on the decimal the double stands
// for, so that 0.3 − 0.1 gives exactly 0.2 and 0.12345 gives 0.1234.
double roundQuantity(double quantity);

// The quantities of one document row.
struct StockRowQuantities {
    double Prijem = 0;
    double Vydej = 0;
    double Prevod = 0;
};

// What the row moves: Prijem of a receipt, Vydej of an issue, Prevod of a transfer; 0 for any other kind.
double movedQuantity(StockDocumentKind kind, const StockRowQuantities& row);

// The stock of the row's store (or store location) after the row, rounded; none for a kind that moves
// nothing.
std::optional<double> stockAfter(StockDocumentKind kind, double before, const StockRowQuantities& row);

// The stock of a transfer's target store (or location) after the row, rounded.
double targetStockAfter(double targetBefore, const StockRowQuantities& row);

} // namespace vtx::core
