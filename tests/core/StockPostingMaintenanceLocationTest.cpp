/*
 * Posts the issue slip of one maintenance against stock kept at no, one or two locations, and
 * checks which location the posting takes the material from when the slip names none. Every case
 * runs on both database engines. SetUp opens a scratch database that plays both the local and the
 * central side. The test body then writes the parameter, the stock, the maintenance records and
 * the local slip, posts it, and reads the tables back as text. The stock has to be in place before
 * the posting call, because the expected rows are stated relative to it.
 */
#include "StockPostingFixture.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/translations/MessageTable.h"

using namespace vtx;
using namespace vtx::core;
using test::LocalLine;

namespace {

// Stock of M1 in store S1 at its locations (location, quantity); the store holds their sum, or 3 when the
// material has no location row.
using Placements = QList<std::pair<QString, double>>;

// One row of the test table: the stock and the slip to start from, then the expected outcome. An
// empty postedRow means that no SklDokR row may exist, which is what a refusal has to leave.
struct LocationCase {
    const char* name;
    bool locationsKept;
    Placements stock;
    QString Umisteni; // as the terminal's slip carries it
    bool posted;
    QString ZpravaSynch;
    std::string postedRow;      // SklDokR: Umisteni|StavPred|StavPo
    std::string locationsAfter; // SkladStavUmist: Umisteni|Mnozstvi
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// LocationCase.
void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

// Two messages joined without a separator. The empty brackets hold the location the slip left
// blank, so the text also shows that the posting found none to fill in.
const QString refusedWithoutLocation =
    QStringLiteral("Umisteni neexistuje. []Položka není na tomto skladu. [M1]");

// With locations kept, StavPred and StavPo follow the location, not the store: LocationGiven has 3
// + 2 = 5 in the store but expects 2 and 1 for A2. A location holding 0 is no candidate, so A2 is
// taken in the second case, while two locations with stock leave the choice open and the slip is
// refused. With locations not kept, the location row stays at 3.
const QList<LocationCase> cases{
    {"OneLocation", true, {{"A1", 3}}, {}, true, {}, "A1|3|2", "A1|2"},
    {"OneOfTwoLocationsHoldsStock", true, {{"A1", 0}, {"A2", 3}}, {}, true, {}, "A2|3|2", "A1|0\nA2|2"},
    {"TwoLocations", true, {{"A1", 2}, {"A2", 1}}, {}, false, refusedWithoutLocation, "", "A1|2\nA2|1"},
    {"NoLocationRow", true, {}, {}, false, refusedWithoutLocation, "", ""},
    {"LocationGiven", true, {{"A1", 3}, {"A2", 2}}, "A2", true, {}, "A2|2|1", "A1|3\nA2|1"},
    {"LocationsNotKept", false, {{"A1", 3}}, {}, true, {}, "null|3|2", "A1|3"},
};

class StockPostingMaintenanceLocation
    : public ::testing::TestWithParam<std::tuple<db::Engine, LocationCase>> {
protected:
    void SetUp() override {
        scratch = std::make_unique<test::ScratchDatabase>(std::get<0>(GetParam()));
        database = scratch->connect();
        test::StockPostingSite::create(*database, *database);
        poster.local = database.get();
        poster.central = database.get();
        poster.JmenoUIS = QStringLiteral("SKLAD");
        poster.now = QDateTime(QDate(2026, 3, 18), QTime(10, 30));
        poster.texts = stockPostingTexts(translations::MessageTable::of(QStringLiteral("TfrmMain")));
        poster.registerClient = [](bool) {};
    }

    void insert(const char* table, const QVariantMap& values) {
        test::StockPostingSite::insert(*database, table, values);
    }
    std::string rows(const char* table, const QStringList& fields) {
        return test::rowsText(test::tableRows(*database, db::Catalogue::central().require(table), fields));
    }

    // Declared before the connection so that it is destroyed after it; poster, declared last,
    // keeps raw pointers to the connection.
    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<db::Database> database;
    StockPoster poster;
};

// The slip of a performed maintenance issuing one unit of M1 from S1.
TEST_P(StockPostingMaintenanceLocation, TakesTheOnlyLocationHoldingTheMaterial) {
    const LocationCase& c = std::get<1>(GetParam());
    database
        ->exec(QStringLiteral("UPDATE \"Param\" SET \"SledSkladLokace\" = ?"),
               {database->dialect().toStorage(
                   *db::Catalogue::central().require("Param").field("SledSkladLokace"), c.locationsKept)})
        .finish();
    insert("CisSklUmist", {{"Sklad", "S1"}, {"Kod", "A2"}});
    double inStore = c.stock.isEmpty() ? 3 : 0;
    for (const auto& [umisteni, quantity] : c.stock) {
        insert("SkladStavUmist",
               {{"KodMat", "M1"}, {"CisSklad", "S1"}, {"Umisteni", umisteni}, {"Mnozstvi", quantity}});
        inStore += quantity;
    }
    // Written in every case, so NoLocationRow has 3 in the store and its refusal comes from the
    // location level.
    insert("SkladStav", {{"KodMat", "M1"},
                         {"CisSklad", "S1"},
                         {"Mnozstvi", inStore},
                         {"Cena", QVariant::fromValue(db::Currency::fromDouble(10))}});
    // L1, OPR and 5 have to agree in this record, its material row, the slip's header and the
    // issue below, although the key columns are named differently here.
    insert("Udrzby",
           {{"EvidCisloStroje", "L1"}, {"NazevStroje", "Lis"}, {"DruhUdrzby", "OPR"}, {"ProfPC", 5}});
    insert("UdrzbyMat",
           {{"IDstroje", "L1"}, {"IDprof", "OPR"}, {"ProfPC", 5}, {"KodMat", "M1"}, {"Mnozstvi", 1.0}});
    test::saveLocalDocument(*database, "V", "S1", {}, {LocalLine{"M1", 1, 0, c.Umisteni}},
                            {{"IDstroje", "L1"}, {"IDprof", "OPR"}, {"ProfPC", 5}});
    const MaintenanceIssue issue{"L1", "OPR", 5, "S1"};

    // The slip to commit is looked up before the posting starts, since arguments are evaluated
    // ahead of the call.
    const StockPostingResult result = postStockDocument(
        poster, [&](StockPosting& posting) { return posting.VystavVydejkuUdrzby(issue); },
        test::plainCommits(*database, *database, maintenanceIssueDocument(*database, issue)));

    EXPECT_EQ(result.outcome, c.posted ? StockPostingOutcome::Posted : StockPostingOutcome::Refused);
    EXPECT_EQ(result.ZpravaSynch, c.ZpravaSynch);
    EXPECT_EQ(rows("SklDokR", {"Umisteni", "StavPred", "StavPo"}), c.postedRow);
    EXPECT_EQ(rows("SkladStavUmist", {"Umisteni", "Mnozstvi"}), c.locationsAfter);
    // A posted slip takes one unit off the store's sum, 5 to 4 in LocationGiven; a refused one
    // leaves it, as the 3 in TwoLocations.
    EXPECT_EQ(rows("SkladStav", {"KodMat", "Mnozstvi"}),
              "M1|" + QString::number(inStore - (c.posted ? 1 : 0)).toStdString());
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<db::Engine, LocationCase>>& info) {
    return (std::get<0>(info.param) == db::Engine::Sqlite ? "Sqlite_" : "Postgres_") +
           std::string(std::get<1>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockPostingMaintenanceLocation,
                         ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                                            ::testing::ValuesIn(cases)),
                         caseName);

} // namespace
