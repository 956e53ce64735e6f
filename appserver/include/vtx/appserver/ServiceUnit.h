#pragma once

#include <QString>

namespace vtx::appserver {

// The service is the systemd unit "VtxAppServService.service".
inline const QString kServiceName = QStringLiteral("VtxAppServService");
inline const QString kDefaultUnitFolder = QStringLiteral("/etc/systemd/system");

QString serviceUnitFileName();

// The unit that runs the program as the service: notify type (ready once connected), stopped by SIGTERM,
// restarted after a failed start. user: the account it runs as; empty leaves systemd's default (root).
QString serviceUnitText(const QString& programPath, const QString& iniDir, const QString& user);

// Writes the unit file into the folder (kDefaultUnitFolder when empty) and returns its path; raises Io.
QString installService(const QString& unitFolder, const QString& programPath, const QString& iniDir,
                       const QString& user);
// Removes the unit file; false when there was none. Raises Io when it cannot.
bool uninstallService(const QString& unitFolder);

} // namespace vtx::appserver
