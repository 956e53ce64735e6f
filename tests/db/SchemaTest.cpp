/*
 * Creates tables from the catalogue on each engine and checks that both store and return values
 * alike: defaults, NULL, exact money, automatic numbers and Czech text order. Each test starts by
 * creating the tables it needs, writes with plain SQL, a RowInserter or a Dataset, and reads back.
 * Where the engines hold a type differently, values go through the dialect's toStorage on the way
 * in and fromStorage on the way out, so the expectations can be the same for both.
 */
#include "vtx/db/Catalogue.h"
#include "vtx/db/Currency.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QSqlRecord>

using namespace vtx;
using namespace vtx::db;

namespace {

class Schema : public test::EngineTest {};

TEST_P(Schema, EveryLocalTableIsCreatedWithItsIndexes) {
    for (const TableDef& t : Catalogue::local().tables())
        createTable(db(), t);
    EXPECT_EQ(db().tableNames().size(), 49 + (db().engine() == Engine::Sqlite ? 1 : 0)); // + vtx_autoinc
    // Only indexes that the catalogue declares may be counted. SQLite keeps a NULL sql for those
    // it makes itself for a key or a unique constraint, and PostgreSQL's primary key indexes are
    // left out by their _pkey ending.
    const QString indexCount =
        db().engine() == Engine::Sqlite
            ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                             "AND sql IS NOT NULL")
            : QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = 'public' "
                             "AND indexname NOT LIKE '%_pkey'");
    int expected = 0;
    for (const TableDef& t : Catalogue::local().tables())
        expected += t.indexes.size();
    QSqlQuery q = db().exec(indexCount);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), expected);
}

TEST_P(Schema, InsertLeavesDefaultsAndKeepsNullApartFromFalseAndZero) {
    const TableDef& t = Catalogue::local().require(QStringLiteral("m_CisDrPnastr"));
    createTable(db(), t);
    // The insert names two columns and leaves the others to the table definition. JeExt then has
    // to come back as false, while Partner stays NULL and is not turned into an empty value.
    db().exec(QStringLiteral("INSERT INTO \"m_CisDrPnastr\" (\"Stav\", \"KodStav\") VALUES (?, ?)"),
              {QStringLiteral("Opravа"), QStringLiteral("OP")});
    QSqlQuery q = db().exec(QStringLiteral("SELECT \"JeExt\", \"Partner\" FROM \"m_CisDrPnastr\""));
    ASSERT_TRUE(q.next());
    // SQLite has no boolean type of its own, so the raw value is converted by the field's
    // definition before it is compared.
    const QVariant jeExt = db().dialect().fromStorage(*t.field(QStringLiteral("JeExt")), q.value(0));
    EXPECT_EQ(jeExt, QVariant(false));
    EXPECT_TRUE(q.value(1).isNull());
}

TEST_P(Schema, CurrencyStaysExact) {
    const TableDef& t = Catalogue::local().require(QStringLiteral("m_MatCis"));
    createTable(db(), t);
    const FieldDef& cena = *t.field(QStringLiteral("Cena"));
    // In binary floating point 0.1 + 0.2 gives 0.30000000000000004, so a double anywhere in the
    // sum could show in the comparison with 0.3.
    const Currency sum =
        *Currency::fromString(QStringLiteral("0.1")) + *Currency::fromString(QStringLiteral("0.2"));
    db().exec(
        QStringLiteral("INSERT INTO \"m_MatCis\" (\"KodMat\", \"NazevMat\", \"Cena\") VALUES ('A', 'a', ?)"),
        {db().dialect().toStorage(cena, QVariant::fromValue(sum))});
    QSqlQuery q = db().exec(QStringLiteral("SELECT \"Cena\", \"PocStavKc\" FROM \"m_MatCis\""));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(db().dialect().fromStorage(cena, q.value(0)).value<Currency>(),
              *Currency::fromString(QStringLiteral("0.3")));
    // PocStavKc was not named in the insert and reads as zero money.
    EXPECT_EQ(db().dialect().fromStorage(cena, q.value(1)).value<Currency>(), Currency());
}

// Every row of a stock document carries its header's number in the auto number CDokl.
TEST_P(Schema, AutoNumbersTakeRepeatedExplicitValuesAndNeverGoBack) {
    const TableDef& t = Catalogue::local().require(QStringLiteral("m_SklDokR"));
    createTable(db(), t);
    // The counter goes 1 for a, 41 for b, stays at 41 for the repeated c and for d with 7, and
    // reaches 42 for e. Deleting e does not give 42 back, so f below gets 43; a number worked out
    // from the highest one in the table would be 42 again.
    RowInserter insert(db(), t, {QStringLiteral("CDokl"), QStringLiteral("KodPol")});
    insert.insert({QVariant(), QStringLiteral("a")});
    insert.insert({41, QStringLiteral("b")});
    insert.insert({41, QStringLiteral("c")});
    insert.insert({7, QStringLiteral("d")}); // below the counter, which stays
    insert.insert({QVariant(), QStringLiteral("e")});
    db().exec(QStringLiteral("DELETE FROM \"m_SklDokR\" WHERE \"KodPol\" = 'e'")).finish();

    // A posted record is found again, with the number the engine gave it.
    Dataset rows(db(), t);
    rows.open();
    rows.append();
    rows.setValue(QStringLiteral("KodPol"), QStringLiteral("f"));
    rows.post();
    EXPECT_EQ(rows.value(QStringLiteral("KodPol")), QVariant(QStringLiteral("f")));
    EXPECT_EQ(rows.value(QStringLiteral("CDokl")).toLongLong(), 43);

    EXPECT_EQ(test::rowsText(test::tableRows(db(), t, {QStringLiteral("KodPol"), QStringLiteral("CDokl")})),
              "a|1\nb|41\nc|41\nd|7\nf|43");
    // The dialect reports the last number handed out, which here is also the highest stored.
    EXPECT_EQ(db().dialect().lastAutoInc(db(), t.name, QStringLiteral("CDokl")), 43);
}

TEST_P(Schema, TextKeysCompareCzechWithoutCase) {
    createTable(db(), Catalogue::local().require(QStringLiteral("m_CisSklad")));
    for (const char* name : {"Chata", "Hrad", "Čep", "Cena", "řeka", "Ryba"})
        db().exec(QStringLiteral("INSERT INTO \"m_CisSklad\" (\"Cislo\", \"Nazev\") VALUES (?, 'x')"),
                  {QString::fromUtf8(name)});
    QSqlQuery q = db().exec(QStringLiteral("SELECT \"Cislo\" FROM \"m_CisSklad\" ORDER BY \"Cislo\""));
    QStringList order;
    while (q.next())
        order << q.value(0).toString();
    // By character code the order would be Cena Chata Hrad Ryba Čep řeka. Czech order takes ch as
    // a letter after h and puts č after c and ř after r, with case ignored.
    EXPECT_EQ(order.join(QLatin1Char(' ')), QString::fromUtf8("Cena Čep Hrad Chata Ryba řeka"));
    // Equality has to follow the same rule as the sorting: ŘEKA finds the row stored as řeka.
    QSqlQuery eq = db().exec(QStringLiteral("SELECT count(*) FROM \"m_CisSklad\" WHERE \"Cislo\" = ?"),
                             {QString::fromUtf8("ŘEKA")});
    ASSERT_TRUE(eq.next());
    EXPECT_EQ(eq.value(0).toInt(), 1);
}

// Tests written with TEST_P run only through an instantiation such as this one.
VTX_INSTANTIATE_FOR_ENGINES(Schema);

} // namespace
