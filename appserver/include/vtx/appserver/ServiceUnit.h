#pragma once

#include <QString>

namespace vtx::appserver {

// The service is the systemd unit "VtxAppServService.service".
inline const QString kServiceName = QStringLiteral("VtxAppServService");
inline const QString kDefaultUnitFolder = QStringLiteral("/etc/systemd/system");

QString serviceUnitFileName();

// The unit that runs the program as the service: notify type (ready once connected), stopped by SIGTERM,
// restarted after a failure that a later try may mend, with a runtime folder of its own. user: the account
// it runs as.
QString serviceUnitText(const QString& programPath, const QString& iniDir, const QString& user);

// The account the service runs as: the one named (--user), else the one who called sudo, else the one
// installing unless that is root, whose service would have another home and other settings than any user's.
// Raises Configuration when no account remains or the account does not exist.
QString serviceAccount(const QString& named, const QString& sudoCaller, const QString& installer);

// Writes the unit file into the folder (kDefaultUnitFolder when empty) and returns its path; raises Io.
QString installService(const QString& unitFolder, const QString& programPath, const QString& iniDir,
                       const QString& user);
// Removes the unit file; false when there was none. Raises Io when it cannot.
bool uninstallService(const QString& unitFolder);

} // namespace vtx::appserver
