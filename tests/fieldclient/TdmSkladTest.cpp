/*
 * Runs the store module TDMsklad against a scratch database on the available engines and compares
 * what its datasets show with literal text. The base fixture creates the local and central tables,
 * fills them with one small set of stores, stock and materials, and only then binds dm to them.
 * Tests add documents, open the head and row datasets, and read calculated and lookup fields; the
 * row dataset follows the current head. The derived fixture adds saved local documents and tests
 * who may delete or change them. Changes to Param reach dm through readParam(), changes to the
 * user's rights through reopening.
 */
#include "vtx/fieldclient/TDMsklad.h"

#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/testsupport/TableRows.h"

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// The working copy and the central tables live side by side in one database (local names carry "m_"), so
// the module runs on both engines with both of its sides.
class TdmSkladTest : public test::EngineTest {
protected:
    // The base SetUp() comes first because db() is used straight away. The order after it is
    // tables, then data, then bind(): the tests rely on values from Param without calling
    // readParam() themselves, and call it only after altering that table.
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* table :
             {"m_CisSklad", "m_SkladRights", "m_SklDokH", "m_SklDokR", "m_MatCis", "m_InvPoriz"})
            db::createTable(db(), db::Catalogue::local().require(table));
        for (const char* table : {"Param", "SklDokH", "SklDokR", "SkladStav", "SkladStavUmist", "MatCis",
                                  "CisSklad", "CisSklUmist", "CisDruhyMat", "CisSkupMat", "CisDimenze",
                                  "DrPohUct", "Partneri", "Stroje", "SkladRights"})
            db::createTable(db(), db::Catalogue::central().require(table));

        // U24 is the default that new documents take over. With SledSkladLokace false, stock is
        // looked up per store rather than per location.
        insert("Param", {{"JeUcoSkl", true}, {"AktUcoSklDokl", "U24"}, {"SledSkladLokace", false}});
        // The quantity 9 here differs on purpose from the stock level 7 below, so a lookup that
        // reads the wrong table shows up in the expected text.
        insert("MatCis", {{"KodMat", "M1"},
                          {"NazevMat", "Ložisko 6204"},
                          {"Jednotka", "ks"},
                          {"JinyKodMat", "J1"},
                          {"DruhMat", "ND"},
                          {"ArtGrp", "LOZ"},
                          {"CenaPlan", 12.0},
                          {"Mnozstvi", 9.0}});
        // The local copy carries another name and unit than the central record of the same M1,
        // which reveals the side a lookup has read.
        insert("m_MatCis", {{"KodMat", "M1"}, {"NazevMat", "Ložisko místní"}, {"Jednotka", "kus"}});
        insert("CisDruhyMat", {{"DruhMat", "ND"}, {"Nazev", "Náhradní díly"}});
        insert("CisSkupMat", {{"ArtGrp", "LOZ"}, {"Nazev", "Ložiska"}});
        for (const char* table : {"CisSklad", "m_CisSklad"}) {
            insert(table, {{"Cislo", "S1"}, {"Nazev", "Hlavní sklad"}});
            insert(table, {{"Cislo", "S2"}, {"Nazev", "Dílna"}, {"JednaLokaceCisSkl", true}});
            insert(table, {{"Cislo", "S3"}, {"Nazev", "Nářadí"}});
        }
        // User 7 has a right to S2 centrally and to S3 locally. The two lists can therefore not be
        // exchanged without a test failing.
        insert("SkladRights", {{"CisSklad", "S2"}, {"KodUIS", 7}});
        insert("m_SkladRights", {{"CisSklad", "S3"}, {"KodUIS", 7}});
        insert("m_SkladRights", {{"CisSklad", "S1"}, {"KodUIS", 8}});
        insert("CisSklUmist", {{"Sklad", "S1"}, {"Kod", "A1"}, {"Nazev", "Regál A1"}});
        insert("SkladStav",
               {{"KodMat", "M1"}, {"CisSklad", "S1"}, {"Mnozstvi", 7.0}, {"Cena", 10.0}, {"Umisteni", "A1"}});
        // The two locations hold 4 and 3.00001, and the second is expected to show as 3, so the
        // tiny remainder must be rounded away.
        insert("SkladStavUmist",
               {{"KodMat", "M1"}, {"CisSklad", "S1"}, {"Umisteni", "A1"}, {"Mnozstvi", 4.0}});
        insert("SkladStavUmist",
               {{"KodMat", "M1"}, {"CisSklad", "S1"}, {"Umisteni", "A2"}, {"Mnozstvi", 3.00001}});
        insert("Partneri", {{"Kod", 5}, {"Nazev", "Dodavatel s.r.o."}});
        insert("Stroje", {{"EvidCislo", "L1"}, {"Nazev", "Lis"}});
        insert("CisDimenze", {{"Dim", "D1"}, {"Popis", "Linka 1"}});
        insert("DrPohUct", {{"DrP", "PR"}, {"SklUcet", "112"}, {"Ucet", "501"}});
        // The same database serves as both sides; the m_ prefix of the local tables keeps them
        // apart from the central ones.
        dm.bind(&db(), &db());
    }

    // The prefix decides the catalogue: a name starting with m_ is described by the local
    // structure, any other by the central one. A table missing from the chosen catalogue cannot be
    // filled this way.
    void insert(const char* table, const QVariantMap& values) {
        const QString name = QString::fromLatin1(table);
        const db::Catalogue& catalogue =
            name.startsWith("m_") ? db::Catalogue::local() : db::Catalogue::central();
        db::insertRecord(db(), catalogue.require(name), values);
    }

    // The fields of every visible row, as text.
    static std::string rows(db::Dataset& ds, const QStringList& fields) {
        return test::rowsText(test::datasetRows(ds, fields));
    }

    // The fields of the current row, also of a row being edited.
    static std::string current(const db::Dataset& ds, const QStringList& fields) {
        QVariantList row;
        for (const QString& field : fields)
            row << ds.value(field);
        return test::rowsText({row});
    }

    // Declared before dm, which is constructed from it, since members are initialised in order of
    // declaration. dm keeps looking at this object: tests change its fields later and the module
    // acts on the new values.
    TPrihlaseni prihlaseni = [] {
        TPrihlaseni p;
        p.KodUIS = 7;
        p.JmenoUIS = QStringLiteral("novak");
        p.CeleJmeno = QStringLiteral("Jan Novák");
        p.TypUIS = 2;
        return p;
    }();
    TDMsklad dm{prihlaseni};
};

