#pragma once

#include <QString>
#include <QStringList>

namespace vtx::appserver {

inline const QString kTelvaDbIni = QStringLiteral("TelvaDB.INI");

// What "TelvaDB.INI" (kept beside the program by the site, shared with other programs) decides at start.
struct ConnectionIniChoice {
    bool ConnectionIniFound = false;
    QString section = QStringLiteral("MAIN");
    // A backup-server section: the control code must be entered before the program may go on.
    bool backup = false;
    // The section's key Password: the control code's salted hash (empty when none).
    QString storedControlCode;
};

// The section is MAIN unless the first parameter names another one (even "MAIN" itself) and is no word of
// the service framework; such a section counts as a backup server's. Raises Io when the file exists but
// cannot be read.
ConnectionIniChoice LoadConnectionIni(const QString& folder, const QStringList& parameters);

} // namespace vtx::appserver
