/*
 * Composes client names by plain concatenation; postingClientName extends a name that the caller
 * has already made, so it must be given the plain one.
 */
#include "vtx/core/ClientNames.h"

#include <QTime>

namespace vtx::core {

QString fieldClientName(int kodUis, const QString& aliasName2) {
    return QString::number(kodUis) + QLatin1Char('/') + aliasName2 + QStringLiteral("[KivoVTX]");
}

QString appServerClientName(const QString& alias, const QString& ipAddress) {
    return QStringLiteral("VtxAppServ/%1[%2]").arg(alias, ipAddress);
}

// At 07:05:09 the suffix is SKLAD07:05:09.
QString postingClientName(const QString& plainName, const QTime& timeOfDay) {
    return plainName + QStringLiteral("SKLAD") + timeOfDay.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace vtx::core
