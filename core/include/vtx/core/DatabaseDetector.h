#pragma once

#include "vtx/db/Database.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vtx::core {

// The protocol numbers of a connection settings set and how detection reaches each. A server's tree
// picture is its protocol + 1: 1 TCP/IP, 2 named pipe, 3 the embedded engine.
enum DetectionProtocol : int {
    TcpProtocol = 0,         // PostgreSQL over TCP at the host after "@"
    LocalSocketProtocol = 1, // PostgreSQL through the local socket ("named pipe")
    EmbeddedProtocol = 2,    // SQLite files in the data folder, server "local server"
};

// What the program knows about a database server running on this computer; wired by the caller to
// the server-locality functions. The defaults say there is none.
struct LocalServerProbe {
    std::function<bool()> present = [] { return false; };
    std::function<QString()> name = [] { return QString(); };
    std::function<bool(int protocol, const QString& serverName)> isLocal = [](int, const QString&) {
        return false;
    };
};

struct DetectionSetup {
    QString dataFolder; // embedded databases
    int port = 16000;
    db::Credentials credentials;
    // Servers probed over TCP; credentials go to these only (see serversToProbe).
    QStringList tcpServers;
    LocalServerProbe localServer;
};

inline constexpr QStringView embeddedServerName = u"local server";

// Finds database servers and lists their databases, without any user interface.
class DatabaseDetector {
public:
    explicit DatabaseDetector(DetectionSetup setup);

    // The servers a protocol reaches, in the order they are listed: embedded is always "local server";
    // the local socket counts when its socket file exists; TCP is the configured list. When none of
    // them is this computer's but a local server runs, it is added (127.0.0.1 for TCP, its own name
    // at this computer for the socket).
    QStringList servers(int protocol) const;

    // Database names of one server, sorted. "local server" lists the "*.db" files of the data folder
    // that open as databases; any other name asks PostgreSQL with the session credentials. Raises
    // ConnectionFailed when the server cannot be read.
    QStringList databases(const QString& serverName, int protocol, int port) const;

private:
    QStringList embeddedDatabases() const;
    QStringList postgresDatabases(const QString& serverName, int protocol, int port) const;

    DetectionSetup setup_;
};

// The TCP servers worth asking, each host once: the server in use (unless embedded), this computer
// (127.0.0.1) and those of the setting, separated by ";", "," or blanks.
QStringList serversToProbe(const QString& serverInUse, const QString& hostsSetting);

// The host a server name points at: the part after the first "@", else the whole name.
QString hostOfServer(const QString& serverName);

} // namespace vtx::core
