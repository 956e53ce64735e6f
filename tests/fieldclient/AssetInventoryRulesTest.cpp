/*
 * Tests the rules of an asset inventory below the screens: collecting a subtree of machines,
 * copying it into a header with rows, finishing, deleting and counting. A list dataset sorted by
 * number feeds a tree, the tree turns one record into the record numbers of its subtree, and the
 * start copies those records in that order. The first suite uses a small hand-made plant, the
 * second downloads the demo plant's machines and takes inventory of one hall. Results are read
 * back from the tables and not from the objects under test.
 */
#include "SynchFixture.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/InventuraMajetku.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/StromStroju.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Looks the table up in the local catalogue, which describes the field client's own tables.
const db::TableDef& tabulka(const char* table) {
    return db::Catalogue::local().require(QLatin1String(table));
}

// A hall with two offices, their assets and a store standing alone; the tree's order (by number under
// each parent) differs from the list's: PC-01 comes before KANC-B in the tree, after it in the list.
class AssetInventoryRules : public test::EngineTest {
protected:
    // The order matters: the tables must exist before the rows go in, and the list must be open
    // before the tree is set on it.
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* table : {"m_Stroje", "m_InvHl", "m_InvRd"})
            db::createTable(db(), tabulka(table));
        const struct {
            int id, parent;
            const char *evidCislo, *nazev, *naklStredisko, *umisteni;
            QVariant zarucniDoba;
        } stroje[] = {
            {1, -1, "HALA", "Hala", "NS1", "U-HALA", 1},     {2, 1, "KANC-A", "Kancelář A", "", "", {}},
            {3, 1, "KANC-B", "Kancelář B", "NS3", "U-B", 2}, {4, 2, "PC-01", "Počítač 1", "NS4", "U-A", 3},
            {5, 2, "PC-02", "Počítač 2", "NS4", "U-A", 1},   {6, 3, "TISK-1", "Tiskárna", "NS3", "U-B", 1},
            {7, -1, "SKLAD", "Sklad", "NS7", "U-S", 4},
        };
        // Empty texts are left out of the record, so KANC-A gets null columns instead of empty
        // strings and the copy of nulls can be checked.
        for (const auto& s : stroje) {
            QVariantMap radek{{"ID", s.id},
                              {"ParentID", s.parent},
                              {"EvidCislo", s.evidCislo},
                              {"Nazev", QString::fromUtf8(s.nazev)},
                              {"ZarucniDoba", s.zarucniDoba}};
            if (*s.naklStredisko)
                radek.insert("NaklStredisko", s.naklStredisko);
            if (*s.umisteni)
                radek.insert("Umisteni", s.umisteni);
            db::insertRecord(db(), tabulka("m_Stroje"), radek);
        }
        seznam = std::make_unique<db::Dataset>(db(), tabulka("m_Stroje"));
        // Sorted by number, the list runs HALA, KANC-A, KANC-B, PC-01 and so on, which is what
        // makes it differ from the tree's order.
        seznam->setIndexName(QStringLiteral("byEvidCisloAsc"));
        seznam->open();
        strom.setSloupce({{QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")}});
        strom.setDataset(seznam.get());
    }
    // The tree lets go of the list before the list is destroyed, and the list goes before the base
    // class takes the database down.
    void TearDown() override {
        strom.setDataset(nullptr);
        seznam.reset();
        EngineTest::TearDown();
    }

    // Moves the list to the machine and returns its record number. An unknown number fails the
    // test but still returns the position where the list stands.
    int radek(const char* evidCislo) {
        EXPECT_TRUE(seznam->locate({QStringLiteral("EvidCislo")}, {QLatin1String(evidCislo)})) << evidCislo;
        return seznam->recNo();
    }
    // Turns record numbers back into machine numbers without moving the list's current record.
    QStringList cisla(const QList<int>& radky) {
        QStringList c;
        for (int r : radky)
            c << seznam->valueAt(r, seznam->fieldIndex(QStringLiteral("EvidCislo"))).toString();
        return c;
    }

    std::unique_ptr<db::Dataset> seznam;
    // A parent of -1 marks a root, so HALA and SKLAD both stand at the top level.
    StromStroju strom{QStringLiteral("ID"), QStringLiteral("ParentID"), -1};
    const QDateTime kdy{QDate(2026, 12, 18), QTime(7, 15)};
};

// The same subtree is obtained as a list and as a count, and the two have to agree.
TEST_P(AssetInventoryRules, AnOfficeGivesItselfAndEveryNodeBelowInTheTreesOrder) {
    const struct {
        const char* uzel;
        QStringList podstrom;
    } cases[] = {
        {"HALA", {"HALA", "KANC-A", "PC-01", "PC-02", "KANC-B", "TISK-1"}},
        {"KANC-A", {"KANC-A", "PC-01", "PC-02"}},
        {"SKLAD", {"SKLAD"}},
    };
    for (const auto& c : cases) {
        const int recNo = radek(c.uzel);
        EXPECT_EQ(cisla(UzlyPodstromu(strom, recNo)), c.podstrom) << c.uzel;
        // The count leaves out the node itself: HALA has 5 nodes below it and 1 + 5 matches the 6
        // listed, while SKLAD gives 1 + 0.
        EXPECT_EQ(1 + PocetUzluPodstromu(strom, strom.indexOf(recNo)), c.podstrom.size()) << c.uzel;
    }
}

// Both starts run in one database, so the second also shows that a new inventory doesn't disturb
// the first.
TEST_P(AssetInventoryRules, TheStartCopiesTheSubtreeIntoOneNewInventory) {
    const struct {
        const char* uzel;
        const char* nazev;
        std::string radky; // EvidCislo|Nazev|NaklStred|Umisteni|Pocet|JeInv|Vyrazeno
    } cases[] = {
        {"KANC-A", "Kancelář A",
         "KANC-A|Kancelář A|null|null|null|false|false\n"
         "PC-01|Počítač 1|NS4|U-A|3|false|false\n"
         "PC-02|Počítač 2|NS4|U-A|1|false|false"},
        {"SKLAD", "Sklad", "SKLAD|Sklad|NS7|U-S|4|false|false"},
    };
    qint64 predchozi = 0;
    for (const auto& c : cases) {
        QList<int> pozice;
        const QList<int> uzly = UzlyPodstromu(strom, radek(c.uzel));
        const qint64 porInv = StartInventury(db(), *seznam, uzly, kdy, QStringLiteral("Jan Novák"),
                                             [&](int p) { pozice << p; });
        // Keys must grow from one start to the next; the initial 0 also demands that the first key
        // is positive.
        EXPECT_GT(porInv, predchozi);
        predchozi = porInv;
        // Three nodes for KANC-A give the positions 1 and 2. SKLAD has a single node, so its
        // progress callback is never called.
        QList<int> ocekavane;
        for (int p = 1; p < uzly.size(); ++p)
            ocekavane << p;
        EXPECT_EQ(pozice, ocekavane) << "the progress hears every row after the office's";
        // Reading by the returned key and expecting one header shows that the key belongs to the
        // stored record.
        const QList<QVariantMap> hlavicky = readRows(db(), tabulka("m_InvHl"), equals("PorInv"), {porInv});
        ASSERT_EQ(hlavicky.size(), 1);
        EXPECT_EQ(hlavicky[0]["EvidCislo"].toString(), QLatin1String(c.uzel));
        EXPECT_EQ(hlavicky[0]["Nazev"].toString(), QString::fromUtf8(c.nazev));
        EXPECT_EQ(hlavicky[0]["KdoInv"].toString(), QStringLiteral("Jan Novák"));
        EXPECT_EQ(hlavicky[0]["DatumInv"].toDateTime(), kdy);
        // A null end date is what marks an inventory as unfinished.
        EXPECT_TRUE(hlavicky[0]["DatumKonce"].isNull());
        QList<QVariantList> radky;
        // The rows are read in the order of their numbers, so the comparison doesn't depend on the
        // order in which they were written.
        for (const QVariantMap& r :
             readRows(db(), tabulka("m_InvRd"), equals("PorInv"), {porInv}, {"EvidCislo"}))
            radky << QVariantList{r["EvidCislo"], r["Nazev"], r["NaklStred"], r["Umisteni"],
                                  r["Pocet"],     r["JeInv"], r["Vyrazeno"]};
        // Pocet is taken from the machine's ZarucniDoba: 3 for PC-01 and null for KANC-A, which
        // has none. The rows start neither found nor discarded.
        EXPECT_EQ(test::rowsText(radky), c.radky) << c.uzel;
        EXPECT_EQ(pocetRadku(db(), porInv), uzly.size());
    }
    // Two starts and no finish: both inventories count as unfinished.
    EXPECT_EQ(spocitatInventury(db()).neukoncene, 2);
}

// The start has to be one transaction: either the header and its rows all stay or none does.
TEST_P(AssetInventoryRules, AStartThatFailsMidwayLeavesNoInventory) {
    const QList<int> uzly = UzlyPodstromu(strom, radek("HALA"));
    EXPECT_THROW(StartInventury(db(), *seznam, uzly, kdy, QStringLiteral("Jan Novák"),
                                [](int p) {
                                    // HALA has six nodes, so the callback would hear 1 to 5;
                                    // throwing at 3 breaks the copy after it has begun and before
                                    // it is complete.
                                    if (p == 3)
                                        throw Error(ErrorCode::Io, QStringLiteral("disk full"));
                                }),
                 Error);
    // The failed start must also close its transaction, or later writes on this connection would
    // be caught up in it.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_TRUE(readRows(db(), tabulka("m_InvHl")).isEmpty());
    EXPECT_TRUE(readRows(db(), tabulka("m_InvRd")).isEmpty());
    const PoctyInventur pocty = spocitatInventury(db());
    EXPECT_EQ(pocty.neukoncene + pocty.ukoncene, 0);
}

// One inventory is finished and the other deleted, with the counts checked after each step: 1 and
// 1, then 0 and 1.
TEST_P(AssetInventoryRules, FinishingAndDeletingMoveTheCounts) {
    const qint64 prvni = StartInventury(db(), *seznam, UzlyPodstromu(strom, radek("KANC-A")), kdy, "A");
    const qint64 druha = StartInventury(db(), *seznam, UzlyPodstromu(strom, radek("KANC-B")), kdy, "B");
    db::Dataset hlavicky(db(), tabulka("m_InvHl"));
    // With this index the search key is the inventory's number, as the lookup below needs.
    hlavicky.setIndexName(QStringLiteral("byDefault"));
    hlavicky.open();
    // Finishing works on the dataset's current record, so the search must succeed before it is
    // called.
    ASSERT_TRUE(hlavicky.findKey({prvni}));
    UkoncitInventuru(hlavicky, kdy.addSecs(3600), QStringLiteral("Jana Dvořáková"));
    const QList<QVariantMap> ukoncena = readRows(db(), tabulka("m_InvHl"), equals("PorInv"), {prvni});
    EXPECT_EQ(ukoncena[0]["DatumKonce"].toDateTime(), kdy.addSecs(3600));
    EXPECT_EQ(ukoncena[0]["KdoKon"].toString(), QStringLiteral("Jana Dvořáková"));
    PoctyInventur pocty = spocitatInventury(db());
    EXPECT_EQ(pocty.neukoncene, 1);
    EXPECT_EQ(pocty.ukoncene, 1);

    VymazatInventuru(db(), druha);
    // Deleting has to take the header and its rows together; rows left behind would belong to no
    // inventory.
    EXPECT_TRUE(readRows(db(), tabulka("m_InvHl"), equals("PorInv"), {druha}).isEmpty());
    EXPECT_EQ(pocetRadku(db(), druha), 0);
    EXPECT_EQ(pocetRadku(db(), prvni), 3) << "the other inventory keeps its rows";
    pocty = spocitatInventury(db());
    EXPECT_EQ(pocty.neukoncene, 0);
    EXPECT_EQ(pocty.ukoncene, 1);
}

VTX_INSTANTIATE_FOR_ENGINES(AssetInventoryRules);

// The demo plant's machines as the terminal downloads them: a hall is an office whose machines and the tools
// mounted on them are its assets.
class DemoPlantInventory : public test::SynchTest {};

// Links the download with the inventory rules: what the machines step stores locally must be
// enough to build the tree and start from a hall.
TEST_P(DemoPlantInventory, AHallOfTheDemoPlantStartsAnInventoryOfItsMachinesAndTools) {
    vtxdb::initCentralDatabase(
        central(),
        {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate::currentDate(), QStringLiteral("/srv")}});
    // Only the machines step runs, since the tree and the start read no other downloaded table
    // here.
    run(SynchKrok::Stroje);
    db::Dataset stroje(*local, tabulka("m_Stroje"));
    stroje.setIndexName(QStringLiteral("byEvidCisloAsc"));
    stroje.open();
    StromStroju strom(QStringLiteral("ID"), QStringLiteral("ParentID"), -1);
    strom.setSloupce({{QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")}});
    strom.setDataset(&stroje);
    // The search goes through the index chosen above, so the key is the machine's number and not
    // its ID.
    ASSERT_TRUE(stroje.findKey({QStringLiteral("HALA-A")}));
    const qint64 porInv = StartInventury(*local, stroje, UzlyPodstromu(strom, stroje.recNo()),
                                         QDateTime::currentDateTime(), QStringLiteral("Jan Novák"));
    QStringList cisla;
    // Each row carries the hall's cost centre and location, and sorting by number gives the fixed
    // order compared below.
    for (const QVariantMap& r :
         readRows(*local, tabulka("m_InvRd"), equals("PorInv"), {porInv}, {"EvidCislo"})) {
        cisla << r["EvidCislo"].toString();
        EXPECT_EQ(r["NaklStred"].toString(), QStringLiteral("5100"));
        EXPECT_EQ(r["Umisteni"].toString(), QStringLiteral("Hala A"));
    }
    // LIS-05 is out of service and never reaches the terminal.
    EXPECT_EQ(cisla, (QStringList{"DOPR-01", "HALA-A", "LIS-01", "LIS-02", "LIS-03", "LIS-04", "NAS-101",
                                  "NAS-102", "SVAR-01"}));
    // The tree is detached while both objects still live.
    strom.setDataset(nullptr);
}

VTX_INSTANTIATE_FOR_ENGINES(DemoPlantInventory);

} // namespace
