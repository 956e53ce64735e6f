/*
 * Checks the parsed table definitions that the rest of the database code relies on. Two tests read
 * the shared local and central catalogues and pin chosen tables, fields, defaults and index
 * directions. The third feeds small faulty texts to the parser and compares the whole error
 * message, so a change in wording or in the reported line fails here.
 */
#include "vtx/db/Catalogue.h"

#include "vtx/platform/Error.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::db;

TEST(Catalogue, LocalHoldsTheFortyNineTablesWithTheirDeclaredShapes) {
    const Catalogue& cat = Catalogue::local();
    ASSERT_EQ(cat.tables().size(), 49);
    const TableDef& stroje = cat.require(QStringLiteral("m_Stroje"));
    EXPECT_EQ(stroje.designer, QStringLiteral("tdStroje"));
    EXPECT_EQ(stroje.fields.size(), 156);
    EXPECT_EQ(stroje.fields.first().typeCode(), QStringLiteral("S15"));
    EXPECT_TRUE(stroje.fields.first().required);
    EXPECT_EQ(stroje.field(QStringLiteral("vystraha"))->defaultValue.value(), QStringLiteral("False"));
    const IndexDef* byId = stroje.index(QStringLiteral("byID"));
    // Stops the test when the index is missing, because the next line dereferences the pointer.
    ASSERT_NE(byId, nullptr);
    EXPECT_TRUE(byId->fields.first().descending);
    EXPECT_EQ(cat.require(QStringLiteral("m_Uis")).field(QStringLiteral("HESLO"))->typeCode(),
              QStringLiteral("S255"));
    EXPECT_EQ(cat.require(QStringLiteral("m_Plan")).field(QStringLiteral("DatumP"))->description,
              QStringLiteral("Plán.Datum"));
}

TEST(Catalogue, CentralHasTwinsButNotTheLocalOnlyTables) {
    const Catalogue& central = Catalogue::central();
    EXPECT_NE(central.table(QStringLiteral("Hlaseni")), nullptr);
    EXPECT_NE(central.table(QStringLiteral("Plan")), nullptr);
    EXPECT_EQ(central.table(QStringLiteral("HlaseniVTX")), nullptr);
    EXPECT_EQ(central.table(QStringLiteral("InvPoriz")), nullptr);
    EXPECT_EQ(central.require(QStringLiteral("Mail")).field(QStringLiteral("Send"))->defaultValue.value(),
              QStringLiteral("False"));
    // The central stock-taking InvHl is its own table, not the local asset inventory.
    EXPECT_NE(central.require(QStringLiteral("InvHl")).fields.size(),
              Catalogue::local().require(QStringLiteral("m_InvHl")).fields.size());
}

TEST(Catalogue, BadLinesNameSourceLineAndProblem) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"table t\n  A X9\n", "cat, line 2: unknown type \"X9\" of field A"},
        {"table t\n  A S10 R\n  a S5\n", "cat, line 1: table t names field a twice"},
        {"table t\n  A S10\n  index byB (B)\n", "cat, line 1: index byB of table t names unknown field B"},
        {"  A S10\n", "cat, line 1: field line before any table"},
        {"table t\n  A S10 \"open\n", "cat, line 2: unterminated quote"},
        {"tabel t\n", "cat, line 1: expected \"table <name> [designer]\", got \"tabel t\""},
    };
    for (const auto& c : cases) {
        try {
            Catalogue::parse(QString::fromUtf8(c.text), QStringLiteral("cat"));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::Catalogue);
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}
