/*
 * Checks how a server is judged to run on this computer, from three angles: a live PostgreSQL
 * socket in a folder, the address inside a server name, and a protocol number combined with two
 * server names. The socket tests use a temporary folder of their own or the cluster named by an
 * environment variable. The address and protocol tests run tables of cases, some built from this
 * machine's own host name or network address.
 */
#include "vtx/core/ServerLocality.h"

#include <QLocalServer>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx::core;

namespace {

TEST(LocalServer, FoundByASocketThatAccepts) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList folders{folder.path()};
    EXPECT_FALSE(IsServerWindowPresent(folders));
    EXPECT_EQ(ServerNameFromWindow(folders), QString());

    // Left behind by a server that is gone: a lock file and a socket path that is not a live socket.
    for (const char* name : {".s.PGSQL.5432.lock", ".s.PGSQL.5433"}) {
        // Opening for writing creates an empty file that nothing listens on, so a fitting name
        // must not be enough to count as a server.
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(IsServerWindowPresent(folders));

    QLocalServer server;
    ASSERT_TRUE(server.listen(folder.filePath(QStringLiteral(".s.PGSQL.16000"))));
    // The missing folder stands first to show that it is passed over and does not end the search.
    EXPECT_TRUE(IsServerWindowPresent({QStringLiteral("/nonexistent"), folder.path()}));
    EXPECT_EQ(ServerNameFromWindow(folders), QSysInfo::machineHostName());
}

TEST(LocalServer, TheTestClusterCountsAsLocal) {
    const QString socketFolder = qEnvironmentVariable("VTX_TEST_PGSOCKET");
    if (socketFolder.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test cluster (VTX_TEST_PGSOCKET)";
    EXPECT_TRUE(IsServerWindowPresent({socketFolder}));
    // The call without arguments takes its folders from the environment, so the cluster's folder
    // has to be in PGHOST before it.
    qputenv("PGHOST", socketFolder.toLocal8Bit());
    EXPECT_TRUE(localServerSocketFolders().contains(socketFolder));
    EXPECT_TRUE(IsServerWindowPresent());
    qunsetenv("PGHOST");
}

TEST(IsLocalAddress, LoopbackAndThisComputersAddresses) {
    // Stays empty on a machine whose sole IPv4 address is loopback; the last check is then left
    // out.
    QString ownAddress;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            ownAddress = address.toString();
    const struct {
        QString text;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},
        {"NexusDB@127.0.0.1", true},
        {"NexusDB@ 127.0.0.1 ", true},
        {"x@LOCALHOST", true},
        {"x@::1", true},
        {"x@203.0.113.77", false},
        {"203.0.113.77@127.0.0.1", true},
        {"a@b@127.0.0.1", false},
        {"127.0.0.1@", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLocalAddress(c.text), c.local) << c.text.toStdString();
    if (!ownAddress.isEmpty()) {
        EXPECT_TRUE(IsLocalAddress(QStringLiteral("NexusDB@") + ownAddress)) << ownAddress.toStdString();
    }
}

TEST(IsServerLocal, ByProtocol) {
    const QString host = QSysInfo::machineHostName();
    // NetBIOS names have at most 15 characters: host "workstation-accounting.lan" becomes
    // "workstation-acc".
    const QString netBios = host.section('.', 0, 0).left(15);
    const struct {
        int protocol;
        QString serverName;
        QString localSetServerName;
        bool local;
    } cases[] = {
        {0, "NexusDB@127.0.0.1", "", true},
        {0, "127.0.0.1", "", true},
        {0, "NexusDB@203.0.113.77", "", false},
        {0, "local server", "", false},
        {1, "NexusDB@ " + netBios.toUpper() + " ", "", true},
        {1, "NexusDB@" + netBios.toLower(), "", true},
        {1, "NexusDB@other-computer", netBios, false},
        {1, "SRV1", netBios, true},
        {1, netBios, "local server", false},
        {2, "NexusDB@203.0.113.77", "", true},
        {3, "NexusDB@127.0.0.1", netBios, false},
        {-1, "127.0.0.1", netBios, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsServerLocal(c.protocol, c.serverName, c.localSetServerName), c.local)
            << c.protocol << " " << c.serverName.toStdString() << " / " << c.localSetServerName.toStdString();
}

} // namespace
