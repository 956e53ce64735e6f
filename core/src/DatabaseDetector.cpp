/*
 * Finds the servers worth offering for a protocol and the databases on each. serversToProbe makes
 * the list of TCP candidates; servers() answers from the setup, the socket file and the local
 * server probe without opening a database, and databases() then opens files or connects.
 */
#include "vtx/core/DatabaseDetector.h"

#include "vtx/platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>

namespace vtx::core {

namespace {

const QString localhostAddress = QStringLiteral("127.0.0.1");

QString atThisComputer(const QString& name) {
    return name + QLatin1Char('@') + QSysInfo::machineHostName();
}

} // namespace

// "PostgreSQL@PC1" gives PC1; a name without "@" is the host itself.
QString hostOfServer(const QString& serverName) {
    const qsizetype at = serverName.indexOf(QLatin1Char('@'));
    return (at >= 0 ? serverName.mid(at + 1) : serverName).trimmed();
}

// The order decides which spelling survives: the server in use, the loopback address, then the
// configured hosts. With "PostgreSQL@SRV" in use and "srv, pc2" configured, srv is dropped as a
// repeat and pc2 is kept.
QStringList serversToProbe(const QString& serverInUse, const QString& hostsSetting) {
    QStringList candidates;
    // An embedded database in use has no host to probe over TCP.
    if (!db::ConnectionSettings{TcpProtocol, serverInUse, {}, 0}.isEmbedded())
        candidates << serverInUse.trimmed();
    candidates << localhostAddress;
    candidates << hostsSetting.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);

    QStringList servers;
    QStringList hosts;
    for (const QString& server : std::as_const(candidates)) {
        const QString host = hostOfServer(server).toLower();
        if (host.isEmpty() || hosts.contains(host))
            continue;
        hosts << host;
        servers << server;
    }
    return servers;
}

DatabaseDetector::DatabaseDetector(DetectionSetup setup) : setup_(std::move(setup)) {
}

QStringList DatabaseDetector::servers(int protocol) const {
    const LocalServerProbe& local = setup_.localServer;
    switch (protocol) {
    case EmbeddedProtocol:
        return {embeddedServerName.toString()};
    case LocalSocketProtocol: {
        // PostgreSQL names its socket file after the port, so the file shows a server on exactly
        // this port. The local server probe is asked only when the file is absent.
        const QString socket =
            QDir(db::localSocketFolder()).filePath(QStringLiteral(".s.PGSQL.%1").arg(setup_.port));
        if (QFileInfo::exists(socket))
            return {atThisComputer(QStringLiteral("PostgreSQL"))};
        if (local.present())
            return {atThisComputer(local.name())};
        return {};
    }
    default: {
        QStringList found = setup_.tcpServers;
        // The loopback address is added only when no listed server is already local, so that this
        // computer is not offered twice.
        const bool anyLocal = std::any_of(found.cbegin(), found.cend(), [&](const QString& name) {
            return local.isLocal(TcpProtocol, name);
        });
        if (!anyLocal && local.present())
            found << localhostAddress;
        return found;
    }
    }
}

QStringList DatabaseDetector::databases(const QString& serverName, int protocol, int port) const {
    if (db::ConnectionSettings{protocol, serverName, {}, port}.isEmbedded())
        return embeddedDatabases();
    return postgresDatabases(serverName, protocol, port);
}

QStringList DatabaseDetector::embeddedDatabases() const {
    QStringList names;
    // Only the lower-case ending .db matches, while the sorting ignores case.
    const QFileInfoList files =
        QDir(setup_.dataFolder)
            .entryInfoList({QStringLiteral("*.db")}, QDir::Files | QDir::CaseSensitive,
                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        try {
            // Opened only as a test; a file that raises Error is left out and the search goes on.
            // The name loses just its last ending: a.b.db is offered as a.b.
            db::Database::openSqliteFile(file.absoluteFilePath());
            names << file.completeBaseName();
        } catch (const Error&) {
            // not a database: nothing to offer
        }
    }
    return names;
}

QStringList DatabaseDetector::postgresDatabases(const QString& serverName, int protocol, int port) const {
    // pg_database lists the databases of the whole server, so a connection to "postgres" is enough
    // to read them. Templates and databases that accept no connections are left out. A failed
    // connection is raised to the caller, unlike a bad file in embeddedDatabases.
    const db::ConnectionSettings server{protocol, serverName, QStringLiteral("postgres"), port};
    auto connection = db::Database::open(server, setup_.credentials, setup_.dataFolder);
    QSqlQuery query = connection->exec(QStringLiteral(
        "SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate ORDER BY datname"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

} // namespace vtx::core