// Stock before and after is worked out for each row by itself from the stored level, not as a
// running total: both issues of document 2 start from 7 and end at 4.5 and 6. A receipt adds, an
// issue or a transfer subtracts, and a transfer also adds to the target store. Rows are checked
// with stock kept per store first, then per location.
TEST_P(TdmSkladTest, CentralRowsShowStockBeforeAndAfterAndTheirMoney) {
    insert("SklDokH", {{"CDokl", 1}, {"Zn", "P"}, {"Sklad", "S1"}, {"Partner", 5}});
    insert("SklDokH", {{"CDokl", 2}, {"Zn", "V"}, {"Sklad", "S1"}});
    insert("SklDokH", {{"CDokl", 3}, {"Zn", "M"}, {"Sklad", "S1"}, {"SklKam", "S2"}});
    insert("SklDokR", {{"CDokl", 1},
                       {"Zn", "P"},
                       {"Sklad", "S1"},
                       {"KodPol", "M1"},
                       {"Prijem", 3.0},
                       {"FakCena", 10.5},
                       {"CloNakl", 1.5},
                       {"Umisteni", "A1"},
                       {"DrP", "PR"},
                       {"SklUcet", "112"},
                       {"Dim1", "D1"},
                       {"IDstroje", "L1"},
                       {"Por", 1}});
    // The unknown material has no stock row, so its level before is null, yet the level after is
    // 0.5: a missing level counts as zero in the sum.
    insert("SklDokR", {{"CDokl", 1},
                       {"Zn", "P"},
                       {"Sklad", "S1"},
                       {"KodPol", "NEZNAMY"},
                       {"Prijem", 0.5},
                       {"FakCena", 2.0},
                       {"Por", 2}});
    // This row lies in A2, but UmisteniLookUp is expected to be A1, since that field shows the
    // location from the store's stock record and not the row's own.
    insert("SklDokR", {{"CDokl", 2},
                       {"Zn", "V"},
                       {"Sklad", "S1"},
                       {"KodPol", "M1"},
                       {"Vydej", 2.5},
                       {"CenaMJ", 10.0},
                       {"Umisteni", "A2"},
                       {"Por", 1}});
    insert("SklDokR", {{"CDokl", 2},
                       {"Zn", "V"},
                       {"Sklad", "S1"},
                       {"KodPol", "M1"},
                       {"Vydej", 1.0},
                       {"CenaMJ", 10.0},
                       {"Umisteni", "A1"},
                       {"Por", 2}});
    // Nothing of the material is kept in the target store or location.
    insert("SklDokR", {{"CDokl", 3},
                       {"Zn", "M"},
                       {"Sklad", "S1"},
                       {"SklKam", "S2"},
                       {"KodPol", "M1"},
                       {"Prevod", 2.0},
                       {"CenaMJ", 10.0},
                       {"Umisteni", "A1"},
                       {"UmisteniKam", "B9"},
                       {"Por", 1}});
    insert("SklDokR", {{"CDokl", 3},
                       {"Zn", "M"},
                       {"Sklad", "S1"},
                       {"SklKam", "S2"},
                       {"KodPol", "M1"},
                       {"Prevod", 1.0},
                       {"CenaMJ", 10.0},
                       {"Umisteni", "A1"},
                       {"UmisteniKam", "B9"},
                       {"Por", 2}});

    // For the first row SumaFakCena is 3 x 10.5 = 31.5, and CenaCloCalc spreads the 1.5 of CloNakl
    // over the 3 pieces received, giving 0.5. Rows that receive nothing show null there.
    // UcetLookUp finds 501 through DrP and SklUcet together.
    const QStringList fields{"CDokl",          "KodPol",         "NazevMatLookUp", "JednotkaLookUp",
                             "CenaPlanLookUp", "StavPredLookUp", "StavPoCalc",     "StavPredKamLookUp",
                             "StavPoKamCalc",  "SumaFakCena",    "SumaCenaMJ",     "CenaCloCalc",
                             "UmisteniLookUp", "Dim1PopisCalc",  "UcetLookUp",     "NazevStrojeCalc"};
    // Moving the head dataset is what switches the rows, so the text covers the documents one
    // after another, each closed by a line break. Afterwards the head dataset stands at its end.
    const auto everyDocument = [&](const QStringList& rowFields) {
        std::string shown;
        for (dm.fftSklDokH->first(); !dm.fftSklDokH->eof(); dm.fftSklDokH->next())
            shown += rows(*dm.fftSklDokR, rowFields) + "\n";
        return shown;
    };
    dm.fftSklDokH->open();
    dm.fftSklDokR->open();
    EXPECT_EQ(everyDocument(fields),
              "1|M1|Ložisko 6204|ks|12.0000|7|10|null|null|31.5000|0.0000|0.5000|A1|Linka 1|501|Lis\n"
              "1|NEZNAMY|null|null|null|null|0.5|null|null|1.0000|0.0000|0.0000|null|null|null|null\n"
              "2|M1|Ložisko 6204|ks|12.0000|7|4.5|null|null|0.0000|25.0000|null|A1|null|null|null\n"
              "2|M1|Ložisko 6204|ks|12.0000|7|6|null|null|0.0000|10.0000|null|A1|null|null|null\n"
              "3|M1|Ložisko 6204|ks|12.0000|7|5|null|2|0.0000|20.0000|null|A1|null|null|null\n"
              "3|M1|Ložisko 6204|ks|12.0000|7|6|null|1|0.0000|10.0000|null|A1|null|null|null\n");

    // Kept per location: the row's own location, and 0 where the location holds no stock row.
    dm.fftSklDokR->close();
    // The value true goes through toStorage() because engines may store a boolean differently, and
    // names are quoted by the dialect for the same reason.
    const db::FieldDef& sledSkladLokace = *db::Catalogue::central().require("Param").field("SledSkladLokace");
    db().exec(QStringLiteral("UPDATE %1 SET %2 = ?")
                  .arg(db::SqlDialect::quote("Param"), db::SqlDialect::quote(sledSkladLokace.name)),
              {db().dialect().toStorage(sledSkladLokace, true)});
    // The table was changed behind the module's back, so its settings are read again, and the rows
    // are opened only afterwards so that they use the lookup per location.
    dm.readParam();
    dm.fftSklDokR->open();
    // The receipt into A1 now goes from 4 to 7, and the issue of 2.5 from A2 goes from 3 to 0.5.
    // The level before in the target is 0 even on rows that are no transfer, while the level after
    // stays null for them.
    EXPECT_EQ(everyDocument({"KodPol", "StavPredLookUp", "StavPoCalc", "StavPredKamLookUp", "StavPoKamCalc"}),
              "M1|4|7|0|null\n"
              "NEZNAMY|0|0.5|0|null\n"
              "M1|3|0.5|0|null\n"
              "M1|4|3|0|null\n"
              "M1|4|2|0|2\n"
              "M1|4|3|0|1\n");

    // The single-location flag comes from the store: S1 has none and shows false, S2 shows true.
    // Without a target store the target's fields are null, not false.
    EXPECT_EQ(rows(*dm.fftSklDokH, {"CDokl", "SkladNazevLookUp", "JednaLokaceCisSklCalc",
                                    "SkladKamNazevLookUp", "JednaLokaceCisSklKamCalc", "PartnerLookUp"}),
              "1|Hlavní sklad|false|null|null|Dodavatel s.r.o.\n"
              "2|Hlavní sklad|false|null|null|null\n"
              "3|Hlavní sklad|false|Dílna|true|null");

    // Sums are kept by kind of movement, in units of 1/10000: document 1 gives 31.5 + 1.0 = 32.5,
    // or 325000, document 2 gives 25 + 10, and document 3 gives 20 + 10. A transfer adds nothing
    // to Prijem, and document 4, which does not exist, yields zero rather than an error.
    EXPECT_EQ(dm.ffqSumFak(1).Prijem, db::Currency::fromScaled(325000));
    EXPECT_EQ(dm.ffqSumFak(2).Vydej, db::Currency::fromScaled(350000));
    EXPECT_EQ(dm.ffqSumFak(3).Prevod, db::Currency::fromScaled(300000));
    EXPECT_EQ(dm.ffqSumFak(3).Prijem, db::Currency());
    EXPECT_EQ(dm.ffqSumFak(4).Prijem, db::Currency());
}

