/*
 * Posts receipts, issue slips and transfers from a table of cases and compares the outcome, the
 * message and the resulting table rows, on both database engines. A case first arranges parameters
 * and stock, then its lines are saved as a local document, and the letter in zn selects the
 * posting method. One scratch database serves as local and central side, which works because the
 * local tables carry their own names. After the posting, the test checks what holds for every case
 * (document number, counter, local document, client registration) and then the tables the case
 * lists.
 */
#include "StockPostingFixture.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/translations/MessageTable.h"

#include <functional>

using namespace vtx;
using namespace vtx::core;
using test::LocalLine;

namespace {

// Fixed so that dates can be expected as text: receipts carry this day at midnight in DatumPoh.
// The transfer case expects 1 March there instead.
const QDateTime now(QDate(2026, 3, 18), QTime(10, 30));

// One table's fields after the posting, as text (see test::rowsText); the rows ordered by the first field.
struct TableAfter {
    // Looked up in the central catalogue, so a local table cannot be named here.
    const char* table;
    QStringList fields;
    // Fields are parted by a bar and rows by a line break; a missing value reads null, and an
    // empty text means that the table has no rows.
    std::string rows;
};

// One posting with its starting state and its expected result. Leaving arrange empty keeps the
// site as created, and leaving after empty limits the case to the checks common to all of them.
struct PostingCase {
    const char* name;
    std::function<void(db::Database&)> arrange;
    // P is a receipt, V an issue and M a transfer; sklKam is filled for transfers, which need a
    // target store.
    QString zn, sklad, sklKam;
    QList<LocalLine> lines;
    bool posted;
    // Stays empty for a posted document, but also for some refusals: an empty document, and a
    // receipt while JeInventura, JeInventuraSK or JeUzaverka is set.
    QString ZpravaSynch;
    QList<TableAfter> after;
    QVariantMap localHeader = {}; // further fields of the saved local header
};

// The case's name in test listings, in place of its bytes.
void PrintTo(const PostingCase& c, std::ostream* os) {
    *os << c.name;
}

// Finishing the query releases its statement at once, so that it does not stay active on the
// connection the posting will use.
void exec(db::Database& db, const QString& sql) {
    db.exec(sql).finish();
}

// The field name goes into the SQL text because a column cannot be bound as a parameter, while the
// value is bound after conversion to the engine's storage form. There is no WHERE, so the change
// reaches every row of Param. PovolMinusStav shows how a parameter shifts a result: an issue
// without stock is refused either way, but with a different message, and a transfer keeps the
// message about the missing item.
void setParam(db::Database& db, const char* field, const QVariant& value) {
    db.exec(QStringLiteral("UPDATE \"Param\" SET \"%1\" = ?").arg(QLatin1String(field)),
            {db.dialect().toStorage(*db::Catalogue::central().require("Param").field(field), value)})
        .finish();
}

// M1 received into store S1 at 10.00.
void storeStock(db::Database& db, double quantity) {
    // Fills the store level but leaves Vydej, VydejKc and the totals in MatCis alone, which is why
    // the expected rows show null for the issue columns and zero totals after a transfer. A
    // quantity of 0.3 with an issue of 0.1 has to leave 0.2, though plain subtraction of doubles
    // gives 0.19999999999999998.
    test::StockPostingSite::insert(
        db, "SkladStav",
        {{"KodMat", "M1"},
         {"CisSklad", "S1"},
         {"Prijem", quantity},
         {"PrijemKc", QVariant::fromValue(db::Currency::fromDouble(quantity * 10))},
         {"Mnozstvi", quantity},
         {"Cena", QVariant::fromValue(db::Currency::fromDouble(10))}});
}
// Worth 30.0000, the base of several cases. Receiving 3 more at price 0 gives 30 / 6 = 5.0000 as
// the new average, with the former 10.0000 kept in the posted row. Issuing 2 twice is refused at
// the second row, because the first leaves 1: rows of one document draw on the same stock.
void stockOfThree(db::Database& db) {
    storeStock(db, 3);
}

// The expected texts follow this column order, so a change here has to be repeated in each case
// that uses it. CisSklad comes first and thereby sorts S1 before S2.
const QStringList storeLevel{"CisSklad", "KodMat",  "Prijem",   "PrijemKc",
                             "Vydej",    "VydejKc", "Mnozstvi", "Cena"};
// Totals of a material over the stores. A transfer leaves them unchanged, as the goods only move
// from one store to another.
const QStringList materialTotals{"KodMat", "Prijem", "PrijemKc", "Vydej", "VydejKc", "Mnozstvi", "Cena"};

// Values stand in the order of PostingCase, and a line gives material, quantity, price, location
// and target location. Refused cases mostly name no tables, since the common checks already
// require that no central header was added. Messages of several failed checks are joined without a
// separator, as UnknownLocations shows.
const QList<PostingCase> cases{
    {"ReceiptIntoStoreWithoutRow",
     {},
     "P",
     "S1",
     {},
     {{"M1", 3, 10}},
     true,
     {},
     {{"SkladStav", storeLevel + QStringList{"PrijemBezPrevodekKc", "JinyKodMat", "Specifikace"},
       "S1|M1|3|30.0000|null|null|3|10.0000|30.0000|J1|6204"},
      {"MatCis", materialTotals + QStringList{"DatPocPrij"},
       "M1|3|30.0000|0|0.0000|3|10.0000|2026-03-18T00:00:00.000\n"
       "M2|0|0.0000|0|0.0000|0|null|null"},
      {"SklDokH",
       {"CDokl", "Zn", "Sklad", "SumFakCena", "SumCenaMJ", "Zapsal", "DatumPoh"},
       "100|P|S1|30.0000|30.0000|SKLAD|2026-03-18T00:00:00.000"},
      {"SklDokR",
       {"CDokl", "KodPol", "Prijem", "FakCena", "CenaMJ", "StavPred", "StavPo", "AktCenaPredFix", "Por"},
       "100|M1|3|10.0000|10.0000|0|3|null|1"}}},
    {"ReceiptRowsTakeTheHeadersDim1WhenTheLocalHeaderNamesOne",
     {},
     "P",
     "S1",
     {},
     {{"M1", 1, 10}, {"M2", 1, 10}},
     true,
     {},
     {{"SklDokH", {"CDokl", "VS", "Dim1"}, "100|FA-2026-17|FA-2026-17"},
      {"SklDokR", {"KodPol", "Dim1"}, "M1|FA-2026-17\nM2|FA-2026-17"}},
     {{"VS", "FA-2026-17"}, {"Dim1", "ZAK-5"}}},
    {"ReceiptRowsTakeNoDim1WhenTheLocalHeaderHasNone",
     {},
     "P",
     "S1",
     {},
     {{"M1", 1, 10}},
     true,
     {},
     {{"SklDokH", {"CDokl", "VS", "Dim1"}, "100|FA-2026-17|FA-2026-17"},
      {"SklDokR", {"KodPol", "Dim1"}, "M1|null"}},
     {{"VS", "FA-2026-17"}}},
    {"ZeroPriceLowersTheAverage",
     stockOfThree,
     "P",
     "S1",
     {},
     {{"M1", 3, 0}},
     true,
     {},
     {{"SkladStav", storeLevel, "S1|M1|6|30.0000|null|null|6|5.0000"},
      {"SklDokR", {"CDokl", "FakCena", "StavPred", "StavPo", "AktCenaPredFix"}, "100|0.0000|3|6|10.0000"}}},
    {"TwoReceiptRowsOfOneMaterialWithFifo",
     [](db::Database& db) {
         // With JeFIFO set, received rows are numbered on from PoslPrijPC: 7 leads to 8 and 9, and
         // 9 is stored back. The second row starts from the stock the first one left, 1, and the
         // average becomes (1 * 10 + 2 * 13) / 3 = 12.0000.
         setParam(db, "JeFIFO", true);
         exec(db, "UPDATE \"MatCis\" SET \"PoslPrijPC\" = 7 WHERE \"KodMat\" = 'M1'");
     },
     "P",
     "S1",
     {},
     {{"M1", 1, 10}, {"M1", 2, 13}},
     true,
     {},
     {{"SklDokR", {"Por", "PrijPC", "StavPred", "StavPo", "AktCenaPredFix"}, "1|8|0|1|null\n2|9|1|3|10.0000"},
      {"SkladStav", storeLevel, "S1|M1|3|36.0000|null|null|3|12.0000"},
      {"MatCis", {"KodMat", "PoslPrijPC", "Mnozstvi"}, "M1|9|3\nM2|null|0"}}},
    {"IssueOfAPartLeavesTheExactRest",
     [](db::Database& db) { storeStock(db, 0.3); },
     "V",
     "S1",
     {},
     {{"M1", 0.1}},
     true,
     {},
     {{"SkladStav", storeLevel + QStringList{"VydejBezPrevodekKc"},
       "S1|M1|0.3|3.0000|0.1|1.0000|0.2|10.0000|1.0000"},
      {"SklDokR", {"CDokl", "Vydej", "CenaMJ", "StavPred", "StavPo"}, "100|0.1|10.0000|0.3|0.2"},
      {"SklDokH", {"CDokl", "SumCenaMJ"}, "100|1.0000"}}},
    {"IssueOfTheWholeStockWithOpeningBalance",
     [](db::Database& db) {
         // The stock comes from the opening balance alone, with no receipt. Issuing all 2 pieces
         // books 20.0000 as issued and leaves price 0.0000 instead of dividing by a zero quantity;
         // the receipt columns stay null.
         test::StockPostingSite::insert(db, "SkladStav",
                                        {{"KodMat", "M1"},
                                         {"CisSklad", "S1"},
                                         {"PocStav", 2.0},
                                         {"PocStavKc", QVariant::fromValue(db::Currency::fromDouble(20))},
                                         {"Mnozstvi", 2.0},
                                         {"Cena", QVariant::fromValue(db::Currency::fromDouble(10))}});
     },
     "V",
     "S1",
     {},
     {{"M1", 2}},
     true,
     {},
     {{"SkladStav", storeLevel, "S1|M1|null|null|2|20.0000|0|0.0000"}}},
    {"IssueOfMoreThanTheStock",
     stockOfThree,
     "V",
     "S1",
     {},
     {{"M1", 5}},
     false,
     "Nestačí množství pro výdej. [M1 : 5]",
     {{"SkladStav", storeLevel, "S1|M1|3|30.0000|null|null|3|10.0000"}, {"SklDokR", {"CDokl"}, ""}}},
    {"TwoIssueRowsTogetherExceedingTheStock",
     stockOfThree,
     "V",
     "S1",
     {},
     {{"M1", 2}, {"M1", 2}},
     false,
     "Nestačí množství pro výdej. [M1 : 2]",
     {}},
    {"IssueWithoutStockWhileMinusStockIsOff",
     {},
     "V",
     "S1",
     {},
     {{"M1", 1}},
     false,
     "Položka není na tomto skladu. [M1]",
     {}},
    {"IssueWithoutStockWhileMinusStockIsOn",
     [](db::Database& db) { setParam(db, "PovolMinusStav", true); },
     "V",
     "S1",
     {},
     {{"M1", 1}},
     false,
     "Nestačí množství pro výdej. [M1 : 1]",
     {}},
    {"TransferWithoutStock",
     [](db::Database& db) { setParam(db, "PovolMinusStav", true); },
     "M",
     "S1",
     "S2",
     {{"M1", 1}},
     false,
     "Položka není na tomto skladu. [M1]",
     {}},
    {"TransferIntoStoreWithoutRow",
     stockOfThree,
     "M",
     "S1",
     "S2",
     {{"M1", 2, 0, {}, "B1"}},
     true,
     {},
     {{"SkladStav", storeLevel + QStringList{"PrevodVyd", "PrevodPrij", "Umisteni"},
       "S1|M1|3|30.0000|2|20.0000|1|10.0000|2|null|null\nS2|M1|2|20.0000|null|null|2|10.0000|null|2|B1"},
      {"MatCis", materialTotals, "M1|0|0.0000|0|0.0000|0|null\nM2|0|0.0000|0|0.0000|0|null"},
      {"SklDokR",
       {"CDokl", "Prevod", "CenaMJ", "StavPred", "StavPo", "StavPredKam", "StavPoKam", "SklKam"},
       "100|2|10.0000|3|1|0|2|S2"},
      {"SklDokH",
       {"CDokl", "Sklad", "SklKam", "SumCenaMJ", "DatumPoh"},
       "100|S1|S2|20.0000|2026-03-01T00:00:00.000"}}},
    {"TransferOfNothing", stockOfThree, "M", "S1", "S2", {{"M1", 0}}, false, "Nulové množství.", {}},
    {"TransferToUnknownStore", stockOfThree, "M", "S1", "S9", {{"M1", 1}}, false, "SkladKam neexistuje.", {}},
    {"NegativeQuantity", {}, "P", "S1", {}, {{"M1", -1, 10}}, false, "Mínusové množství. [M1 -1]", {}},
    {"UnknownStore", {}, "P", "S9", {}, {{"M1", 1, 10}}, false, "Sklad neexistuje. [S9]", {}},
    {"ReceiptAtLocation",
     [](db::Database& db) { setParam(db, "SledSkladLokace", true); },
     "P",
     "S1",
     {},
     {{"M1", 3, 10, "A1"}},
     true,
     {},
     {{"SkladStavUmist",
       {"CisSklad", "KodMat", "Umisteni", "Prijem", "Mnozstvi", "JinyKodMat"},
       "S1|M1|A1|3|3|J1"},
      {"SkladStav", {"CisSklad", "Umisteni", "Mnozstvi"}, "S1|A1|3"}}},
    {"TransferBetweenLocations",
     [](db::Database& db) {
         // Store and location both start at 3, so the two levels agree. Moving 2 leaves 3 - 2 = 1
         // at A1 and creates the row for B1 in S2 with 2.
         setParam(db, "SledSkladLokace", true);
         stockOfThree(db);
         test::StockPostingSite::insert(
             db, "SkladStavUmist",
             {{"KodMat", "M1"}, {"CisSklad", "S1"}, {"Umisteni", "A1"}, {"Mnozstvi", 3.0}});
     },
     "M",
     "S1",
     "S2",
     {{"M1", 2, 0, "A1", "B1"}},
     true,
     {},
     {{"SkladStavUmist",
       {"CisSklad", "Umisteni", "PrevodVyd", "PrevodPrij", "Mnozstvi"},
       "S1|A1|2|null|1\nS2|B1|null|2|2"},
      {"SklDokR", {"StavPred", "StavPo", "StavPredKam", "StavPoKam"}, "3|1|0|2"}}},
    {"UnknownLocations",
     [](db::Database& db) { setParam(db, "SledSkladLokace", true); },
     "M",
     "S1",
     "S2",
     {{"M1", 2, 0, "X1", "X2"}},
     false,
     "Umisteni neexistuje. [X1]UmisteniKam neexistuje. [X2]Položka není na tomto skladu. [M1]",
     {}},
    // Issue lines carry no location, so with locations kept an issue slip never passes.
    {"IssueSlipWithLocationsKept",
     [](db::Database& db) {
         // The store level holds 3 pieces, so the second message of this refusal speaks of the
         // location level and not of an empty store.
         setParam(db, "SledSkladLokace", true);
         stockOfThree(db);
     },
     "V",
     "S1",
     {},
     {{"M1", 1}},
     false,
     "Umisteni neexistuje. []Položka není na tomto skladu. [M1]",
     {}},
    {"Inventory",
     [](db::Database& db) { setParam(db, "JeInventura", true); },
     "P",
     "S1",
     {},
     {{"M1", 1, 1}},
     false,
     {},
     {}},
    {"StockTaking",
     [](db::Database& db) { setParam(db, "JeInventuraSK", true); },
     "P",
     "S1",
     {},
     {{"M1", 1, 1}},
     false,
     {},
     {}},
    {"Closing",
     [](db::Database& db) { setParam(db, "JeUzaverka", true); },
     "P",
     "S1",
     {},
     {{"M1", 1, 1}},
     false,
     {},
     {}},
    {"LeftoverScratchDocumentIsRemoved",
     [](db::Database& db) {
         // A header and a row under the scratch number imitate a posting that was broken off. The
         // new document has to be posted as 100 with neither of them left.
         test::StockPostingSite::insert(db, "SklDokH", {{"CDokl", scratchDocumentNumber}, {"Zn", "P"}});
         // M2 differs from the material being received, so a leftover row would show up in the
         // expected text.
         test::StockPostingSite::insert(db, "SklDokR",
                                        {{"CDokl", scratchDocumentNumber}, {"Zn", "P"}, {"KodPol", "M2"}});
     },
     "P",
     "S1",
     {},
     {{"M1", 1, 1}},
     true,
     {},
     {{"SklDokH", {"CDokl"}, "100"}, {"SklDokR", {"CDokl", "KodPol"}, "100|M1"}}},
    {"MaterialWithoutCatalogueRow",
     {},
     "P",
     "S1",
     {},
     {{"M9", 2, 5}},
     true,
     {},
     {{"SkladStav", storeLevel, "S1|M9|2|10.0000|null|null|2|5.0000"},
      {"MatCis", {"KodMat", "Mnozstvi"}, "M1|0\nM2|0"}}},
    {"EmptyDocument", {}, "P", "S1", {}, {}, false, {}, {}},
    {"NumberAlreadyTaken",
     [](db::Database& db) {
         // Takes the number that the counter will hand out next. The posting has to refuse with
         // its text about another user and leave the counter at 100.
         test::StockPostingSite::insert(db, "SklDokH", {{"CDokl", 100}, {"Zn", "V"}});
     },
     "P",
     "S1",
     {},
     {{"M1", 1, 1}},
     false,
     "(někdo jiný právě pořizuje skladový doklad)",
     {}},
};

class StockPostingRules : public ::testing::TestWithParam<std::tuple<db::Engine, PostingCase>> {
protected:
    // Gives each test a database of its own, so the counter starts at 100 and no rows carry over
    // between cases.
    void SetUp() override {
        scratch = std::make_unique<test::ScratchDatabase>(std::get<0>(GetParam()));
        database = scratch->connect();
        test::StockPostingSite::create(*database, *database);
        poster.local = database.get();
        poster.central = database.get();
        poster.JmenoUIS = QStringLiteral("SKLAD");
        poster.now = now;
        poster.texts = stockPostingTexts(translations::MessageTable::of(QStringLiteral("TfrmMain")));
        // Records the calls instead of registering anything, so that the test can check their
        // order afterwards.
        poster.registerClient = [this](bool posting) { registrations << (posting ? "SKLAD" : "plain"); };
    }

