/*
 * Checks the datasets held by the three data modules against real tables on every engine. The
 * first fixture opens each dataset, binds the modules to another connection and finally to none.
 * The second fills a small plant whose rows are chosen so that every filter has something to leave
 * out and lookups meet both known and unknown keys. Its tests compare the visible rows as text,
 * then the defaults of appended rows and the filter that writes a storekeeper once. The lookup
 * module is shared: the other two are constructed with it, so it must be created first.
 */
#include "AppServerTestSupport.h"
#include "vtx/appserver/TDM.h"
#include "vtx/appserver/TDMLookUp.h"
#include "vtx/appserver/TfrmTisky.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

using namespace vtx;
using namespace vtx::appserver;

namespace {

// Direct children only, in the order of the modules given; comparing two such lists therefore also
// shows whether a dataset was replaced by a new object.
QList<db::Dataset*> datasetsOf(const QList<QObject*>& modules) {
    QList<db::Dataset*> datasets;
    for (QObject* module : modules)
        datasets += module->findChildren<db::Dataset*>(Qt::FindDirectChildrenOnly);
    return datasets;
}

class DataModulesBinding : public test::EngineTest {};

// Wrong table, index or link names raise while opening. The datasets stay the same objects across
// connections: a new database closes them, and without one they refuse to open.
TEST_P(DataModulesBinding, EveryDatasetOpensOnTheCentralTablesAlsoAfterBindingAgain) {
    test::createCentralTables(db());
    TDMLookUp lookUp;
    TDM dm(lookUp);
    TfrmTisky tisky(lookUp);
    const QList<db::Dataset*> datasets = datasetsOf({&lookUp, &dm, &tisky});
    // A second connection to the same scratch database, so the tables created through db() are
    // there too. Being declared after the modules it is destroyed before them, and by then they
    // are bound to nullptr.
    const std::unique_ptr<db::Database> reconnected = scratch().connect();
    for (db::Database* database : {&db(), reconnected.get()}) {
        lookUp.bind(database);
        dm.bind(database);
        tisky.bind(database);
        EXPECT_EQ(datasetsOf({&lookUp, &dm, &tisky}), datasets);
        // In the second round this is the real check: every dataset was opened in the first round,
        // so an inactive one proves that binding closed it.
        for (db::Dataset* dataset : datasets)
            if (dataset->database()) // not one of the rows held in memory
                EXPECT_FALSE(dataset->isActive()) << dataset->objectName().toStdString();
        for (db::Dataset* dataset : datasets)
            EXPECT_NO_THROW(dataset->open()) << dataset->objectName().toStdString();
    }
    lookUp.bind(nullptr);
    dm.bind(nullptr);
    tisky.bind(nullptr);
    // One dataset from each module stands for the rest; without a database, opening must raise
    // rather than show nothing.
    for (db::Dataset* dataset : {dm.fftSklDokH, lookUp.fftMatCisLU, tisky.tblMatCisExport}) {
        EXPECT_FALSE(dataset->isActive());
        EXPECT_THROW(dataset->open(), vtx::Error);
    }
}

VTX_INSTANTIATE_FOR_ENGINES(DataModulesBinding);

// A small plant: one material in stock and one without, a receipt, an issue and the imports' scratch row,
// mail rules, users and a fault report.
class DataModules : public test::EngineTest {
protected:
    // The rows are inserted before the modules are bound. Many come in pairs, one that a filter or
    // lookup should find and one that it should not, so adding or changing a row can alter the
    // expected text of several cases.
    void SetUp() override {
        EngineTest::SetUp();
        test::createCentralTables(db());
        // New stock documents take their Uco, U24, from this row.
        insert("Param", {{"JeUcoSkl", true}, {"AktUcoSklDokl", "U24"}, {"SledSkladLokace", false}});
        insert("Uis", {{"KODUIS", 7}, {"JMENOUIS", "novak"}, {"CELEJMENO", "Jan Novák"}});
        insert("Uis", {{"KODUIS", 8}, {"JMENOUIS", "svoboda"}, {"CELEJMENO", "Petr Svoboda"}});
        insert("UisParam", {{"KodUIS", 7}, {"Mail", "novak@plant.cz"}});
        insert("Pracovnici", {{"OsobniCislo", 101}, {"Jmeno", "Karel"}, {"Prijmeni", "Dvořák"}});
        insert("CisDruhyMat", {{"DruhMat", "ND"}, {"Nazev", "Náhradní díly"}});
        insert("MatCis", {{"KodMat", "M1"},
                          {"NazevMat", "Ložisko 6204"},
                          {"Jednotka", "ks"},
                          {"Specifikace", "6204-2RS"},
                          {"JinyKodMat", "J1"},
                          {"DruhMat", "ND"}});
        // M2 has neither a material kind nor stock: its kind lookup is null, and it appears in the
        // material export with quantity 0, while M1 is left to the stock export.
        insert("MatCis", {{"KodMat", "M2"}, {"NazevMat", "Klínový řemen"}, {"Jednotka", "ks"}});
        insert("CisSklad", {{"Cislo", "S1"}, {"Nazev", "Hlavní sklad"}});
        insert("CisSklad", {{"Cislo", "S2"}, {"Nazev", "Dílna"}, {"JednaLokaceCisSkl", true}});
        // Quantity 7 at price 10 gives the 70.0000 expected in StavKcCalc.
        insert("SkladStav", {{"KodMat", "M1"}, {"CisSklad", "S1"}, {"Mnozstvi", 7.0}, {"Cena", 10.0}});
        insert("SkladStavUmist",
               {{"KodMat", "M1"}, {"CisSklad", "S1"}, {"Umisteni", "A1"}, {"Mnozstvi", 4.0}});
        // Inserted out of order on purpose of the ordering check: the export has to show user 7
        // with S1 and S2, then user 8 with S1.
        insert("SkladRights", {{"CisSklad", "S2"}, {"KodUIS", 7}});
        insert("SkladRights", {{"CisSklad", "S1"}, {"KodUIS", 8}});
        insert("SkladRights", {{"CisSklad", "S1"}, {"KodUIS", 7}});
        // One row per document: SQLite keeps the auto number CDokl unique.
        insert("SklDokH", {{"CDokl", 5},
                           {"Zn", "P"},
                           {"Sklad", "S1"},
                           {"Dim1", "D1"},
                           {"Zapsal", "novak"},
                           {"DatCasFixace", QDateTime(QDate(2027, 2, 1), QTime(6, 30, 15))}});
        insert("SklDokH", {{"CDokl", 6}, {"Zn", "V"}, {"Sklad", "S1"}});
        // The receipt behind several expected values: 3 pieces at 10.5 make 31.5000, and the 7 in
        // stock become 10.
        insert("SklDokR", {{"CDokl", 5},
                           {"Zn", "P"},
                           {"Sklad", "S1"},
                           {"KodPol", "M1"},
                           {"Prijem", 3.0},
                           {"FakCena", 10.5},
                           {"Dim4", "1"},
                           {"Por", 1}});
        insert("SklDokR", {{"CDokl", 6}, {"Zn", "V"}, {"Sklad", "S1"}, {"KodPol", "M1"}, {"Vydej", 2.0}});
        // This row has no header, so it shows up in SklDokRdel but adds no document to the header
        // list.
        insert("SklDokR", {{"CDokl", kScratchDocument}, {"Zn", "P"}, {"Sklad", "S1"}, {"KodPol", "M2"}});
        // KODUZV is text yet has to find the person with OsobniCislo 101. X9 and NEZNAMY match
        // nothing, so the second movement shows null for both names.
        insert("Pohyby", {{"CISLO", 1}, {"KODUZV", "101"}, {"EANKOD", "M1"}});
        insert("Pohyby", {{"CISLO", 2}, {"KODUZV", "X9"}, {"EANKOD", "NEZNAMY"}});
        insert("Udrzby",
               {{"EvidCisloStroje", "L1"}, {"NazevStroje", "Lis"}, {"DruhUdrzby", "Mazání"}, {"ProfPC", 1}});
        // Worker 999 is absent from Pracovnici; the export must keep the row and leave the name
        // null.
        for (int osobniCislo : {101, 999})
            insert("UdrzbyPrac", {{"IDstroje", "L1"},
                                  {"IDprof", "Mazání"},
                                  {"ProfPC", 1},
                                  {"OsobniCislo", osobniCislo},
                                  {"KodProfs", "ZAM"}});
        insert("Mail", {{"Subject", "neodeslaný"}, {"Send", false}});
        insert("Mail", {{"Subject", "odeslaný"}, {"Send", true}});
        // Only rule 1 is both active and of the kind DenniTestPlan: rule 2 differs in Podnet, rule
        // 3 is inactive.
        insert("FiltrPager", {{"PorFP", 1},
                              {"Nazev", "Plán"},
                              {"FiltrHlas", 0},
                              {"JeAkt", true},
                              {"Podnet", "DenniTestPlan"}});
        insert("FiltrPager",
               {{"PorFP", 2}, {"Nazev", "Test"}, {"FiltrHlas", 0}, {"JeAkt", true}, {"Podnet", "DenniTest"}});
        insert("FiltrPager", {{"PorFP", 3},
                              {"Nazev", "Starý"},
                              {"FiltrHlas", 0},
                              {"JeAkt", false},
                              {"Podnet", "DenniTestPlan"}});
        // Of the recipients of rule 1, pager 2 is inactive and drops out. Pager 3 belongs to user
        // 8, who has no UisParam row, so its mail address is null while the recipient stays
        // listed.
        insert("SznPager", {{"PorFP", 1}, {"CisPager", "1"}, {"JeAkt", true}, {"KodUIS", 7}});
        insert("SznPager", {{"PorFP", 1}, {"CisPager", "2"}, {"JeAkt", false}, {"KodUIS", 7}});
        insert("SznPager", {{"PorFP", 1}, {"CisPager", "3"}, {"JeAkt", true}, {"KodUIS", 8}});
        insert("UISposition", {{"Pozice", "MISTR"}, {"KodUIS", 7}});
        // User 9 does not exist in Uis, so both calculated fields of this position are null.
        insert("UISposition", {{"Pozice", "SKLADNIK"}, {"KodUIS", 9}});
        insert("UISgroupH", {{"UISgr", "UDRZBA"}});
        insert("UISgroupR", {{"UISgr", "UDRZBA"}, {"KodUIS", 8}});
        insert("Stroje", {{"EvidCislo", "L1"}, {"Nazev", "Lis"}, {"SKP", "123"}, {"ZodOsobaStroj", 101}});
        insert("TypHlas", {{"Typ", "PORUCHA"}, {"Nazev", "Porucha"}, {"Mail", true}});
        insert("CisTypRes", {{"Typ", "OPR"}, {"Nazev", "Oprava"}});
        insert("Hlaseni", {{"PorHlas", 1},
                           {"EvidCislo", "L1"},
                           {"TypHlas", "PORUCHA"},
                           {"Kdo", "novak"},
                           {"TypRes", "OPR"},
                           {"ZodOsobaSafety", 101}});
        // A report whose machine, type and reporter are all unknown: each calculated field has to
        // be null and the row must still be listed.
        insert("Hlaseni", {{"PorHlas", 2}, {"EvidCislo", "X"}, {"TypHlas", "NIC"}, {"Kdo", "nikdo"}});
        lookUp.bind(&db());
        dm.bind(&db());
        tisky.bind(&db());
    }

