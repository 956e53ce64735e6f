/*
 * Checks that rows waiting to be pushed get a distinct key whichever way they reach the table. The
 * catalogue test needs no database and looks only at definitions, local and central. The others
 * create the table on an engine, add rows by insertRecord, through a dataset or by a rebuild, and
 * read the keys back with keys().
 */
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::db;

namespace {

const TableDef& hlaseni() {
    return Catalogue::local().require(QStringLiteral("m_Hlaseni"));
}

// PorHlas leads the field list so that the keys come back in the order of insertion, which the
// tests rely on when they pick a key by its index. The key is the second value of each row.
QStringList keys(Database& db) {
    QStringList found;
    for (const QVariantList& row :
         test::tableRows(db, hlaseni(), {QStringLiteral("PorHlas"), QStringLiteral("PushKey")}))
        found << row[1].toString();
    return found;
}

} // namespace

TEST(PushKeyCatalogue, LocalRowsToPushCarryTheKeyAndTheirCentralTwinsDoNot) {
    for (const char* table : {"m_Hlaseni", "m_DenikDg", "m_DGoOdecty", "m_PohNastr"}) {
        const FieldDef* key = Catalogue::local().require(QString::fromLatin1(table)).pushKeyField();
        ASSERT_NE(key, nullptr) << table;
        EXPECT_EQ(key->typeCode(), QStringLiteral("S36"));
        // The central twin is checked both through pushKeyField and by the column's name, so a
        // plain column called PushKey would fail as well.
        EXPECT_EQ(
            Catalogue::central().require(Catalogue::centralName(QString::fromLatin1(table))).pushKeyField(),
            nullptr);
        EXPECT_EQ(Catalogue::central()
                      .require(Catalogue::centralName(QString::fromLatin1(table)))
                      .field(QStringLiteral("PushKey")),
                  nullptr);
    }
    // Being a local table is not enough to have a key.
    EXPECT_EQ(Catalogue::local().require(QStringLiteral("m_HlaseniVTX")).pushKeyField(), nullptr);
}

class PushKey : public test::EngineTest {};

// Rows saved by a screen through a dataset, by a plain insert, or copied from a table without keys: each gets
// a key of its own without the saving code naming it; a key given is kept.
TEST_P(PushKey, EveryInsertedRowGetsAKeyOfItsOwnUnlessOneIsGiven) {
    createTable(db(), hlaseni());
    insertRecord(db(), hlaseni(), {{QStringLiteral("EvidCislo"), QStringLiteral("LIS-01")}});
    // A key handed over as an empty string counts as not given, so this row gets a generated one
    // too.
    insertRecord(
        db(), hlaseni(),
        {{QStringLiteral("EvidCislo"), QStringLiteral("LIS-01")}, {QStringLiteral("PushKey"), QString()}});
    insertRecord(db(), hlaseni(),
                 {{QStringLiteral("EvidCislo"), QStringLiteral("LIS-01")},
                  {QStringLiteral("PushKey"), QStringLiteral("given")}});
    Dataset screen(db(), hlaseni());
    screen.open();
    screen.append();
    screen.setValue(QStringLiteral("EvidCislo"), QStringLiteral("LIS-02"));
    screen.post();
    // The generated key can be read from the dataset straight after the post, without opening it
    // again.
    EXPECT_FALSE(screen.value(QStringLiteral("PushKey")).toString().isEmpty());

    const QStringList found = keys(db());
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found[2], QStringLiteral("given"));
    // Index 2 is left out because its key is the literal text given above. QUuid::fromString
    // returns a null id for text it cannot parse, so this also checks the form of the generated
    // keys.
    for (int i : {0, 1, 3})
        EXPECT_FALSE(QUuid::fromString(found[i]).isNull()) << found[i].toStdString();
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()).size(), 4);
}

TEST_P(PushKey, AnOlderTableWithoutTheKeyGetsKeysWhenItIsRebuilt) {
    // A copy, so that taking the key field out leaves the catalogue's definition whole for the
    // rebuild.
    TableDef older = hlaseni();
    older.fields.removeIf([](const FieldDef& f) { return f.pushKey; });
    createTable(db(), older);
    for (int i = 0; i < 2; ++i)
        insertRecord(db(), older, {{QStringLiteral("EvidCislo"), QStringLiteral("LIS-01")}});
    rebuildTable(db(), hlaseni());
    const QStringList found = keys(db());
    ASSERT_EQ(found.size(), 2);
    EXPECT_FALSE(found[0].isEmpty());
    // Both rows existed before the column did. A single default value for the new column would
    // give them the same key, so the rebuild has to make one per row.
    EXPECT_NE(found[0], found[1]);
}

VTX_INSTANTIATE_FOR_ENGINES(PushKey);
