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
// Text that may have been written either way: valid UTF-8 (a byte-order mark is dropped) is read as
// UTF-8, anything else as cp1250. wasUtf8 (when given) says which.
QString decodeUtf8OrCp1250(const QByteArray& bytes, bool* wasUtf8 = nullptr);

} // namespace vtx
