#pragma once

#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/CodeListDownload.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/SynchSteps.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QStringList>
#include <functional>

namespace vtx::test {

// The log list as lines of text: "name" while a step runs, "name (count)" when done, "name (error :message)"
// when failed; a row that stays adds its own "name (error :message)" under the step's line. Every running
// count is kept too. failAt(name, n) makes the n-th running count of that name
// raise once, as a copy that breaks off half-way, with an error of the given code.
class RecordedLog : public fieldclient::SynchLog {
public:
    QStringList lines;
    QList<int> counts; // every LogSynchOK count of the line named countsOf
    QString countsOf;
    QStringList replaced; // tables the steps announced

    void failAt(const QString& name, int count, ErrorCode code = ErrorCode::General) {
        failName_ = name;
        failCount_ = count;
        failCode_ = code;
    }

    void LogSynchKrok(const QString& name) override {
        lines << name;
        rowLines_ = 0;
    }
    void LogSynchOK(const QString& name, int count) override {
        if (name == countsOf)
            counts << count;
        if (name == failName_ && count == failCount_) {
            failName_.clear();
            throw Error(failCode_, QStringLiteral("spojení přerušeno"));
        }
        current() = QStringLiteral("%1 (%2)").arg(name).arg(count);
    }
    void LogSynchChyba(const QString& name, const QString& message) override {
        current() = QStringLiteral("%1 (error :%2)").arg(name, message);
    }
    void LogSynchChybaRadku(const QString& name, const QString& message) override {
        current();
        lines << QStringLiteral("%1 (error :%2)").arg(name, message);
        ++rowLines_;
    }

private:
    // The step's line: the last one but the lines of its rows that stayed.
    QString& current() {
        if (lines.size() <= rowLines_) {
            rowLines_ = 0;
            lines << QString();
        }
        return lines[lines.size() - 1 - rowLines_];
    }
    int rowLines_ = 0;
    QString failName_;
    int failCount_ = 0;
    ErrorCode failCode_ = ErrorCode::General;
};

// A central database of the test's engine with the central tables a test names, and a SQLite working copy
// with every local table.
class SynchTest : public EngineTest {
protected:
    ScratchDatabase workingCopy{db::Engine::Sqlite};
    std::unique_ptr<db::Database> local = workingCopy.connect();
    RecordedLog log;
    fieldclient::TPrihlaseni prihlaseni;

    void SetUp() override {
        EngineTest::SetUp();
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*local, t);
    }
    db::Database& central() { return db(); }

    // Runs a registered download step as the run does.
    void run(fieldclient::SynchKrok krok) {
        fieldclient::SynchSteps steps;
        fieldclient::addDownloadSteps(steps);
        fieldclient::SynchContext ctx{*local, central(),
                                      log,    prihlaseni,
                                      false,  [this](const QString& table) { log.replaced << table; }};
        (*steps.find(krok))(ctx);
        EXPECT_FALSE(local->inTransaction());
    }

    void createCentral(const QStringList& tables) {
        for (const QString& t : tables)
            db::createTable(central(), db::Catalogue::central().require(t));
    }
    void centralRow(const QString& table, const QVariantMap& values) {
        db::insertRecord(central(), db::Catalogue::central().require(table), values);
    }
    void localRow(const QString& table, const QVariantMap& values) {
        db::insertRecord(*local, db::Catalogue::local().require(table), values);
    }
    std::string localRows(const QString& table, const QStringList& fields) {
        return rowsText(tableRows(*local, db::Catalogue::local().require(table), fields));
    }
};

} // namespace vtx::test
