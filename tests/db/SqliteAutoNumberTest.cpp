/*
 * Checks how SQLite numbers the CDokl field of m_SklDokR when rows arrive by three routes: the
 * database layer's own inserts, plain SQL and a table copy. Each test starts from a scratch
 * database with a freshly created table, writes rows in a chosen order and looks the numbers up
 * again by KodPol. The expected numbers build on one another, so moving, adding or removing an
 * insert changes the expectations after it.
 */
#include "vtx/db/Catalogue.h"
#include "vtx/db/CopyByName.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QSqlQuery>

using namespace vtx;
using namespace vtx::db;

namespace {

class SqliteAutoNumber : public ::testing::Test {
protected:
    void SetUp() override { createTable(*db_, table()); }
    static const TableDef& table() { return Catalogue::local().require(QStringLiteral("m_SklDokR")); }
    qint64 scalar(const QString& sql) {
        QSqlQuery q = db_->exec(sql);
        // A missing row gives -1, while a NULL number reads as 0, so the two failures can be told
        // apart.
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // Rows written by plain SQL, as another program writes them.
    void insertBySql(const char* kodPol, const QVariant& number = {}) {
        // The default QVariant is invalid and is bound as NULL, which leaves the numbering to the
        // database.
        db_->exec(QStringLiteral("INSERT INTO \"m_SklDokR\" (\"KodPol\", \"CDokl\") VALUES (?, ?)"),
                  {QLatin1String(kodPol), number})
            .finish();
    }
    qint64 numberOf(const char* kodPol) {
        QSqlQuery q = db_->exec(QStringLiteral("SELECT \"CDokl\" FROM \"m_SklDokR\" WHERE \"KodPol\" = ?"),
                                {QLatin1String(kodPol)});
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // Must stay declared before db_: members are initialized in this order and destroyed in
    // reverse, so the connection goes before its database.
    test::ScratchDatabase scratch_{Engine::Sqlite};
    std::unique_ptr<Database> db_ = scratch_.connect();
};

TEST_F(SqliteAutoNumber, LayerRowsAreWrittenOnceAndOtherWritersStillCount) {
    // SQLite fires the trigger once for each updated row, so the rows in updates count the updates
    // of the table.
    db_->exec(QStringLiteral("CREATE TEMP TABLE updates (n INTEGER)")).finish();
    db_->exec(QStringLiteral("CREATE TEMP TRIGGER count_updates AFTER UPDATE ON main.\"m_SklDokR\" BEGIN "
                             "INSERT INTO updates VALUES (1); END"))
        .finish();
    constexpr int kRows = 300;
    {
        TransactionGuard tx(*db_);
        RowInserter insert(*db_, table(), {QStringLiteral("CDokl"), QStringLiteral("KodPol")});
        // Explicit numbers 1 to 300 come first, so the 300 rows without a number must go on from
        // there: N1 gets 301 and N300 gets 600.
        for (int i = 1; i <= kRows; ++i)
            insert.insert({i, QStringLiteral("E%1").arg(i)});
        for (int i = 1; i <= kRows; ++i)
            insert.insert({QVariant(), QStringLiteral("N%1").arg(i)});
        insert.finish();
        tx.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM updates")), 0)
        << "no row numbered after its insert";
    EXPECT_EQ(numberOf("N1"), kRows + 1);
    EXPECT_EQ(numberOf("N300"), 2 * kRows);
    EXPECT_EQ(db_->dialect().lastAutoInc(*db_, table().name, QStringLiteral("CDokl")), 2 * kRows);

    // Plain SQL, as another program writes, and the layer again, in turns.
    insertBySql("sql");
    EXPECT_EQ(numberOf("sql"), 2 * kRows + 1);
    // An explicit number above the counter lifts it: after 5000 the next free number is 5001, not
    // 602.
    insertBySql("explicit", 5000);
    insertBySql("after explicit");
    EXPECT_EQ(numberOf("after explicit"), 5001);
    insertRecord(*db_, table(), {{QStringLiteral("KodPol"), QStringLiteral("layer")}});
    EXPECT_EQ(numberOf("layer"), 5002);
    // The number 7 already belongs to row E7. The repeat is stored as given and does not pull the
    // counter back, so the next row gets 5003.
    insertBySql("repeated", 7);
    EXPECT_EQ(numberOf("repeated"), 7);
    insertBySql("last");
    EXPECT_EQ(numberOf("last"), 5003);
}

// A bulk copy runs without the trigger; the counter still ends past every number, and the trigger works again
// for other writers afterwards.
TEST_F(SqliteAutoNumber, CopiedRowsAreNumberedAndTheCounterFollows) {
    test::ScratchDatabase central(Engine::Sqlite);
    const std::unique_ptr<Database> source = central.connect();
    createTable(*source, table());
    // Even rows bring their own number and odd ones are numbered by the source: 40, 41, 42, 43.
    for (int i = 0; i < 4; ++i)
        source
            ->exec(QStringLiteral("INSERT INTO \"m_SklDokR\" (\"KodPol\", \"CDokl\") VALUES (?, ?)"),
                   {QStringLiteral("c%1").arg(i), i % 2 == 0 ? QVariant(40 + i) : QVariant()})
            .finish();
    // Clears c3's 43, so that the copy meets a row without a number and has to issue 43 itself,
    // one past c2.
    source->exec(QStringLiteral("UPDATE \"m_SklDokR\" SET \"CDokl\" = NULL WHERE \"KodPol\" = 'c3'"))
        .finish();
    // The target's counter stands at 3 before the copy, far below the copied numbers, so 44
    // afterwards shows that the copy moved it.
    insertBySql("existing", 3);

    copyTable(*source, table().name, table(), *db_, table().name, table());

    EXPECT_EQ(
        test::rowsText(test::tableRows(*db_, table(), {QStringLiteral("KodPol"), QStringLiteral("CDokl")})),
        "c0|40\nc1|41\nc2|42\nc3|43\nexisting|3");
    insertBySql("after copy");
    EXPECT_EQ(numberOf("after copy"), 44) << "the trigger numbers plain SQL rows again";
}

} // namespace
