/*
 * Finds out whether a database server runs on this computer, by two independent routes. One looks
 * for PostgreSQL socket files and tries to connect to them; the other compares a given server name
 * with the names and addresses of this computer. systemLocalServerProbe() bundles both as
 * callbacks, using the default socket folders.
 */
#include "vtx/core/ServerLocality.h"

#include <QDir>
#include <QHostInfo>
#include <QLocalSocket>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSysInfo>

namespace vtx::core {

namespace {

// The longest wait for one socket; several unresponsive sockets add up.
constexpr int socketProbeTimeoutMs = 1000;

// A socket file can outlast the server that made it, so only a successful connection counts.
bool acceptsConnections(const QString& socketPath) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    const bool accepted = socket.waitForConnected(socketProbeTimeoutMs);
    socket.abort();
    return accepted;
}

// Joins the addresses of the network interfaces with those the host name resolves to. The name
// lookup blocks until it is answered.
QStringList thisComputersAddresses() {
    QStringList result;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        result << address.toString();
    for (const QHostAddress& address : QHostInfo::fromName(QHostInfo::localHostName()).addresses())
        result << address.toString();
    return result;
}

// The name the named-pipe protocol compares with.
QString netBiosName() {
    // Only the first label counts, cut to the 15 characters of a NetBIOS name:
    // "warehouse-server-01.lan" becomes "warehouse-serve".
    return QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).left(15);
}

} // namespace

QString hostOfServerName(const QString& serverName) {
    // Everything after the first "@" is the host: "main@db1" gives "db1", while "db1" stays as it
    // is.
    const qsizetype at = serverName.indexOf(QLatin1Char('@'));
    return at >= 0 ? serverName.mid(at + 1) : serverName;
}

QStringList localServerSocketFolders() {
    QStringList folders;
    const QString pgHost = qEnvironmentVariable("PGHOST");
    // PGHOST may also hold a host name; only a value starting with a slash is a socket folder.
    if (pgHost.startsWith(QLatin1Char('/')))
        folders << pgHost;
    folders << QStringLiteral("/var/run/postgresql") << QStringLiteral("/tmp");
    return folders;
}

bool IsServerWindowPresent(const QStringList& socketFolders) {
    // The wildcard below also matches lock files such as ".s.PGSQL.5432.lock"; requiring digits up
    // to the end leaves them out.
    static const QRegularExpression socketName(QStringLiteral("^\\.s\\.PGSQL\\.\\d+$"));
    for (const QString& folder : socketFolders) {
        const QDir dir(folder);
        // Qt lists sockets under System, and their leading dot makes them hidden, so both filters
        // are needed.
        const QStringList candidates =
            dir.entryList({QStringLiteral(".s.PGSQL.*")}, QDir::System | QDir::Files | QDir::Hidden);
        for (const QString& name : candidates)
            if (socketName.match(name).hasMatch() && acceptsConnections(dir.filePath(name)))
                return true;
    }
    return false;
}

QString ServerNameFromWindow(const QStringList& socketFolders) {
    return IsServerWindowPresent(socketFolders) ? QSysInfo::machineHostName() : QString();
}

bool IsLocalAddress(const QString& text) {
    const QString host = hostOfServerName(text).trimmed();
    // The loopback names are tried first, which spares the address lookup in the commonest local
    // case.
    for (const char* loopback : {"127.0.0.1", "localhost", "::1"})
        if (host.compare(QLatin1String(loopback), Qt::CaseInsensitive) == 0)
            return true;
    // The list holds addresses in text form, so a host name is not matched here.
    return thisComputersAddresses().contains(host, Qt::CaseInsensitive);
}

bool IsServerLocal(int protocol, const QString& serverName, const QString& localSetServerName) {
    switch (protocol) {
    case 0:
        return IsLocalAddress(serverName);
    case 1: {
        // Without an "@" the server name is not used at all; the name from the local set takes its
        // place.
        const QString name = serverName.contains(QLatin1Char('@')) ? hostOfServerName(serverName).trimmed()
                                                                   : localSetServerName;
        return name.compare(netBiosName(), Qt::CaseInsensitive) == 0;
    }
    case 2:
        return true;
    default:
        return false;
    }
}

LocalServerProbe systemLocalServerProbe() {
    // The detection asks only about TCP servers (protocol 0), which need no local set's name.
    return {[] { return IsServerWindowPresent(); }, [] { return ServerNameFromWindow(); },
            [](int protocol, const QString& serverName) {
                return IsServerLocal(protocol, serverName, QString());
            }};
}

} // namespace vtx::core
