#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace vtx::appserver {

// How a value of a terminal batch line is stored in Pohyby.
enum class TerminalFieldType { Text, Int16, UInt16, Int32, Float, Date, Time, DateTime };

struct TerminalField {
    QString name; // the Pohyby field; empty for the field that is not stored
    TerminalFieldType type;
    int length = 0; // of a text
};

// The stored value of one field of a batch line (empty text: null); nothing when the text does not convert.
std::optional<QVariant> convertBatchValue(const TerminalField& field, const QString& text);

// The 35 fields of a terminal batch line, in their order.
const QList<TerminalField>& terminalBatchLayout();
inline constexpr int kTerminalBatchFields = 35;

// A whole terminal batch file, converted before anything is staged.
struct TerminalBatch {
    // One list per line, in the order of terminalBatchLayout(); a value left empty is null, and the field
    // that is not stored is always null. KODUZV holds its whole-number value as text (0 for anything else).
    QList<QVariantList> rows;
    // Empty when every line converted; else what is wrong with the first line that did not.
    QString failure;
};

// Reads a batch (cp1250; CR LF or LF; ";" between values, optionally quoted; one trailing ";" tolerated).
TerminalBatch parseTerminalBatch(const QString& fileName, const QByteArray& bytes);

} // namespace vtx::appserver