// StavKcCalc is quantity times price, 7 x 10 = 70. MnozstviLookUp shows 9, the quantity of the
// material record, not that of the stock level.
TEST_P(TdmSkladTest, StockLevelsAndMaterialsShowTheirLookups) {
    dm.fftSkladStavAll->open();
    EXPECT_EQ(rows(*dm.fftSkladStavAll, {"StavKcCalc", "NazevMatLookUp", "MnozstviLookUp", "JednotkaLookUp",
                                         "UmisteniNazevLookUp", "SkladNazevLookUp"}),
              "70.0000|Ložisko 6204|9|ks|Regál A1|Hlavní sklad");
    dm.fftMatCis->open();
    EXPECT_EQ(rows(*dm.fftMatCis, {"DruhMatLookUp", "ArtGrpLookUp"}), "Náhradní díly|Ložiska");
}

// A user of type 2 sees only the stores the rights name, and none at all without rights; type 1
// sees all three even though user 9 has no right anywhere. User 8 has a local right only, so the
// central list is empty.
TEST_P(TdmSkladTest, StoreListsHoldTheStoresOfTheUsersRights) {
    const struct {
        int kodUIS;
        int typUIS;
        const char* central;
        const char* local;
    } cases[] = {{7, 2, "S2", "S3"}, {8, 2, "", "S1"}, {9, 2, "", ""}, {9, 1, "S1\nS2\nS3", "S1\nS2\nS3"}};
    for (const auto& c : cases) {
        prihlaseni.KodUIS = c.kodUIS;
        prihlaseni.TypUIS = c.typUIS;
        for (auto* stores : {dm.fftCisSklad.get(), dm.tblCisSklad.get()}) {
            stores->close();
            stores->open();
        }
        EXPECT_EQ(rows(*dm.fftCisSklad, {"Cislo"}), c.central) << c.kodUIS;
        EXPECT_EQ(rows(*dm.tblCisSklad, {"Cislo"}), c.local) << c.kodUIS;
    }
}

