/*
 * Sets up surroundings for database tests: a temporary folder with SQLite files, a PGHOST
 * override, and a fixture with two databases on the PostgreSQL cluster taken from the environment.
 * The first two are bound to a scope: the folder goes away with its QTemporaryDir, and PGHOST
 * returns to its earlier state in the destructor.
 */
#pragma once

#include "vtx/db/Database.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace vtx::test {

// A data folder holding embedded databases "<name>.db" and any other files a test adds.
class DataFolder {
public:
    // Names come without a suffix: "a" becomes a.db. SQLite writes a file's content only with the
    // first change, so the table makes each one a real database.
    explicit DataFolder(std::initializer_list<const char*> databases) {
        for (const char* name : databases)
            db::Database::openSqliteFile(path(QString::fromUtf8(name) + QStringLiteral(".db")))
                ->exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    }
    QString path(const QString& file = {}) const {
        return file.isEmpty() ? dir_.path() : dir_.filePath(file);
    }
    void addFile(const QString& name, const QByteArray& content) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private:
    QTemporaryDir dir_;
};

// Points the local PostgreSQL socket ("named pipe") at a folder for as long as it lives.
class ScopedSocketFolder {
public:
    // The initialisers save the old state before the body overwrites it. had_ is needed because
    // qgetenv returns an empty array for both an unset and an empty variable.
    explicit ScopedSocketFolder(const QString& folder)
        : had_(qEnvironmentVariableIsSet("PGHOST")), old_(qgetenv("PGHOST")) {
        qputenv("PGHOST", folder.toLocal8Bit());
    }
    ~ScopedSocketFolder() {
        if (had_)
            qputenv("PGHOST", old_);
        else
            qunsetenv("PGHOST");
    }
    ScopedSocketFolder(const ScopedSocketFolder&) = delete;
    ScopedSocketFolder& operator=(const ScopedSocketFolder&) = delete;

private:
    bool had_;
    QByteArray old_;
};

// The test cluster with two fresh databases on it.
class DetectClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        cluster_ = PgCluster::fromEnvironment();
        // A failure here keeps the test body from running, so cluster() never dereferences an
        // empty optional.
        ASSERT_TRUE(cluster_) << "no test PostgreSQL cluster: run the tests through ./test.sh";
        first_ = std::make_unique<ScratchDatabase>(db::Engine::Postgres);
        second_ = std::make_unique<ScratchDatabase>(db::Engine::Postgres);
    }
    const PgCluster& cluster() const { return *cluster_; }
    QString socketFolder() const { return qEnvironmentVariable("VTX_TEST_PGSOCKET"); }
    const ScratchDatabase& first() const { return *first_; }
    const ScratchDatabase& second() const { return *second_; }

private:
    std::optional<PgCluster> cluster_;
    std::unique_ptr<ScratchDatabase> first_;
    std::unique_ptr<ScratchDatabase> second_;
};

} // namespace vtx::test
