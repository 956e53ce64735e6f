// A dataset's rows read forward in one statement give what a walk by position gives, in the dataset's order
// and selection, on both engines; statements on the connection in the middle of the read leave it whole.

#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/RowReader.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QDateTime>

using namespace vtx;
using namespace vtx::db;

namespace {

// Each test fills the table with as many rows as it needs. byPosition and forward return the same
// shape, a list of rows holding the values of the chosen columns, so the two ways of reading can
// be compared with one EXPECT_EQ.
class ForwardReadTest : public test::EngineTest {
protected:
    const TableDef& materials() { return Catalogue::local().require(QStringLiteral("m_MatCis")); }

    void SetUp() override {
        test::EngineTest::SetUp();
        createTable(db(), materials());
    }

    // Codes run against the insertion order: with a count of 300 the first row gets M00300 and the
    // last M00001, so rows in insertion order cannot pass for rows sorted by KodMat. Names repeat
    // after 50 rows, which gives six rows to a name among 300 and so ties in byNazevMat. The
    // remainders mix NULL with values: JinyKodMat is an empty text in rows 0, 3, 6 and so on and
    // NULL in the others, while Cena is NULL in rows 0, 4, 8.
    void addMaterials(int count) {
        TransactionGuard transaction(db());
        for (int i = 0; i < count; ++i)
            insertRecord(
                db(), materials(),
                {{"KodMat", QStringLiteral("M%1").arg(count - i, 5, 10, QLatin1Char('0'))},
                 {"NazevMat", QStringLiteral("Šroub %1").arg(i % 50)},
                 {"JinyKodMat", i % 3 ? QVariant() : QVariant(QStringLiteral(""))},
                 {"Cena", i % 4 ? QVariant(i * 1.25) : QVariant()},
                 {"JeNeskl", i % 2 == 0},
                 {"PocStroj", i},
                 {"MinLimit", i / 8.0},
                 {"Termin", QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime(i % 24, 5, 7, 250))},
                 {"Popis", i % 5 ? QVariant(QStringLiteral("řádek \"%1\"; dál").arg(i)) : QVariant()}});
        transaction.commit();
    }

    // The order of the names here is the order of the result, and so fixes the number under which
    // a RowReader gives each column.
    static QList<int> columns(const Dataset& ds) {
        QList<int> found;
        for (const char* name : {"KodMat", "JinyKodMat", "NazevMat", "Cena", "JeNeskl", "PocStroj",
                                 "MinLimit", "Termin", "Popis"})
            found << ds.fieldIndex(QString::fromLatin1(name));
        return found;
    }

    static QList<QVariantList> byPosition(const Dataset& ds, const QList<int>& read) {
        QList<QVariantList> rows;
        for (int row = 0; row < ds.recordCount(); ++row) {
            QVariantList values;
            for (int column : read)
                values << ds.valueAt(row, column);
            rows << values;
        }
        return rows;
    }

    // RowReader::value counts within the column list given to readForward, not within the
    // dataset's fields, so width must be the length of that list. The reader is run to its end and
    // cannot be compared a second time.
    static QList<QVariantList> forward(RowReader& rows, qsizetype width) {
        QList<QVariantList> read;
        while (rows.next()) {
            QVariantList values;
            for (int c = 0; c < width; ++c)
                values << rows.value(c);
            read << values;
        }
        return read;
    }
};

TEST_P(ForwardReadTest, GivesTheRowsAndValuesOfAWalkByPosition) {
    addMaterials(300);
    // PocStroj holds the row's number from addMaterials, so the filter above 100 keeps rows 101 to
    // 299, which is 199 of 300. JeNeskl is true for even numbers and keeps 150.
    const struct {
        const char* index;
        const char* filter;
    } cases[] = {
        {"", ""}, {"byKodMat", ""}, {"byNazevMat", "[PocStroj] > 100"}, {"byKodMat", "[JeNeskl] = True"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + c.filter);
        Dataset ds(db(), materials());
        ds.setIndexName(QString::fromLatin1(c.index));
        ds.setFilter(QString::fromLatin1(c.filter));
        ds.setFiltered(true);
        ds.open();
        const QList<int> read = columns(ds);
        const std::unique_ptr<RowReader> rows = ds.readForward(read);
        ASSERT_TRUE(rows);
        EXPECT_EQ(forward(*rows, read.size()), byPosition(ds, read));
    }
}

TEST_P(ForwardReadTest, StatementsOnTheConnectionMidReadLeaveTheReadWhole) {
    addMaterials(3000);
    Dataset ds(db(), materials());
    ds.setIndexName(QStringLiteral("byKodMat"));
    ds.open();
    const QList<int> read = columns(ds);
    // Read before the reader opens and before the UPDATE below. It stays valid afterwards because
    // Jednotka is not among the columns compared.
    const QList<QVariantList> expected = byPosition(ds, read);
    const std::unique_ptr<RowReader> rows = ds.readForward(read);
    ASSERT_TRUE(rows);
    QList<QVariantList> got;
    for (int row = 0; rows->next(); ++row) {
        QVariantList values;
        for (int c = 0; c < read.size(); ++c)
            values << rows->value(c);
        got << values;
        // Row 10 is the eleventh, so 2989 of the 3000 rows are still to come when the other
        // statements run.
        if (row == 10) {
            // A write in a transaction of its own, and a read by position, while the rows stream.
            TransactionGuard transaction(db());
            db().exec(QStringLiteral("UPDATE \"m_MatCis\" SET \"Jednotka\" = 'ks'")).finish();
            transaction.commit();
            // Position 2000 lies far ahead of the stream; in KodMat order it holds M02001.
            EXPECT_EQ(ds.valueAt(2000, read[0]), expected[2000][0]);
        }
    }
    EXPECT_EQ(got, expected);
    // The connection is free again.
    EXPECT_NO_THROW(db().checkLink());
}

TEST_P(ForwardReadTest, NoneWhereTheRowsAreNotAllInTheTableAsShown) {
    addMaterials(5);
    Dataset ds(db(), materials());
    ds.addCalculatedField(QStringLiteral("Dvojnasobek"), QMetaType::Double);
    ds.open();
    const QList<int> read = columns(ds);
    EXPECT_FALSE(ds.readForward({ds.fieldIndex(QStringLiteral("Dvojnasobek"))}));
    // The same columns that give a reader at the end of the test give none while a record is being
    // edited; cancel() lifts that.
    ds.edit();
    EXPECT_FALSE(ds.readForward(read));
    ds.cancel();
    // The function stays set until the end of the test. Switching setFiltered off is enough to get
    // a reader again.
    ds.setRecordFilter([](const Dataset& row) { return row.value(QStringLiteral("JeNeskl")).toBool(); });
    ds.setFiltered(true);
    EXPECT_FALSE(ds.readForward(read));
    ds.setFiltered(false);
    EXPECT_TRUE(ds.readForward(read));

    // Built from field definitions alone, with no database behind it, so there is no table for a
    // statement to read.
    Dataset memory(materials().fields);
    memory.open();
    EXPECT_FALSE(memory.readForward({0}));
}

VTX_INSTANTIATE_FOR_ENGINES(ForwardReadTest);

} // namespace
