#include "vtx/core/DatabaseDetector.h"

#include "DetectTestSupport.h"
#include "vtx/platform/Error.h"

#include <QSysInfo>

using namespace vtx;
using namespace vtx::core;

namespace {

TEST(DatabaseDetector, ProbesTheServerInUseThisComputerAndTheSettingEachHostOnce) {
    EXPECT_EQ(serversToProbe(QStringLiteral("vtx@Srv1"), QStringLiteral("srv2; SRV1,127.0.0.1  a@srv3")),
              (QStringList{"vtx@Srv1", "127.0.0.1", "srv2", "a@srv3"}));
    EXPECT_EQ(serversToProbe(QStringLiteral("Local Server"), QString()), (QStringList{"127.0.0.1"}));
    EXPECT_EQ(serversToProbe(QString(), QStringLiteral(" ; ")), (QStringList{"127.0.0.1"}));
}

TEST(DatabaseDetector, TcpAsksOnlyTheConfiguredServersAndAddsThisComputerOnlyForARunningLocalServer) {
    DetectionSetup setup;
    setup.tcpServers = {QStringLiteral("vtx@10.9.8.7")};
    EXPECT_EQ(DatabaseDetector(setup).servers(TcpProtocol), setup.tcpServers);

    setup.localServer.present = [] { return true; };
    EXPECT_EQ(DatabaseDetector(setup).servers(TcpProtocol), (QStringList{"vtx@10.9.8.7", "127.0.0.1"}));

    setup.localServer.isLocal = [](int protocol, const QString& name) {
        return protocol == TcpProtocol && name.endsWith(QLatin1String("10.9.8.7"));
    };
    EXPECT_EQ(DatabaseDetector(setup).servers(TcpProtocol), setup.tcpServers);
}

TEST(DatabaseDetector, EmbeddedListsTheFilesThatOpenAsDatabases) {
    const test::DataFolder data({"Vortanex", "sklad"});
    data.addFile(QStringLiteral("broken.db"), "not a database at all, just text that is long enough");
    data.addFile(QStringLiteral("notes.txt"), "x");
    data.addFile(QStringLiteral("UPPER.DB"), "");
    const DatabaseDetector detector({data.path(), 16000, {}, {}, {}});
    EXPECT_EQ(detector.servers(EmbeddedProtocol), (QStringList{"local server"}));
    EXPECT_EQ(detector.databases(QStringLiteral("local server"), EmbeddedProtocol, 16000),
              (QStringList{"sklad", "Vortanex"}));
    // The server name decides, as it does when a set is opened.
    EXPECT_EQ(detector.databases(QStringLiteral("LOCAL SERVER"), TcpProtocol, 16000),
              (QStringList{"sklad", "Vortanex"}));
}

class PostgresDetection : public test::DetectClusterTest {};

TEST_F(PostgresDetection, TcpListsTheDatabasesOfAServerAndRaisesForOneThatDoesNotAnswer) {
    const DatabaseDetector detector({{}, cluster().port, cluster().credentials(), {}, {}});
    const QStringList names =
        detector.databases(QStringLiteral("vtx@") + cluster().host, TcpProtocol, cluster().port);
    EXPECT_TRUE(names.contains(first().name()));
    EXPECT_TRUE(names.contains(second().name()));
    EXPECT_FALSE(names.contains(QStringLiteral("template0")));
    try {
        detector.databases(QStringLiteral("127.0.0.2"), TcpProtocol, cluster().port);
        FAIL() << "listed a server where nothing listens";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::ConnectionFailed);
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.2")));
    }
}

TEST_F(PostgresDetection, TheLocalSocketCountsWhenItsFileExistsElseOnlyARunningLocalServer) {
    const QString machine = QSysInfo::machineHostName();
    DetectionSetup setup{{}, cluster().port, cluster().credentials(), {}, {}};
    {
        const test::ScopedSocketFolder folder(socketFolder());
        const DatabaseDetector detector(setup);
        ASSERT_EQ(detector.servers(LocalSocketProtocol), (QStringList{"PostgreSQL@" + machine}));
        EXPECT_TRUE(detector
                        .databases(detector.servers(LocalSocketProtocol).constFirst(), LocalSocketProtocol,
                                   cluster().port)
                        .contains(first().name()));
    }
    const QTemporaryDir empty;
    const test::ScopedSocketFolder folder(empty.path());
    EXPECT_TRUE(DatabaseDetector(setup).servers(LocalSocketProtocol).isEmpty());
    setup.localServer.present = [] { return true; };
    setup.localServer.name = [] { return QStringLiteral("VTXSRV"); };
    EXPECT_EQ(DatabaseDetector(setup).servers(LocalSocketProtocol), (QStringList{"VTXSRV@" + machine}));
}

} // namespace