    std::string rows(const char* table, const QStringList& fields) {
        return test::rowsText(test::tableRows(*database, db::Catalogue::central().require(table), fields));
    }
    // The next document number to be given out; it has to move with a posted document and stay put
    // after a refusal.
    qint64 counter() {
        QSqlQuery query = database->exec(QStringLiteral("SELECT \"CisSkladDokl\" FROM \"Param\""));
        query.next();
        return query.value(0).toLongLong();
    }

    // Members are destroyed in reverse order, so the connection closes before the scratch database
    // goes.
    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<db::Database> database;
    StockPoster poster;
    QStringList registrations;
};

TEST_P(StockPostingRules, PostsOrRefusesByTheRules) {
    const PostingCase& c = std::get<1>(GetParam());
    // Calling an empty std::function would throw, and several cases need no preparation.
    if (c.arrange)
        c.arrange(*database);
    // Saved after arrange, and the returned number identifies the document for both the posting
    // and its commit.
    const qint64 local = test::saveLocalDocument(*database, c.zn, c.sklad, c.sklKam, c.lines, c.localHeader);

    const StockPostingResult result = postStockDocument(
        poster,
        [&](StockPosting& posting) {
            // Letters other than P and V fall through to the transfer, so a new kind of document
            // needs its own branch here.
            if (c.zn == "P")
                return posting.VystavPrijemku({local});
            if (c.zn == "V")
                return posting.VystavVydejku({local});
            return posting.VystavPrevodku({local});
        },
        test::plainCommits(*database, *database, {local}));

    EXPECT_EQ(result.outcome, c.posted ? StockPostingOutcome::Posted : StockPostingOutcome::Refused);
    EXPECT_EQ(result.ZpravaSynch, c.ZpravaSynch);
    // A refusal reports 0, so a caller cannot take a number from it that was not used.
    EXPECT_EQ(result.CDokl, c.posted ? 100 : 0);
    EXPECT_EQ(counter(), c.posted ? 101 : 100);
    // Posting removes the local document; a refusal keeps it under its local number, so that it
    // can be corrected and sent again.
    EXPECT_EQ(
        test::rowsText(test::tableRows(*database, db::Catalogue::local().require("m_SklDokH"), {"CDokl"})),
        c.posted ? "" : std::to_string(local));
    // The client registers for posting first and goes back to the plain registration last, for
    // refused documents as well. Both calls need a list that is not empty, so at least one
    // registration is a precondition.
    EXPECT_EQ(registrations.first(), "SKLAD");
    EXPECT_EQ(registrations.last(), "plain");
    for (const TableAfter& after : c.after)
        EXPECT_EQ(rows(after.table, after.fields), after.rows) << after.table;
    // A refusal must leave no central header, not even one under the scratch number.
    // NumberAlreadyTaken keeps the header 100 it put there itself. Building a std::string makes
    // the comparison one of text instead of pointers.
    if (!c.posted) {
        EXPECT_EQ(rows("SklDokH", {"CDokl"}), c.name == std::string("NumberAlreadyTaken") ? "100" : "");
    }
}

// Names the engine first so that a filter can select one of them; GoogleTest accepts letters,
// digits and underscores here, which limits the case names too.
std::string caseName(const ::testing::TestParamInfo<std::tuple<db::Engine, PostingCase>>& info) {
    return (std::get<0>(info.param) == db::Engine::Sqlite ? "Sqlite_" : "Postgres_") +
           std::string(std::get<1>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockPostingRules,
                         ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                                            ::testing::ValuesIn(cases)),
                         caseName);

} // namespace
