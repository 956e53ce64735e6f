#pragma once

#include "StockPostingFrame.h"

namespace vtx::core {

// The checks of a document's rows before it is numbered, against the stock before the document: the text of
// the first row that fails (all its messages run together), empty when every row passes.
QString checkStockRows(StockDocumentKind kind, const QList<QVariantMap>& rows, const QString& sklad,
                       const QString& sklKam, const PostingParams& param, PostingFrame& frame,
                       const StockPostingTexts& texts);

// The same checks for every row, in the plain texts of the application server: no bracketed values, a
// receipt checks its material, and its sign only while minus stock is not allowed, its location text names
// the code, and a transfer that would go below zero gets the text. One text per row, empty for a row
// that passes.
QStringList checkEachStockRow(StockDocumentKind kind, const QList<QVariantMap>& rows, const QString& sklad,
                              const QString& sklKam, const PostingParams& param, PostingFrame& frame,
                              const StockPostingTexts& texts);

} // namespace vtx::core
