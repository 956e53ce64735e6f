#pragma once

#include <QString>

class QTime;

namespace vtx::core {

// The display names the programs register with the messaging client.

// A field client: "12/Vortanex[KivoVTX]" for user 12 on the central database "Vortanex".
QString fieldClientName(int kodUis, const QString& aliasName2);
// The application server: "VtxAppServ/Vortanex[10.0.0.5]".
QString appServerClientName(const QString& alias, const QString& ipAddress);
// Either program while it posts a stock document: its plain name, "SKLAD" and the time of day, e.g.
// "12/Vortanex[KivoVTX]SKLAD14:05:09". Other clients read this as "a posting is running".
QString postingClientName(const QString& plainName, const QTime& timeOfDay);

} // namespace vtx::core
