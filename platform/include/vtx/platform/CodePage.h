#pragma once

#include <QByteArray>
#include <QString>

namespace vtx {

// The Windows code page of Czech installations (cp1250), which their INI files, journals and interface
// files use. Conversions go through glibc's iconv.

// A byte that cp1250 leaves undefined becomes U+FFFD.
QString fromCp1250(const QByteArray& bytes);
// A character that cp1250 cannot hold becomes "?"; lossless (when given) says whether that happened.
QByteArray toCp1250(const QString& text, bool* lossless = nullptr);
// The same from UTF-8 text.
QByteArray utf8ToCp1250(const QByteArray& utf8, bool* lossless = nullptr);
// The code page of mails (ISO-8859-2); a character it cannot hold becomes "?"; lossless (when given) says
// whether that happened.
QByteArray toIso88592(const QString& text, bool* lossless = nullptr);
// How a text file was written, so that it can be written back the same way.
enum class TextEncoding { Cp1250, Utf8, Utf8WithBom };

// Text that may have been written either way, read the same way every time: a UTF-8 byte-order mark makes
// it UTF-8 (the mark is dropped, and a byte that is not UTF-8 is read as cp1250); without one, valid UTF-8
// holding a non-ASCII character is UTF-8 and anything else cp1250. encoding (when given) says which.
QString decodeUtf8OrCp1250(const QByteArray& bytes, TextEncoding* encoding = nullptr);
// Bytes in the encoding asked for that decodeUtf8OrCp1250 reads back as the same text: cp1250 gives way
// to UTF-8 when it cannot hold the text or its bytes would read as UTF-8.
QByteArray encodeUtf8OrCp1250(const QString& text, TextEncoding encoding);

} // namespace vtx
