#pragma once

#include <QString>
#include <QVariantMap>

namespace vtx::appserver {

// How a terminal row that failed its checks is told, from its Pohyby row (fields by name).

// The line of "\err\ERR.txt": every field from CISLO to Error as it is shown for editing, each followed by
// ";", then the error texts.
QString terminalErrorLine(const QVariantMap& Pohyby, const QString& texts);

// The body of the internal message: the row's particulars, each line ended by LF CR, then the error texts.
QString terminalErrorNotice(const QVariantMap& Pohyby, const QString& workerName, const QString& materialName,
                            const QString& texts);

} // namespace vtx::appserver
