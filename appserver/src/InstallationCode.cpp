/*
 * Looks for a trimmed installation code among the given codes.
 */
#include "vtx/appserver/InstallationCode.h"

namespace vtx::appserver {

bool isInstallationOf(const QString& AdrKod, const QStringList& codes) {
    return codes.contains(AdrKod.trimmed());
}

} // namespace vtx::appserver
