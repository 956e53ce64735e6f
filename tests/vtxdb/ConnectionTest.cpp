/*
 * Checks how connection text from the command line is split into settings, and how a failed
 * opening is reported. The parsing test needs no database, while the other one needs a running
 * PostgreSQL cluster and fails without it.
 */
#include "vtx/vtxdbcore/Connection.h"

#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"

using namespace vtx;
using namespace vtx::vtxdb;

namespace {

TEST(Connection, ReadsAliasOrServerAliasAndPort) {
    struct Case {
        const char* text;
        bool embedded;
        const char* server;
        const char* alias;
        int port;
    };
    // A missing port becomes 16000. A user name before the @ stays part of the server name, and
    // local server before the slash means the same as a bare alias.
    const Case cases[] = {
        {"Vortanex", true, "local server", "Vortanex", 16000},
        {"local server/Demo", true, "local server", "Demo", 16000},
        {"db.example.com/Vortanex:5432", false, "db.example.com", "Vortanex", 5432},
        {"vtx@10.0.0.5/Central", false, "vtx@10.0.0.5", "Central", 16000},
    };
    for (const Case& c : cases) {
        const db::ConnectionSettings s = parseConnection(QString::fromUtf8(c.text));
        EXPECT_EQ(s.isEmbedded(), c.embedded) << c.text;
        EXPECT_EQ(s.serverName, QString::fromUtf8(c.server)) << c.text;
        EXPECT_EQ(s.alias, QString::fromUtf8(c.alias)) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
    }
    // The first four have no alias, the fourth despite a valid port; the others have a port that
    // is no number or lies outside 1 to 65535.
    for (const char* bad : {"", "  ", "host/", "host/:5432", "host/A:x", "host/A:0", "host/A:70000"})
        EXPECT_THROW(parseConnection(QString::fromUtf8(bad)), Error) << bad;
}

TEST(Connection, MissingPostgresDatabaseIsExplained) {
    const auto cluster = test::PgCluster::fromEnvironment();
    ASSERT_TRUE(cluster) << "no test PostgreSQL cluster: run the tests through ./test.sh";
    // Host, port and login are real, so the database name is the only reason for the failure.
    const Target target{
        {0, cluster->host, QStringLiteral("no_such_database"), cluster->port}, cluster->credentials(), {}};
    try {
        openTarget(target);
        FAIL() << "a missing database opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::ConnectionFailed);
        // The advice is expected in the short message, the reason only in the full one.
        EXPECT_TRUE(e.message().contains(QLatin1String("create it first"))) << e.message().toStdString();
        EXPECT_TRUE(e.fullMessage().contains(QLatin1String("does not exist")))
            << e.fullMessage().toStdString();
    }
}

} // namespace
