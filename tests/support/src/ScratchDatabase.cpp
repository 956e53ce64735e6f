/*
 * Makes a throw-away database or login role for a test and removes it again. For PostgreSQL the
 * cluster's address comes from the environment, and CREATE and DROP run through short-lived
 * connections to the postgres database; for SQLite the constructor only picks a name and a
 * temporary folder. EngineTest ties this to a test: SetUp creates the database and connects,
 * TearDown undoes both in reverse.
 */
#include "vtx/testsupport/ScratchDatabase.h"

#include "vtx/platform/Error.h"

#include <QUuid>

namespace vtx::test {

std::optional<PgCluster> PgCluster::fromEnvironment() {
    const QString port = qEnvironmentVariable("VTX_TEST_PGPORT");
    if (port.isEmpty())
        return std::nullopt;
    return PgCluster{qEnvironmentVariable("VTX_TEST_PGHOST", QStringLiteral("127.0.0.1")), port.toInt(),
                     qEnvironmentVariable("VTX_TEST_PGUSER")};
}

ScratchDatabase::ScratchDatabase(db::Engine engine) : engine_(engine) {
    name_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (engine == db::Engine::Postgres) {
        cluster_ = PgCluster::fromEnvironment();
        if (!cluster_)
            throw Error(ErrorCode::ConnectionFailed,
                        QStringLiteral("no test PostgreSQL cluster: run the tests through ./test.sh"));
        auto admin = db::Database::openPostgres(cluster_->host, cluster_->port, QStringLiteral("postgres"),
                                                cluster_->credentials());
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(db::SqlDialect::quote(name_))).finish();
    }
}

ScratchDatabase::~ScratchDatabase() {
    if (engine_ == db::Engine::Postgres && cluster_) {
        try {
            auto admin = db::Database::openPostgres(cluster_->host, cluster_->port,
                                                    QStringLiteral("postgres"), cluster_->credentials());
            // FORCE ends connections still open to the database, which would otherwise make the
            // drop fail.
            admin
                ->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                           .arg(db::SqlDialect::quote(name_)))
                .finish();
        } catch (const Error&) {
            // a leftover database dies with the throw-away cluster
        }
    }
}

db::ConnectionSettings ScratchDatabase::settings() const {
    if (engine_ == db::Engine::Sqlite)
        return {0, QStringLiteral("local server"), name_, 16000};
    return {0, QStringLiteral("test@") + cluster_->host, name_, cluster_->port};
}

std::unique_ptr<db::Database> ScratchDatabase::connect() const {
    const db::Credentials credentials = cluster_ ? cluster_->credentials() : db::Credentials{};
    return db::Database::open(settings(), credentials, dir_.path());
}

// For PostgreSQL only: with SQLite cluster_ is never filled, and this call needs it.
std::unique_ptr<db::Database> ScratchDatabase::connectAs(const QString& role) const {
    return db::Database::openPostgres(cluster_->host, cluster_->port, name_, {role, {}});
}

namespace {

std::unique_ptr<db::Database> clusterAdmin(const PgCluster& cluster) {
    return db::Database::openPostgres(cluster.host, cluster.port, QStringLiteral("postgres"),
                                      cluster.credentials());
}

} // namespace

PlainRole::PlainRole() {
    const std::optional<PgCluster> cluster = PgCluster::fromEnvironment();
    if (!cluster)
        throw Error(ErrorCode::ConnectionFailed,
                    QStringLiteral("no test PostgreSQL cluster: run the tests through ./test.sh"));
    cluster_ = *cluster;
    name_ = QStringLiteral("r_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    // The temporary connection lives to the end of the full statement, so finish() runs before it
    // closes.
    clusterAdmin(cluster_)
        ->exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(db::SqlDialect::quote(name_)))
        .finish();
}

PlainRole::~PlainRole() {
    try {
        // PostgreSQL refuses to drop a role that still owns objects or holds privileges. Such an
        // Error is caught here because a destructor must not throw.
        clusterAdmin(cluster_)
            ->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(db::SqlDialect::quote(name_)))
            .finish();
    } catch (const Error&) {
        // a leftover role dies with the throw-away cluster
    }
}

void EngineTest::SetUp() {
    try {
        scratch_ = std::make_unique<ScratchDatabase>(GetParam());
        db_ = scratch_->connect();
    } catch (const Error& e) {
        // A fatal failure in SetUp skips the test body; TearDown still runs, and resetting empty
        // pointers does nothing.
        GTEST_FAIL() << e.fullMessage().toStdString();
    }
}

void EngineTest::TearDown() {
    // The connection has to go before the database and the folder it works on.
    db_.reset();
    scratch_.reset();
}

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info) {
    return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
}

} // namespace vtx::test
