/*
 * Chooses the section of the connection INI file and reads its stored control code. A missing file
 * returns the defaults, with no backup section.
 */
#include "vtx/appserver/ConnectionIni.h"

#include "vtx/appserver/CommandLine.h"
#include "vtx/platform/IniFile.h"

#include <QDir>

namespace vtx::appserver {

ConnectionIniChoice LoadConnectionIni(const QString& folder, const QStringList& parameters) {
    ConnectionIniChoice choice;
    const IniFile ini = IniFile::load(QDir(folder).filePath(kTelvaDbIni));
    if (!ini.exists())
        return choice;
    choice.ConnectionIniFound = true;
    if (!parameters.isEmpty() && !HasServiceOption(parameters)) {
        choice.section = parameters.first();
        choice.backup = true;
    }
    // Read last, because the section may just have been replaced by the parameter.
    choice.storedControlCode = ini.readString(choice.section, QStringLiteral("Password"), QString());
    return choice;
}

} // namespace vtx::appserver