// A new row takes its dimensions, partner and machine from the head, and its number is the highest
// so far plus one, here 4 + 1. Uco comes from Param: the head inserted here has none, and the row
// still gets U24.
TEST_P(TdmSkladTest, NewCentralDocumentsTakeTheirDefaults) {
    insert("SklDokH", {{"CDokl", 1},
                       {"Zn", "P"},
                       {"Sklad", "S1"},
                       {"Partner", 5},
                       {"Dim1", "D1"},
                       {"Dim2", "Z1"},
                       {"NaklStred", "NS"},
                       {"Dim4", "U"},
                       {"IDstroje", "L1"}});
    insert("SklDokR", {{"CDokl", 1}, {"Zn", "P"}, {"Sklad", "S1"}, {"KodPol", "M1"}, {"Por", 4}});

    dm.fftSklDokH->open();
    dm.fftSklDokR->open();
    dm.fftSklDokR->append();
    EXPECT_EQ(current(*dm.fftSklDokR, {"CDokl", "Zn", "Sklad", "Dim1", "Dim2", "NaklStred", "Dim4", "Partner",
                                       "PartnerNazev", "IDstroje", "Uco", "Por"}),
              "1|P|S1|D1|Z1|NS|U|5|Dodavatel s.r.o.|L1|U24|5");
    dm.fftSklDokR->cancel();
    // The helper dataset used for numbering must not stay open after the append.
    EXPECT_FALSE(dm.tblSklDokRpor->isActive());

    dm.fftSklDokH->append();
    EXPECT_EQ(dm.fftSklDokH->value("Uco").toString(), "U24");
    dm.fftSklDokH->setValue("Zn", "V");
    dm.fftSklDokH->setValue("Sklad", "S1");
    // The head is stored before its first row is appended, so the numbering finds a document
    // without rows and starts at 1.
    dm.fftSklDokH->post();
    dm.fftSklDokR->append(); // the first row of a document
    EXPECT_EQ(dm.fftSklDokR->value("Por").toInt(), 1);
    dm.fftSklDokR->cancel();

    // With no row in Param there is no default to take, and Uco must stay null instead of keeping
    // the U24 read earlier.
    db().exec(QStringLiteral("DELETE FROM %1").arg(db::SqlDialect::quote("Param")));
    dm.readParam();
    dm.fftSklDokH->append();
    EXPECT_TRUE(dm.fftSklDokH->isNull("Uco"));
}

