#pragma once

#include <QString>
#include <QStringList>

namespace vtx::appserver {

// Whether the installation code (Param.AdrKod) is one of the codes. The one rule for the dispatcher, the
// interface tabs and the hourly export: blanks around the stored code do not count.
bool isInstallationOf(const QString& AdrKod, const QStringList& codes);

} // namespace vtx::appserver