    // Values are written by the table's definition in the central catalogue, not by a dataset, so
    // the modules' filters and defaults play no part in the test data.
    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(db(), db::Catalogue::central().require(QString::fromLatin1(table)), values);
    }

    // The fields of every visible row, as text.
    static std::string rows(db::Dataset& ds, const QStringList& fields) {
        return test::rowsText(test::datasetRows(ds, fields));
    }

    // Keep this order: members are constructed as declared, and the two modules below take a
    // reference to lookUp in their initialisers.
    TDMLookUp lookUp;
    TDM dm{lookUp};
    TfrmTisky tisky{lookUp};
};

// In the expected text fields are separated by a bar and rows by a line break; a missing value
// reads null.
struct ShownRows {
    const char* dataset;
    QStringList masters; // opened first, in this order, on their first row
    QStringList fields;
    const char* expected;
};

TEST_P(DataModules, FiltersAndCalculatedFieldsShowTheirRows) {
    // Cases with masters depend on where these stand. For tblPohybyOzn the header stops on
    // document 5, its row on M1, and only movement 1 carries that code.
    const ShownRows cases[] = {
        // Stock, as the field client shows it
        {"fftSklDokR",
         {"fftSklDokH"},
         {"KodPol", "NazevMatLookUp", "StavPredLookUp", "StavPoCalc", "SumaFakCena"},
         "M1|Ložisko 6204|7|10|31.5000"},
        {"fftSklDokH", {}, {"CDokl", "SkladNazevLookUp"}, "5|Hlavní sklad\n6|Hlavní sklad"},
        {"fftSkladStavAll",
         {},
         {"StavKcCalc", "NazevMatLookUp", "SkladNazevLookUp"},
         "70.0000|Ložisko 6204|Hlavní sklad"},
        {"fftMatCis", {}, {"KodMat", "DruhMatLookUp"}, "M1|Náhradní díly\nM2|null"},
        // Stock documents of the jobs
        {"SklDokR",
         {"SklDokH"},
         {"CDokl", "ZapsalCalc", "DatumCalc", "CasCalc"},
         "5|novak|2027-02-01|06:30:15.000"},
        {"tblSklDokRexport", {}, {"CDokl", "Zn"}, "6|V"},
        {"SklDokRdel", {}, {"CDokl", "KodPol"}, "1230000000|M2"},
        {"tblPohybyOzn", {"fftSklDokH", "fftSklDokR"}, {"CISLO"}, "1"},
        {"tblPohybyFind",
         {},
         {"CISLO", "JmenoUZVcalc", "NazevMatCalc"},
         "1|Karel Dvořák|Ložisko 6204\n2|null|null"},
        {"tblUdrzbyPracExport",
         {"tblUdrzbyExport"},
         {"OsobniCislo", "Jmeno", "Prijmeni"},
         "101|Karel|Dvořák\n999|null|null"},
        // Mail queue, rules and recipients
        {"nxMailFiltr", {}, {"Subject"}, "neodeslaný"},
        {"nxMailDel", {}, {"Subject"}, "odeslaný"},
        {"nxFiltrPagerPlan", {}, {"PorFP"}, "1"},
        {"nxSznPagerPlan", {"nxFiltrPagerPlan"}, {"CisPager", "MailCalc"}, "1|novak@plant.cz\n3|null"},
        {"nxUISposition",
         {},
         {"Pozice", "MailCalc", "CeleJmenoCalc"},
         "MISTR|novak@plant.cz|Jan Novák\nSKLADNIK|null|null"},
        {"nxUISgroupR", {"nxUISgroupH"}, {"KodUIS", "MailCalc", "CeleJmenoCalc"}, "8|null|Petr Svoboda"},
        {"tblHlaseniDenniTest",
         {},
         {"PorHlas", "NazevStrojeCalc", "SKPCalc", "ZodOsobaStrojCalc", "TypHlasNazevCalc", "MailCalc",
          "KdoFullLookUp", "ZodOsobaSafetyCalc", "TypResNazevCalc"},
         "1|Lis|123|Karel Dvořák|Porucha|true|Jan Novák|Karel Dvořák|Oprava\n"
         "2|null|null|null|null|null|null|null|null"},
        // The files of the handheld terminals
        {"tblSkladStavExport",
         {},
         {"KodMat", "CISSKK", "KATSKK", "NAZSKK", "JEDSKK", "JEDVZT", "Mnozstvi", "CisSklad", "SPEC",
          "JINYKOD"},
         "M1|M1|1|Ložisko 6204|ks|1|7|S1|6204-2RS|J1"},
        {"tblMatCisExport",
         {},
         {"KodMat", "CISSKK", "KATSKK", "NAZSKK", "JEDSKK", "JEDVZT", "Mnozstvi", "KODSKL", "SPEC",
          "JINYKOD"},
         "M2|M2|1|Klínový řemen|ks|1|0|MatCis|null|null"},
        {"tblCisSkladExport", {}, {"Cislo", "POLSKL"}, "S1|1\nS2|0"},
        {"tblSkladStavUmistExport",
         {},
         {"CisSklad", "Umisteni", "KodMat", "CISSKK", "NAZSKK", "KODBTH", "JEDSKK", "JEDVZT", "Mnozstvi"},
         "S1|A1|M1|M1|Ložisko 6204|null|ks|1|4"},
        {"tblSkladRightsExport",
         {},
         {"KodUIS", "CisSklad", "NAZUZV"},
         "7|S1|Jan Novák\n7|S2|Jan Novák\n8|S1|Petr Svoboda"},
    };
    // Searches by object name, first in dm and then in tisky; lookUp is not searched. The cast
    // gives both return statements the same type, which the lambda needs.
    const auto find = [this](const QString& name) {
        for (QObject* module : std::initializer_list<QObject*>{&dm, &tisky})
            if (auto* dataset = module->findChild<db::Dataset*>(name, Qt::FindDirectChildrenOnly))
                return dataset;
        return static_cast<db::Dataset*>(nullptr);
    };
    for (const ShownRows& c : cases) {
        SCOPED_TRACE(c.dataset);
        // A detail shows the rows of its master's current row, so the masters are open and
        // positioned before it is read.
        for (const QString& master : c.masters)
            find(master)->open();
        db::Dataset* dataset = find(QString::fromLatin1(c.dataset));
        ASSERT_NE(dataset, nullptr);
        EXPECT_EQ(rows(*dataset, c.fields), c.expected);
        // Closing everything in the two modules keeps a master's position in one case from
        // reaching the next.
        for (db::Dataset* open : datasetsOf({&dm, &tisky}))
            open->close();
    }
}