// Saved local documents of one line each: two of the user's own (1, 3) and one another user wrote (2).
class TdmSkladSavedDocumentsTest : public TdmSkladTest {
protected:
    // The base fixture has to run first, as it creates the tables and binds dm. The grids are
    // opened after the inserts, so they hold all three documents. Zapsal is the login name that
    // ownership is judged by; the logged-in user is novak.
    void SetUp() override {
        TdmSkladTest::SetUp();
        for (const auto& [cDokl, zapsal] : {std::pair{1, "novak"}, {2, "dvorak"}, {3, "novak"}}) {
            insert("m_SklDokH", {{"CDokl", cDokl}, {"Zn", "P"}, {"Sklad", "S1"}, {"Zapsal", zapsal}});
            insert("m_SklDokR", {{"CDokl", cDokl},
                                 {"Zn", "P"},
                                 {"Sklad", "S1"},
                                 {"KodPol", "M1"},
                                 {"Prijem", 3.0},
                                 {"FakCena", 10.5},
                                 {"Por", 1}});
        }
        dm.tblSklDokHgrid->open();
        dm.tblSklDokRgrid->open();
    }

    // The stored lines in document order.
    std::string saved() {
        db::Dataset lines(db(), db::Catalogue::local().require("m_SklDokR"));
        lines.setIndexName("byCDokl");
        lines.open();
        return rows(lines, {"CDokl", "Por", "Prijem", "FakCena"});
    }

