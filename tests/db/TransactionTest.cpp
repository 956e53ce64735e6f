/*
 * Checks who may begin and end a transaction, and which error code callers get when a statement, a
 * link or an opening fails. The Transactions tests are instantiated per engine; the others create
 * the connection they need themselves, because they concern one engine or the opening itself.
 * Where the kind of error matters, the test catches Error and compares its code, since callers act
 * on the code and not just on the failure.
 */
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QDir>
#include <QFile>

using namespace vtx;
using namespace vtx::db;

namespace {

int rowCount(Database& db, const QString& table) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT count(*) FROM %1").arg(SqlDialect::quote(table)));
    // The result is not checked, since a count without grouping always gives one row, even for an
    // empty table.
    q.next();
    return q.value(0).toInt();
}

class Transactions : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        createTable(db(), Catalogue::local().require(QStringLiteral("m_TypHlas")));
        createTable(db(), Catalogue::central().require(QStringLiteral("TypHlas")));
    }
    // The row is described by the m_TypHlas definition whichever table is named, so the target
    // must have the same Typ field.
    void add(Database& target, const QString& table, const char* typ) {
        insertRecord(target, Catalogue::local().require(QStringLiteral("m_TypHlas")),
                     {{QStringLiteral("Typ"), typ}}, table);
    }
};

// The inner braces matter: the guard does its work in its destructor, so each block has to end
// before the result is checked. After a commit the destructor must leave the row alone, hence the
// count of 1.
TEST_P(Transactions, GuardRollsBackUnlessCommitted) {
    {
        TransactionGuard guard(db());
        add(db(), QStringLiteral("m_TypHlas"), "A");
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rowCount(db(), QStringLiteral("m_TypHlas")), 0);
    {
        TransactionGuard guard(db());
        add(db(), QStringLiteral("m_TypHlas"), "A");
        guard.commit();
    }
    EXPECT_EQ(rowCount(db(), QStringLiteral("m_TypHlas")), 1);
}

TEST_P(Transactions, WhoeverBeginsMustEnd) {
    db().startTransaction();
    // Transactions do not nest on one connection. The refused second start leaves the first one
    // open, as the commit after it still succeeds.
    EXPECT_THROW(db().startTransaction(), Error);
    db().commit();
    try {
        db().commit();
        FAIL() << "commit without a transaction";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidState);
    }
}

// A refused statement on a live link is no lost link, which would send the field client into its recovery.
TEST_P(Transactions, RefusedStatementIsSqlNotLinkLost) {
    // The missing table makes the server or library refuse the statement while the connection
    // itself stays usable.
    try {
        db().exec(QStringLiteral("SELECT * FROM \"NoSuchTable\"")).finish();
        FAIL() << "a missing table was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::Sql) << e.message().toStdString();
    }
}

// The local working copy and a one-machine central database live in one file by default; each program
// keeps its own logical transaction on each, riding on one physical transaction.
TEST(SharedSqliteFile, LogicalTransactionsCommitWithTheLastAndRollBackTogether) {
    test::ScratchDatabase scratch(Engine::Sqlite);
    // Both connections come from one scratch database and so share its file.
    auto local = scratch.connect();
    auto central = scratch.connect();
    createTable(*local, Catalogue::local().require(QStringLiteral("m_TypHlas")));
    const TableDef& def = Catalogue::local().require(QStringLiteral("m_TypHlas"));

    local->startTransaction();
    central->startTransaction();
    // Two independent SQLite connections could not both write inside open transactions, as the
    // second would find the file locked. Both inserts succeed because the connections share one
    // physical transaction.
    insertRecord(*central, def, {{QStringLiteral("Typ"), "C"}});
    insertRecord(*local, def, {{QStringLiteral("Typ"), "L"}});
    // Ends only central's logical transaction; the physical one stays open until local, the last,
    // commits too.
    central->commit();
    local->commit();
    EXPECT_EQ(rowCount(*local, QStringLiteral("m_TypHlas")), 2);

    local->startTransaction();
    central->startTransaction();
    insertRecord(*central, def, {{QStringLiteral("Typ"), "X"}});
    // Rolling back either side undoes the shared physical transaction, and with it the X that
    // central wrote. The count therefore stays at the 2 rows committed before.
    local->rollback();
    EXPECT_THROW(central->commit(), Error); // its work went with the rollback; saying so beats a silent loss
    EXPECT_EQ(rowCount(*local, QStringLiteral("m_TypHlas")), 2);
}

