#include "vtx/db/Database.h"
#include "vtx/testsupport/ScratchDatabase.h"

using namespace vtx;
using namespace vtx::db;

namespace {

class KeptStatements : public test::EngineTest {
protected:
    QString read(const QString& sql, const QVariantList& params) {
        const KeptQuery q = db().execKept(sql, params);
        QStringList values;
        while (q->next())
            values << q->value(0).toString();
        return values.join(QLatin1Char(','));
    }
};

// A kept statement reads what the table holds at each run, also after the table was made again with another
// type in the column it reads (PostgreSQL refuses a prepared plan whose result type changed); a run read only
// in part leaves it ready for the next.
TEST_P(KeptStatements, EachRunReadsTheTableAsItIsNow) {
    const QString select = QStringLiteral(R"(SELECT "V" FROM "k" WHERE "N" >= ? ORDER BY "N")");
    db().exec(QStringLiteral(R"(CREATE TABLE "k" ("N" integer, "V" integer))"));
    db().exec(QStringLiteral(R"(INSERT INTO "k" VALUES (1, 10), (2, 20))"));
    EXPECT_EQ(read(select, {1}), QStringLiteral("10,20"));
    {
        const KeptQuery partly = db().execKept(select, {1});
        ASSERT_TRUE(partly->next());
    }
    db().exec(QStringLiteral(R"(UPDATE "k" SET "V" = 11 WHERE "N" = 1)"));
    EXPECT_EQ(read(select, {1}), QStringLiteral("11,20"));
    EXPECT_EQ(read(select, {2}), QStringLiteral("20"));

    db().exec(QStringLiteral(R"(DROP TABLE "k")"));
    db().exec(QStringLiteral(R"(CREATE TABLE "k" ("N" integer, "V" varchar(10)))"));
    db().exec(QStringLiteral(R"(INSERT INTO "k" VALUES (1, 'nový'))"));
    EXPECT_EQ(read(select, {1}), QStringLiteral("nový"));
}

VTX_INSTANTIATE_FOR_ENGINES(KeptStatements);

} // namespace
