#pragma once

#include <QString>
#include <QStringList>

namespace vtx::appserver {

inline const QString kVtxAppServIni = QStringLiteral("VtxAppServ.INI");
inline const QString kMainSection = QStringLiteral("MAIN");

// The process-wide connection settings: what "VtxAppServ.INI" holds, the start-up choice and the main
// form's choice write them, the connection reads them.
struct ServerConnection {
    int Protocol = 0; // 0 TCP/IP, 1 named pipe (the local socket), 2 COM (the embedded engine)
    QString ServerName = QStringLiteral("local server");
    QString AliasName;
    int Port = 16000;

    bool operator==(const ServerConnection&) const = default;
};

// The connection settings as read from "VtxAppServ.INI", and where they were read.
struct ServerIniChoice {
    ServerConnection connection;
    QString path;
    QString section;
};

// Reads "VtxAppServ.INI" in the folder from the section that the parameters choose: the last one that names
// a section of the file, else MAIN. A missing file or key gives the defaults; a file that exists but cannot
// be read raises Configuration.
ServerIniChoice readServerIni(const QString& folder, const QStringList& parameters);
ServerConnection LoadServerIni(const QString& folder, const QStringList& parameters);
// A connection needs a database alias: raises Configuration naming the key, the section and the file when
// the choice has none.
void requireAliasName(const ServerIniChoice& choice);
// Writes the four settings into section MAIN, whatever section was read; raises Io when it cannot.
void SaveServerIni(const QString& folder, const ServerConnection& connection);

} // namespace vtx::appserver