    // Takes the place of real message boxes and records them, so a test can count them and read
    // title and text without anybody having to answer.
    test::ScriptedMessageBoxes boxes;
};

// The names come from the local material list, kus and not ks. The row in memSklDokR is read
// before it is posted, so its calculated fields must already work while it is being entered.
TEST_P(TdmSkladSavedDocumentsTest, ShowLocalMaterialNamesAndValues) {
    EXPECT_EQ(rows(*dm.tblSklDokRgrid, {"Por", "NazevMatCalc", "JednotkaLookUp", "SumaFakCena"}),
              "1|Ložisko místní|kus|31.5000");
    dm.memSklDokR->open();
    dm.memSklDokR->append();
    dm.memSklDokR->setValue("KodPol", "M1");
    dm.memSklDokR->setValue("Prijem", 2.0);
    // 12345 stands for 1.2345; times 2 it gives 2.4690, which shows that the price keeps four
    // decimals in the product.
    dm.memSklDokR->setValue("FakCena", QVariant::fromValue(db::Currency::fromScaled(12345)));
    EXPECT_EQ(rows(*dm.memSklDokR, {"NazevMatCalc", "JednotkaLookUp", "SumaFakCena"}),
              "Ložisko místní|kus|2.4690");
    insert("m_InvPoriz", {{"Sklad", "S1"}, {"Umisteni", "A1"}, {"KodMat", "M1"}});
    dm.tblInvPoriz->open();
    EXPECT_EQ(rows(*dm.tblInvPoriz, {"NazevMatCalc", "JednotkaCalc"}), "Ložisko místní|kus");
}

// All four ways of changing document 2, written by dvorak, must be refused, each with one box, and
// a refused post also drops the edit, so the dataset is back in Browse. The user's own documents
// are then deleted to show that the refusal depends on the writer.
TEST_P(TdmSkladSavedDocumentsTest, AnotherUsersDocumentIsNeitherDeletedNorChanged) {
    const std::string before = saved();
    ASSERT_TRUE(dm.tblSklDokHgrid->locate({"CDokl"}, {2}));
    EXPECT_FALSE(dm.removeSklDokHgrid());
    // The line grid follows the located head, so position 0 is the only line of document 2.
    ASSERT_TRUE(dm.tblSklDokRgrid->moveTo(0));
    EXPECT_FALSE(dm.removeSklDokRgrid());
    dm.tblSklDokRgrid->edit();
    dm.tblSklDokRgrid->setValue("Prijem", 5.0);
    EXPECT_FALSE(dm.postSklDokRgrid());
    EXPECT_EQ(dm.tblSklDokRgrid->state(), db::DatasetState::Browse);
    dm.tblSklDokHgrid->edit();
    dm.tblSklDokHgrid->setValue("Sklad", "S2");
    EXPECT_FALSE(dm.postSklDokHgrid());
    EXPECT_EQ(dm.tblSklDokHgrid->state(), db::DatasetState::Browse);

    EXPECT_EQ(saved(), before);
    EXPECT_EQ(test::rowsText(
                  test::tableRows(db(), db::Catalogue::local().require("m_SklDokH"), {"CDokl", "Sklad"})),
              "1|S1\n2|S1\n3|S1");
    // The count is asserted before the loop: two deletions and two posts give four boxes. Their
    // text tells the user that the document was not issued by them.
    ASSERT_EQ(boxes.shown().size(), 4);
    for (const auto& box : boxes.shown())
        EXPECT_EQ(box.text, "Tento skladový doklad jste nevystavil. Nelze!");

    // Only the line of document 3 is removed; its head stays, as the last list of heads, 2 and 3,
    // confirms.
    ASSERT_TRUE(dm.tblSklDokHgrid->locate({"CDokl"}, {3}));
    EXPECT_TRUE(dm.removeSklDokRgrid());
    EXPECT_EQ(saved(), "1|1|3|10.5000\n2|1|3|10.5000");
    ASSERT_TRUE(dm.tblSklDokHgrid->locate({"CDokl"}, {1}));
    EXPECT_TRUE(dm.removeSklDokHgrid()); // its line goes with it
    EXPECT_EQ(saved(), "2|1|3|10.5000");
    EXPECT_EQ(rows(*dm.tblSklDokHgrid, {"CDokl"}), "2\n3");
    // Still four boxes: deleting one's own line or document shows none, not even a question.
    EXPECT_EQ(boxes.shown().size(), 4);
}

