#include "vtx/appserver/ServerIni.h"

#include "vtx/platform/IniFile.h"

#include <QDir>

namespace vtx::appserver {

namespace {

IniFile serverIni(const QString& folder) {
    return IniFile::load(QDir(folder).filePath(kVtxAppServIni));
}

} // namespace

ServerConnection LoadServerIni(const QString& folder, const QStringList& parameters) {
    const IniFile ini = serverIni(folder);
    QString section = kMainSection;
    for (const QString& p : parameters)
        if (ini.hasSection(p))
            section = p;
    const ServerConnection defaults;
    return {ini.readInteger(section, QStringLiteral("Protocol"), defaults.Protocol),
            ini.readString(section, QStringLiteral("ServerName"), defaults.ServerName),
            ini.readString(section, QStringLiteral("AliasName"), defaults.AliasName),
            ini.readInteger(section, QStringLiteral("Port"), defaults.Port)};
}

void SaveServerIni(const QString& folder, const ServerConnection& connection) {
    IniFile ini = serverIni(folder);
    ini.writeString(kMainSection, QStringLiteral("ServerName"), connection.ServerName);
    ini.writeString(kMainSection, QStringLiteral("AliasName"), connection.AliasName);
    ini.writeInteger(kMainSection, QStringLiteral("Port"), connection.Port);
    ini.writeInteger(kMainSection, QStringLiteral("Protocol"), connection.Protocol);
    ini.save();
}

} // namespace vtx::appserver
