/*
 * Reads and saves the database connection in an ini file in the given folder. Reading chooses a
 * section by the program's parameters and returns the path and section along with the values, so
 * that requireAliasName can name both in its error. Saving writes to the main section, whichever
 * one was read.
 */
#include "vtx/appserver/ServerIni.h"

#include "vtx/platform/Error.h"
#include "vtx/platform/IniFile.h"

#include <QDir>

namespace vtx::appserver {

namespace {

IniFile serverIni(const QString& folder) {
    return IniFile::load(QDir(folder).filePath(kVtxAppServIni));
}

} // namespace

ServerIniChoice readServerIni(const QString& folder, const QStringList& parameters) {
    const QString path = QDir(folder).filePath(kVtxAppServIni);
    IniFile ini;
    try {
        // A failed load is rethrown as a configuration error that names the path, with the first
        // error kept as its cause.
        ini = IniFile::load(path);
    } catch (const Error&) {
        throw Error(ErrorCode::Configuration,
                    QStringLiteral("the connection settings cannot be read from %1").arg(path),
                    std::current_exception());
    }
    // A parameter that names no section is passed over, and the last one that does wins: with
    // sections A and B both present, "A B" selects B.
    QString section = kMainSection;
    for (const QString& p : parameters)
        if (ini.hasSection(p))
            section = p;
    // A key missing from the chosen section takes its default from here, not the value in the main
    // section.
    const ServerConnection defaults;
    return {{ini.readInteger(section, QStringLiteral("Protocol"), defaults.Protocol),
             ini.readString(section, QStringLiteral("ServerName"), defaults.ServerName),
             ini.readString(section, QStringLiteral("AliasName"), defaults.AliasName),
             ini.readInteger(section, QStringLiteral("Port"), defaults.Port)},
            path,
            section};
}

// For callers that need just the values; an empty alias passes here without an error.
ServerConnection LoadServerIni(const QString& folder, const QStringList& parameters) {
    return readServerIni(folder, parameters).connection;
}

// Kept apart from reading, so settings without an alias can still be loaded. An alias of blanks
// alone counts as empty.
void requireAliasName(const ServerIniChoice& choice) {
    if (choice.connection.AliasName.trimmed().isEmpty())
        throw Error(ErrorCode::Configuration,
                    QStringLiteral("no database alias is set: key AliasName in section [%1] of %2")
                        .arg(choice.section, choice.path));
}

void SaveServerIni(const QString& folder, const ServerConnection& connection) {
    // The four keys are set in the loaded file, not in a new one, so its other content is carried
    // into the save. A load error here goes to the caller as it is.
    IniFile ini = serverIni(folder);
    ini.writeString(kMainSection, QStringLiteral("ServerName"), connection.ServerName);
    ini.writeString(kMainSection, QStringLiteral("AliasName"), connection.AliasName);
    ini.writeInteger(kMainSection, QStringLiteral("Port"), connection.Port);
    ini.writeInteger(kMainSection, QStringLiteral("Protocol"), connection.Protocol);
    ini.save();
}

} // namespace vtx::appserver
