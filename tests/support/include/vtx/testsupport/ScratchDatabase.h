#pragma once

#include "vtx/db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vtx::test {

// The throw-away PostgreSQL cluster that test.sh starts (VTX_TEST_PGHOST, VTX_TEST_PGPORT, VTX_TEST_PGUSER).
struct PgCluster {
    QString host;
    int port = 0;
    QString user;
    static std::optional<PgCluster> fromEnvironment();
    db::Credentials credentials() const { return {user, {}}; }
};

// A fresh, empty database of one engine for one test, removed afterwards.
class ScratchDatabase {
public:
    explicit ScratchDatabase(db::Engine engine);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    // A new logical connection to the same database (on SQLite it shares the file's connection).
    std::unique_ptr<db::Database> connect() const;
    // A PostgreSQL connection as another role of the cluster.
    std::unique_ptr<db::Database> connectAs(const QString& role) const;
    // A second, independent engine connection (PostgreSQL only; SQLite shares per file by design).
    db::Engine engine() const { return engine_; }
    QString name() const { return name_; }
    QString folder() const { return dir_.path(); }
    // The connection settings set that reaches this database.
    db::ConnectionSettings settings() const;

private:
    db::Engine engine_;
    QTemporaryDir dir_;
    QString name_;
    std::optional<PgCluster> cluster_;
};

// A login role of the test cluster without any privilege, as a site gives its terminals; dropped afterwards
// (close its connections first).
class PlainRole {
public:
    PlainRole();
    ~PlainRole();
    PlainRole(const PlainRole&) = delete;
    PlainRole& operator=(const PlainRole&) = delete;
    QString name() const { return name_; }

private:
    PgCluster cluster_;
    QString name_;
};

// Base for tests that run on both engines: db() is a fresh database of GetParam()'s engine.
class EngineTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Database& db() { return *db_; }
    ScratchDatabase& scratch() { return *scratch_; }

private:
    std::unique_ptr<ScratchDatabase> scratch_;
    std::unique_ptr<db::Database> db_;
};

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

} // namespace vtx::test

#define VTX_INSTANTIATE_FOR_ENGINES(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                 \
                             ::testing::Values(vtx::db::Engine::Sqlite, vtx::db::Engine::Postgres),          \
                             vtx::test::engineName)
