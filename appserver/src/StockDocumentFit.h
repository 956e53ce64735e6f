#pragma once

#include <QString>
#include <QVariantMap>

namespace vtx::appserver {

// The values of a built stock-document header (table "SklDokH") or row ("SklDokR") that their fields would
// not hold as they are (a text too long, a number beyond the field's range), each in a plain text run
// together; empty when all fit. An imported value that does not fit is refused, never cut.
QString stockDocumentMisfits(const char* table, const QVariantMap& values);

} // namespace vtx::appserver