// A quantity of 0 is refused whatever the price settings say. A price of 0 is refused unless
// LzeNulCenyPrij allows it; when it is allowed, JeUpozorNulCenyPrij decides whether a warning
// appears, and the line is stored either way.
TEST_P(TdmSkladSavedDocumentsTest, AChangedLineIsCheckedBeforeItIsStored) {
    const struct {
        double prijem;
        qint64 fakCenaScaled;
        bool lzeNulCenyPrij;
        bool jeUpozorNulCenyPrij;
        const char* stored; // the first line afterwards
        // The cases build on one another: after a refusal the line must still hold what the last
        // accepted case stored, which is why 4 and 11.0000 appear three times.
        const char* box;    // title of the box shown, empty: none
    } cases[] = {
        {4, 110000, false, false, "1|1|4|11.0000", ""},
        {0, 110000, true, true, "1|1|4|11.0000", "KivoVTX"},
        {5, 0, false, false, "1|1|4|11.0000", "VORTANEX"},
        {5, 0, true, false, "1|1|5|0.0000", ""},
        {6, 0, true, true, "1|1|6|0.0000", "VORTANEX"},
    };
    ASSERT_TRUE(dm.tblSklDokHgrid->locate({"CDokl"}, {1}));
    for (const auto& c : cases) {
        prihlaseni.LzeNulCenyPrij = c.lzeNulCenyPrij;
        prihlaseni.JeUpozorNulCenyPrij = c.jeUpozorNulCenyPrij;
        // Boxes pile up over the cases, so only growth since this point counts as a box of the
        // current case.
        const qsizetype boxesBefore = boxes.shown().size();
        dm.tblSklDokRgrid->first();
        dm.tblSklDokRgrid->edit();
        dm.tblSklDokRgrid->setValue("Prijem", c.prijem);
        dm.tblSklDokRgrid->setValue("FakCena",
                                    QVariant::fromValue(db::Currency::fromScaled(c.fakCenaScaled)));
        dm.postSklDokRgrid();
        // Stored or refused, the grid must leave edit mode; which of the two happened is read from
        // the stored line below.
        EXPECT_EQ(dm.tblSklDokRgrid->state(), db::DatasetState::Browse);
        // saved() lists all documents, and document 1 comes first, so comparing only the leading
        // characters checks its line alone.
        EXPECT_EQ(saved().substr(0, std::string(c.stored).size()), c.stored) << c.prijem;
        EXPECT_EQ(boxes.shown().size() > boxesBefore ? boxes.shown().last().title : QString(),
                  QString(c.box));
    }
}

// Parameterised tests run only once their suite is instantiated, and instantiating the base suite
// does not cover the derived one, so each needs a line of its own.
VTX_INSTANTIATE_FOR_ENGINES(TdmSkladTest);
VTX_INSTANTIATE_FOR_ENGINES(TdmSkladSavedDocumentsTest);

} // namespace
