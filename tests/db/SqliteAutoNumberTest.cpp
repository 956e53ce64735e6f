#include "vtx/db/Catalogue.h"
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
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // Rows written by plain SQL, as another program writes them.
    void insertBySql(const char* kodPol, const QVariant& number = {}) {
        db_->exec(QStringLiteral("INSERT INTO \"m_SklDokR\" (\"KodPol\", \"CDokl\") VALUES (?, ?)"),
                  {QLatin1String(kodPol), number})
            .finish();
    }
    qint64 numberOf(const char* kodPol) {
        QSqlQuery q = db_->exec(QStringLiteral("SELECT \"CDokl\" FROM \"m_SklDokR\" WHERE \"KodPol\" = ?"),
                                {QLatin1String(kodPol)});
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    test::ScratchDatabase scratch_{Engine::Sqlite};
    std::unique_ptr<Database> db_ = scratch_.connect();
};

TEST_F(SqliteAutoNumber, LayerRowsCostNoSecondWriteAndOtherWritersStillCount) {
    constexpr int kRows = 500;
    const qint64 changesBefore = scalar(QStringLiteral("SELECT total_changes()"));
    {
        TransactionGuard tx(*db_);
        RowInserter insert(*db_, table(), {QStringLiteral("CDokl"), QStringLiteral("KodPol")});
        for (int i = 1; i <= kRows; ++i)
            insert.insert({i, QStringLiteral("E%1").arg(i)});
        for (int i = 1; i <= kRows; ++i)
            insert.insert({QVariant(), QStringLiteral("N%1").arg(i)});
        insert.finish();
        tx.commit();
    }
    // Each row once, and the counter a few times (a per-row trigger doubled or tripled the count).
    EXPECT_LE(scalar(QStringLiteral("SELECT total_changes()")) - changesBefore, 2 * kRows + 40);
    EXPECT_EQ(numberOf("N1"), kRows + 1);
    EXPECT_EQ(numberOf("N500"), 2 * kRows);
    EXPECT_EQ(db_->dialect().lastAutoInc(*db_, table().name, QStringLiteral("CDokl")), 2 * kRows)
        << "the counter ends at the last number, so the next one leaves no gap";

    insertBySql("sql");
    EXPECT_EQ(numberOf("sql"), 1001);
    insertBySql("explicit", 5000);
    insertBySql("after explicit");
    EXPECT_EQ(numberOf("after explicit"), 5001);
    insertRecord(*db_, table(), {{QStringLiteral("KodPol"), QStringLiteral("layer")}});
    EXPECT_EQ(numberOf("layer"), 5002);
    insertBySql("repeated", 7);
    EXPECT_EQ(numberOf("repeated"), 7);
    insertBySql("last");
    EXPECT_EQ(numberOf("last"), 5003);
}

// Tables created before the trigger ran only where needed keep theirs: it numbers right, and the structure
// check sees the auto number in it.
TEST_F(SqliteAutoNumber, FormerTriggerStillNumbersAndMatchesTheCatalogue) {
    db_->exec(QStringLiteral("DROP TRIGGER \"m_SklDokR_vtx_autoinc\"")).finish();
    db_
        ->exec(QStringLiteral(
            "CREATE TRIGGER \"m_SklDokR_vtx_autoinc\" AFTER INSERT ON \"m_SklDokR\" BEGIN "
            "INSERT INTO vtx_autoinc (name, seq) VALUES ('m_SklDokR', coalesce(NEW.\"CDokl\", 1)) "
            "ON CONFLICT (name) DO UPDATE SET seq = max(seq, coalesce(NEW.\"CDokl\", seq + 1)); "
            "UPDATE \"m_SklDokR\" SET \"CDokl\" = (SELECT seq FROM vtx_autoinc WHERE name = 'm_SklDokR') "
            "WHERE NEW.\"CDokl\" IS NULL AND rowid = NEW.rowid; END"))
        .finish();
    EXPECT_TRUE(compareStructure(*db_, table()).isEmpty());

    insertRecord(*db_, table(), {{QStringLiteral("KodPol"), QStringLiteral("a")}});
    insertBySql("b");
    insertRecord(*db_, table(),
                 {{QStringLiteral("KodPol"), QStringLiteral("c")}, {QStringLiteral("CDokl"), 9}});
    insertBySql("d");
    EXPECT_EQ(
        test::rowsText(test::tableRows(*db_, table(), {QStringLiteral("KodPol"), QStringLiteral("CDokl")})),
        "a|1\nb|2\nc|9\nd|10");
}

} // namespace