// The new row takes number 5 and D1 from the header the cursor stands on, and Por 2 because the
// document already has row 1.
TEST_P(DataModules, NewStockDocumentsTakeParamAndTheirHeaderAndSumsComeFromTheRows) {
    dm.fftSklDokH->open();
    dm.fftSklDokH->append();
    EXPECT_EQ(dm.fftSklDokH->value("Uco").toString(), QStringLiteral("U24"));
    // The appended header is dropped, so that first() lands on document 5 and the row below is
    // created for it.
    dm.fftSklDokH->cancel();
    dm.fftSklDokH->first();
    dm.fftSklDokR->open();
    dm.fftSklDokR->append();
    EXPECT_EQ(test::rowsText({{dm.fftSklDokR->value("CDokl"), dm.fftSklDokR->value("Dim1"),
                               dm.fftSklDokR->value("Uco"), dm.fftSklDokR->value("Por")}}),
              "5|D1|U24|2");
    dm.fftSklDokR->cancel();
    // The scaled value has four decimals: 3 pieces at 10.5 are 31.5, that is 315000.
    EXPECT_EQ(dm.ffqSumFak(5).Prijem, db::Currency::fromScaled(315000));
}

// The export holds three rows, two of them for user 7, so each pass should let through two names.
// The reset before the second pass makes the same names come again.
TEST_P(DataModules, EveryStorekeeperIsWrittenOnceUntilTheListIsReset) {
    QStringList written;
    db::Dataset& rights = *tisky.tblSkladRightsExport;
    rights.open();
    for (int pass = 0; pass < 2; ++pass) {
        tisky.resetSkladnici();
        for (rights.first(); !rights.eof(); rights.next())
            if (tisky.SMExportToTextSKLADNICIBeforeRecord(rights))
                written << rights.value("NAZUZV").toString();
    }
    EXPECT_EQ(written, QStringList({"Jan Novák", "Petr Svoboda", "Jan Novák", "Petr Svoboda"}));
}

VTX_INSTANTIATE_FOR_ENGINES(DataModules);

} // namespace
