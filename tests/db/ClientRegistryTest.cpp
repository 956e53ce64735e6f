/*
 * Exercises the list of running client programs that share one database. The shared tests run on
 * both engines: they install the registry, open it over separate connections and check that one
 * side sees what the other registers, replaces or removes, including after a program is killed.
 * The remaining tests depend on one engine: for SQLite they write the registry file by hand, for
 * PostgreSQL they look at stale rows and at the rights of separate roles. Installing has to come
 * before opening, otherwise opening fails with NotFound.
 */
#include "vtx/db/ClientRegistry.h"

#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

using namespace vtx;
using namespace vtx::db;

namespace {

// "first; second" in listing order, readable in failure messages.
std::string namesIn(const QList<ClientEntry>& entries) {
    QStringList names;
    for (const ClientEntry& e : entries)
        names << e.name;
    return names.join(QStringLiteral("; ")).toStdString();
}

// With SQLite the registry is a file next to the database: the database's path with ".clients"
// appended. The tests read and write it directly to check what is stored, not only what is listed.
QString registryFileOf(const Database& db) {
    return db.filePath() + QStringLiteral(".clients");
}

// Installs the registry before each test, so the bodies can open it straight away.
class ClientRegistryTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        ClientRegistry::install(db());
    }
};

TEST_P(ClientRegistryTest, RegistriesSeeEachOtherUntilTheyUnregister) {
    // A second connection to the same scratch database plays the part of another program, although
    // both registries live in this process. That is why the host and process id expected below are
    // equal for both entries.
    auto otherDb = scratch().connect();
    auto first = ClientRegistry::open(db());
    auto second = ClientRegistry::open(*otherDb);
    first->registerClient(QStringLiteral("12/VTX[KivoVTX]"), true);
    second->registerClient(QStringLiteral("7/VTX[KivoVTX]"), false);

    const QList<ClientEntry> seen = second->clients();
    ASSERT_EQ(namesIn(seen), "12/VTX[KivoVTX]; 7/VTX[KivoVTX]");
    EXPECT_TRUE(seen[0].flag);
    EXPECT_FALSE(seen[1].flag);
    for (const ClientEntry& e : seen) {
        EXPECT_EQ(e.host.toStdString(), QSysInfo::machineHostName().toStdString());
        EXPECT_EQ(e.processId, QCoreApplication::applicationPid());
        // Allows a minute either way, so a slow run or a slight clock difference does not fail the
        // test.
        EXPECT_LE(qAbs(e.registeredAt.secsTo(QDateTime::currentDateTimeUtc())), 60)
            << e.registeredAt.toString().toStdString();
    }
    if (GetParam() == Engine::Postgres) {
        // Each registry writes on a connection of its own, never on the program's.
        QSqlQuery q = db().exec(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(q.next());
        // Three different backend ids are expected: one for each registry and one for the test's
        // own connection. If a registry shared the program's connection, its entry would depend on
        // that connection's transactions.
        EXPECT_NE(seen[0].backendPid, seen[1].backendPid);
        EXPECT_NE(seen[0].backendPid, q.value(0).toLongLong());
        EXPECT_NE(seen[0].backendPid, 0);
    }
    EXPECT_EQ(namesIn(first->clients()), namesIn(seen));

    // Registering again replaces the registry's earlier entry and puts the new one at the end. The
    // order was 12, 7 and becomes 7, 12 with the longer name; two entries for one registry would
    // show up here as three names.
    first->registerClient(QStringLiteral("12/VTX[KivoVTX]SKLAD10:15:00"), true);
    EXPECT_EQ(namesIn(second->clients()), "7/VTX[KivoVTX]; 12/VTX[KivoVTX]SKLAD10:15:00");
    second->unregisterClient();
    EXPECT_EQ(namesIn(first->clients()), "12/VTX[KivoVTX]SKLAD10:15:00");
    // Destroying a registry removes its entry just as an explicit unregister does, so a program
    // that closes normally leaves nothing behind.
    first.reset();
    EXPECT_TRUE(second->clients().isEmpty());
}

TEST_P(ClientRegistryTest, RegistrationIsSeenAtOnceWhileItsProgramHoldsATransaction) {
    // The table is created before the transaction starts, so the observer's connection can query
    // it later while the inserted row is still uncommitted.
    db().exec(QStringLiteral("CREATE TABLE t (x integer)"));
    auto observerDb = scratch().connect();
    auto observer = ClientRegistry::open(*observerDb);

    db().startTransaction();
    db().exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    // Opens and registers in the middle of the program's transaction. The observer must see the
    // entry at once, yet count no rows in t: together these show that registering neither waits
    // for the transaction nor commits it.
    auto poster = ClientRegistry::open(db());
    poster->registerClient(QStringLiteral("3/VTX[KivoVTX]SKLAD08:00:00"), true);
    EXPECT_EQ(namesIn(observer->clients()), "3/VTX[KivoVTX]SKLAD08:00:00");
    if (GetParam() == Engine::Postgres) {
        QSqlQuery q = observerDb->exec(QStringLiteral("SELECT count(*) FROM t"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << "the poster's transaction is still open";
    }
    poster->unregisterClient();
    EXPECT_TRUE(observer->clients().isEmpty());
    db().commit();
}

TEST_P(ClientRegistryTest, EntryOfAKilledProgramIsGone) {
    auto registry = ClientRegistry::open(db());
    const ConnectionSettings set = scratch().settings();
    const auto cluster = test::PgCluster::fromEnvironment();
    // A real second process is needed here, because an entry that outlives its program cannot be
    // produced by destroying an object in this one. The user argument is empty when no PostgreSQL
    // cluster is configured.
    QProcess child;
    child.start(QStringLiteral(VTX_REGISTRY_CLIENT),
                {set.serverName, set.alias, QString::number(set.port), scratch().folder(),
                 cluster ? cluster->user : QString(), QStringLiteral("5/VTX[KivoVTX]")});
    ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
    // The child prints this line once its entry is in place. Listing before reading it would race
    // with the child's start.
    ASSERT_EQ(child.readLine().trimmed(), "registered");
    const QList<ClientEntry> seen = registry->clients();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].processId, child.processId());

    // Killing gives the child no chance to run its own cleanup, so the entry has to disappear by
    // other means.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    if (GetParam() == Engine::Postgres) {
        // The killed program's backend ends a moment after its socket closes.
        const QDeadlineTimer deadline(10000);
        // Asks again every 20 ms for up to 10 seconds. If the entry is still there at the
        // deadline, the loop just ends and the check after it reports the failure.
        while (!registry->clients().isEmpty() && !deadline.hasExpired())
            QThread::msleep(20);
    }
    EXPECT_TRUE(registry->clients().isEmpty());
    if (GetParam() == Engine::Sqlite) {
        // The file is read after the listing above, since it is the listing that rewrites it.
        QFile file(registryFileOf(db()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("5/VTX")) << "listing drops the entries of ended programs";
    }
}

VTX_INSTANTIATE_FOR_ENGINES(ClientRegistryTest);

class FileClientRegistry : public ::testing::Test {
protected:
    // Opening with WriteOnly truncates the file, so the content given here replaces the whole
    // registry.
    void writeRegistry(const QByteArray& content) {
        QFile file(registryFileOf(*db_));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Declared before the connection because the connection's initializer uses it; members are
    // destroyed in reverse, so the connection closes first.
    test::ScratchDatabase scratch_{Engine::Sqlite};
    std::unique_ptr<Database> db_ = scratch_.connect();
};

// Entry "a" belongs to another host, where pid 1 cannot be checked from here, so it has to stay.
// Entry "b" carries this host and the pid of this running process, so the pid alone would make it
// look alive; only its start value "1" tells it apart from the present process.
TEST_F(FileClientRegistry, KeepsEntriesOfOtherHostsAndDropsAReusedPid) {
    const QString self = QString::number(QCoreApplication::applicationPid());
    writeRegistry(QStringLiteral(R"([
        {"id": "a", "name": "remote", "flag": true, "host": "%1-elsewhere", "pid": 1, "start": "1",
         "registered": "2026-01-05T08:30:00.000Z"},
        {"id": "b", "name": "earlier program with our pid", "flag": true, "host": "%1", "pid": %2, "start": "1",
         "registered": "2026-01-05T08:31:00.000Z"}])")
                      .arg(QSysInfo::machineHostName(), self)
                      .toUtf8());
    const QList<ClientEntry> seen = ClientRegistry::open(*db_)->clients();
    ASSERT_EQ(namesIn(seen), "remote");
    EXPECT_EQ(seen[0].registeredAt, QDateTime(QDate(2026, 1, 5), QTime(8, 30), Qt::UTC));
}

// The text breaks off inside a JSON object. Registering must fail and name the file rather than
// treat it as empty, which would discard the entries of other programs.
TEST_F(FileClientRegistry, DamagedFileIsAnIoError) {
    writeRegistry("[{\"id\": ");
    auto registry = ClientRegistry::open(*db_);
    try {
        registry->registerClient(QStringLiteral("x"), true);
        FAIL() << "a damaged registry was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::Io);
        EXPECT_TRUE(e.message().contains(registryFileOf(*db_))) << e.message().toStdString();
    }
}

// The row is inserted over a connection that stays open, so its backend pid belongs to a live
// backend. Its start time lies a day back and does not match that backend, which is what must keep
// it out of the list.
TEST(PostgresClientRegistry, RowOfAnEarlierBackendWithTheSamePidIsNotListed) {
    test::ScratchDatabase scratch(Engine::Postgres);
    auto db = scratch.connect();
    ClientRegistry::install(*db);
    auto registry = ClientRegistry::open(*db);
    db->exec(QStringLiteral("INSERT INTO vtx_client_registry (backend_pid, backend_start, name, flag, host, "
                            "process_id, registered_at) VALUES (pg_backend_pid(), now() - interval '1 day', "
                            "'earlier', true, 'h', 1, now())"));
    EXPECT_TRUE(registry->clients().isEmpty());
}

// A site's terminals log in under roles of their own, without rights on the project's tables.
class RegistryOfRoles : public ::testing::Test {
protected:
    test::ScratchDatabase scratch_{Engine::Postgres};
    std::unique_ptr<Database> owner_ = scratch_.connect();
    test::PlainRole role_;
};

TEST_F(RegistryOfRoles, EveryRoleRegistersOnlyThroughTheRegistry) {
    ClientRegistry::install(*owner_);
    {
        auto terminalDb = scratch_.connectAs(role_.name());
        auto terminal = ClientRegistry::open(*terminalDb);
        auto server = ClientRegistry::open(*owner_);
        // Registering succeeds for a role that is refused direct access to the same table below,
        // so the registry's functions are the only way in that this test leaves open.
        terminal->registerClient(QStringLiteral("12/VTX[KivoVTX]"), true);
        server->registerClient(QStringLiteral("VtxAppServ/VTX[10.0.0.1]"), true);
        EXPECT_EQ(namesIn(terminal->clients()), "12/VTX[KivoVTX]; VtxAppServ/VTX[10.0.0.1]");

        // Writing the rows directly would let a role remove or fake the registrations of others.
        for (const char* sql : {"DELETE FROM vtx_client_registry",
                                "INSERT INTO vtx_client_registry VALUES (1, now(), 'x', true, 'h', 1, now())",
                                "SELECT * FROM vtx_messages"})
            EXPECT_THROW(terminalDb->exec(QString::fromLatin1(sql)), Error) << sql;
        terminal->unregisterClient();
        EXPECT_EQ(namesIn(server->clients()), "VtxAppServ/VTX[10.0.0.1]");
    }
}

TEST_F(RegistryOfRoles, RegistryIsMissingUntilInstalled) {
    try {
        ClientRegistry::open(*owner_);
        FAIL() << "opened a registry without its functions";
    } catch (const Error& e) {
        // The error has to carry the command that installs the registry, so that whoever reads the
        // message knows what to run.
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
        EXPECT_TRUE(e.message().contains(QStringLiteral("vtxdb init --if-missing")))
            << e.message().toStdString();
    }
    ClientRegistry::install(*owner_);
    EXPECT_NO_THROW(ClientRegistry::open(*owner_));
}

} // namespace