TEST(LostLink, PostgresBackendTerminatedIsLinkLost) {
    test::ScratchDatabase scratch(Engine::Postgres);
    auto victim = scratch.connect();
    auto killer = scratch.connect();
    // The process number must be asked for while the link still works; the second connection then
    // ends that server process.
    QSqlQuery pid = victim->exec(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.next());
    killer->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0)}).finish();
    try {
        victim->checkLink();
        FAIL() << "a terminated backend still answered";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::LinkLost) << e.message().toStdString();
    }
}

TEST(LostLink, SqliteFileGoneIsLinkLost) {
    test::ScratchDatabase scratch(Engine::Sqlite);
    auto db = scratch.connect();
    // Passes while the file is there, so the failure below can be put down to its removal.
    db->checkLink();
    ASSERT_TRUE(QFile::remove(db->filePath()));
    try {
        db->checkLink();
        FAIL() << "a removed file still counted as linked";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::LinkLost);
    }
}

TEST(OpenErrors, EachNamesWhatWasWrong) {
    QTemporaryDir dir;
    QFile corrupt(dir.filePath(QStringLiteral("Broken.db")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // 4096 bytes of x lack the header of a SQLite file, so the file exists but cannot be used as a
    // database.
    corrupt.write(QByteArray(4096, 'x'));
    corrupt.close();
    // Each case pairs settings with a part of the message expected for them. The local server name
    // leads to a file named after the alias in the given folder, in upper case too; other names
    // lead to PostgreSQL. Port 70000 lies above the highest possible 65535 and is refused as a
    // value, while port 1 is valid and fails on connecting.
    const struct {
        ConnectionSettings settings;
        const char* expected;
    } cases[] = {
        {{0, QStringLiteral("local server"), QStringLiteral("Broken"), 16000}, "is not a usable database"},
        {{0, QStringLiteral("db@127.0.0.1"), QStringLiteral("x"), 70000},
         "port 70000 of server db@127.0.0.1 is out of range"},
        {{0, QStringLiteral("127.0.0.1"), QStringLiteral("x"), 1},
         "cannot connect to PostgreSQL x on 127.0.0.1:1"},
        {{0, QString(), QString(), 16000}, "no database alias is set"},
        {{0, QStringLiteral("LOCAL SERVER"), QStringLiteral("Missing"), 16000}, "Missing.db does not exist"},
    };
    for (const auto& c : cases) {
        try {
            // Refuse turns a missing file into an error, which the last case relies on.
            Database::open(c.settings, {}, dir.path(), Database::MissingFile::Refuse);
            ADD_FAILURE() << "opened " << c.settings.alias.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::ConnectionFailed);
            EXPECT_NE(e.message().indexOf(QString::fromUtf8(c.expected)), -1) << e.message().toStdString();
        }
    }
}

// Neither engine opens anything, nor makes a folder, for an alias that would be a path.
TEST(OpenErrors, AliasThatIsNotAPlainNameIsRefused) {
    QTemporaryDir dir;
    // The folder is deliberately not created, so that anything made on the way to a refusal shows
    // up in the temporary folder.
    const QString dataFolder = dir.filePath(QStringLiteral("data/databases"));
    const QString servers[] = {QStringLiteral("local server"), QStringLiteral("127.0.0.1")};
    // Covers a step upwards, a subfolder, the parent alone, a dot hidden by spaces and an absolute
    // path. The message quotes the alias trimmed, so " . " appears as a single dot.
    const QString aliases[] = {QStringLiteral("../outside"), QStringLiteral("sub/inner"),
                               QStringLiteral(".."), QStringLiteral(" . "),
                               dir.filePath(QStringLiteral("absolute"))};
    for (const QString& server : servers)
        for (const QString& alias : aliases) {
            try {
                Database::open({0, server, alias, 16000}, {}, dataFolder);
                ADD_FAILURE() << "opened " << alias.toStdString() << " on " << server.toStdString();
            } catch (const Error& e) {
                EXPECT_EQ(e.code(), ErrorCode::ConnectionFailed);
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("the database alias \"%1\" is not a plain name").arg(alias.trimmed())))
                    << e.message().toStdString();
            }
        }
    // Looks at the parent of the data folder, so it would also notice a data folder created before
    // the alias was refused.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Two dots within a name do not make it a path. This alias is accepted and becomes the file
    // a..b.db in the data folder.
    const auto plain =
        Database::open({0, QStringLiteral("local server"), QStringLiteral("a..b"), 16000}, {}, dataFolder);
    EXPECT_EQ(plain->filePath(), QDir(dataFolder).filePath(QStringLiteral("a..b.db")));
}

VTX_INSTANTIATE_FOR_ENGINES(Transactions);

} // namespace
