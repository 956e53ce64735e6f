/*
 * Copies a table holding one column of each kind from SQLite to PostgreSQL and compares both sides
 * as text. SetUp creates the table in both databases and fills the source alone, so what the
 * target holds comes from copyTable or from a later insert by the test. The failure test breaks
 * the copy twice, once from the progress callback and once by a constraint on the server, and
 * expects an empty target each time. A last copy over the same connection then has to succeed.
 */
#include "vtx/db/CopyByName.h"
#include "vtx/db/Currency.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QSqlQuery>

using namespace vtx;
using namespace vtx::db;

namespace {

FieldDef field(const char* name, FieldType type, int size = 0, bool required = false) {
    FieldDef f;
    f.name = QLatin1String(name);
    f.type = type;
    f.size = size;
    f.required = required;
    return f;
}

// The order of the fields matters: SetUp gives its values by position, and rows() relies on Kod
// being the second field.
TableDef everyKind() {
    TableDef t;
    t.name = QStringLiteral("Vse");
    t.fields = {field("Cislo", FieldType::AutoInc), field("Kod", FieldType::ShortString, 8, true),
                field("Text", FieldType::Memo),     field("Ano", FieldType::Boolean),
                field("Pocet", FieldType::Int32),   field("Cena", FieldType::Currency),
                field("Mira", FieldType::Double),   field("Den", FieldType::Date),
                field("Kdy", FieldType::DateTime),  field("Data", FieldType::Blob)};
    return t;
}

// Rows from the working copy (SQLite) into the central database stream in with COPY.
class PostgresBulkCopy : public ::testing::Test {
protected:
    void SetUp() override {
        createTable(*source_, table_);
        createTable(*target_, table_);
        RowInserter insert(*source_, table_, fieldNames());
        // The text carries a tab, line breaks and backslashes, which have a meaning of their own
        // in COPY's text format and must be escaped there. The bytes begin with a zero, so their
        // length of 4 is given; without it the array would end up empty.
        insert.insert({7, QStringLiteral("A"), QString::fromUtf8("tab\there\nnew line \\ back\\slash \r č"),
                       true, -5, QVariant::fromValue(Currency::fromScaled(123456)), 0.1, QDate(2026, 3, 1),
                       QDateTime(QDate(2026, 3, 1), QTime(7, 30, 15, 250)), QByteArray("\x00\x01\\\t", 4)});
        // With no number given, this row takes the one after 7, which is 8.
        insert.insert({QVariant(), QStringLiteral("B"), QVariant(), false, QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant(), QVariant()});
        // Zeros, an empty text and empty bytes stand beside NULLs here. The explicit 3 is below
        // the counter and does not lower it.
        insert.insert({3, QStringLiteral("C"), QString(), QVariant(), 0, QVariant::fromValue(Currency()),
                       -1e300, QVariant(), QVariant(), QByteArray()});
        insert.finish();
    }
    QStringList fieldNames() const {
        QStringList names;
        for (const FieldDef& f : table_.fields)
            names << f.name;
        return names;
    }
    // Putting Kod first makes the comparison independent of the order in which either engine
    // returns its rows.
    std::string rows(const Database& db) {
        QStringList fields = fieldNames();
        fields.move(1, 0); // by Kod
        return test::rowsText(test::tableRows(db, table_, fields));
    }
    CopyReport copy(const TableCopyOptions& options = {}) {
        return copyTable(*source_, table_.name, table_, *target_, table_.name, table_, options);
    }

    TableDef table_ = everyKind();
    // The scratch databases are declared before the connections, so that the connections close
    // first on destruction.
    test::ScratchDatabase local_{Engine::Sqlite};
    test::ScratchDatabase central_{Engine::Postgres};
    std::unique_ptr<Database> source_ = local_.connect();
    std::unique_ptr<Database> target_ = central_.connect();
};

TEST_F(PostgresBulkCopy, EveryKindOfValueArrivesAsItWasAndNumbersFollow) {
    EXPECT_EQ(copy().rows, 3);
    EXPECT_EQ(rows(*target_), rows(*source_));
    insertRecord(*target_, table_, {{QStringLiteral("Kod"), QStringLiteral("D")}});
    QSqlQuery q = target_->exec(QStringLiteral("SELECT \"Cislo\" FROM \"Vse\" WHERE \"Kod\" = 'D'"));
    ASSERT_TRUE(q.next());
    // The copied numbers are 7, 8 and 3, so the next free one is 9. A target counter left at its
    // start would have given 1.
    EXPECT_EQ(q.value(0).toLongLong(), 9) << "the counter moved past the copied numbers";
}

TEST_F(PostgresBulkCopy, FailureMidwayWritesNothingAndLeavesTheConnectionUsable) {
    TableCopyOptions stopped;
    stopped.progress = [](qint64 done, qint64) {
        // Thrown with two of the three rows done, so there is something to undo. The exception
        // passes out through copyTable.
        if (done == 2)
            throw Error(ErrorCode::General, QStringLiteral("stopped"));
    };
    EXPECT_THROW(copy(stopped), Error);
    EXPECT_FALSE(target_->inTransaction());
    EXPECT_EQ(test::tableRows(*target_, table_, {QStringLiteral("Kod")}).size(), 0);

    // A row that the server refuses.
    target_->exec(QStringLiteral("ALTER TABLE \"Vse\" ADD CHECK (\"Pocet\" <> 0)")).finish();
    EXPECT_THROW(copy(), Error);
    EXPECT_EQ(test::tableRows(*target_, table_, {QStringLiteral("Kod")}).size(), 0);
    // The constraint was added without a name, and PostgreSQL built this one from the table and
    // the column.
    target_->exec(QStringLiteral("ALTER TABLE \"Vse\" DROP CONSTRAINT \"Vse_Pocet_check\"")).finish();
    EXPECT_EQ(copy().rows, 3) << "the connection works after a failure";
}

} // namespace
