/*
 * Checks the conditions around a stock posting: waiting for the lock, issue slips that belong to a
 * maintenance, and the test whether somebody is posting right now. One database serves as working
 * copy and central database, so a test can read both sides through one connection. A test saves a
 * local document, runs it through postStockDocument, and compares the outcome, the message, the
 * client registrations and the table contents. The refused and busy cases matter as much as the
 * posted ones, as they must leave the counter untouched.
 */
#include "StockPostingFixture.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/translations/MessageTable.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace vtx;
using namespace vtx::core;

namespace {

class StockPostingGuards : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::StockPostingSite::create(db(), db());
        // Three pieces for 30 in total give the average price of 10.00 that the issue slips below
        // are expected to take.
        test::StockPostingSite::insert(db(), "SkladStav",
                                       {{"KodMat", "M1"},
                                        {"CisSklad", "S1"},
                                        {"Prijem", 3.0},
                                        {"PrijemKc", QVariant::fromValue(db::Currency::fromDouble(30))},
                                        {"Mnozstvi", 3.0},
                                        {"Cena", QVariant::fromValue(db::Currency::fromDouble(10))}});
        poster.local = &db();
        poster.central = &db();
        poster.JmenoUIS = QStringLiteral("SKLAD");
        // A fixed time, later than the 1 March that saved documents carry, so the two dates can be
        // told apart in the results.
        poster.now = QDateTime(QDate(2026, 3, 18), QTime(10, 30));
        poster.texts = stockPostingTexts(translations::MessageTable::of(QStringLiteral("TfrmMain")));
        // Logs each registration in order, so a test can see that the client does not stay
        // registered as posting.
        poster.registerClient = [this](bool posting) { registrations << (posting ? "SKLAD" : "plain"); };
    }

    std::string rows(const char* table, const QStringList& fields) {
        const QString name = QString::fromLatin1(table);
        const db::Catalogue& catalogue =
            name.startsWith(QLatin1String("m_")) ? db::Catalogue::local() : db::Catalogue::central();
        return test::rowsText(test::tableRows(db(), catalogue.require(name), fields));
    }

    void setParam(const char* field, const QVariant& value) {
        // A column name cannot be bound as a parameter, so it goes into the text. The value is
        // bound after the dialect has converted it to the way this engine stores the field.
        db().exec(QStringLiteral("UPDATE \"Param\" SET \"%1\" = ?").arg(QLatin1String(field)),
                  {db().dialect().toStorage(*db::Catalogue::central().require("Param").field(field), value)})
            .finish();
    }

    // A performed maintenance of machine L1 whose material is M1 (1 unit, priced by the issue slip) and M2
    // (2 units at 4.00, not on the slip), with its saved local issue slip of M1.
    void performedMaintenance() {
        test::StockPostingSite::insert(
            db(), "Udrzby",
            {{"EvidCisloStroje", "L1"}, {"NazevStroje", "Lis"}, {"DruhUdrzby", "OPR"}, {"ProfPC", 5}});
        test::StockPostingSite::insert(
            db(), "UdrzbyMat",
            {{"IDstroje", "L1"}, {"IDprof", "OPR"}, {"ProfPC", 5}, {"KodMat", "M1"}, {"Mnozstvi", 1.0}});
        // Has a price of its own but no slip, so it must come through the posting unchanged and
        // still count in the maintenance costs.
        test::StockPostingSite::insert(db(), "UdrzbyMat",
                                       {{"IDstroje", "L1"},
                                        {"IDprof", "OPR"},
                                        {"ProfPC", 5},
                                        {"KodMat", "M2"},
                                        {"Mnozstvi", 2.0},
                                        {"CenaMJ", QVariant::fromValue(db::Currency::fromDouble(4))}});
        test::saveLocalDocument(db(), "V", "S1", {}, {{"M1", 1}},
                                {{"IDstroje", "L1"}, {"IDprof", "OPR"}, {"ProfPC", 5}, {"NaklStred", "NS7"}});
        // Expected to replace the "DV" that saveLocalDocument wrote as DrP when the slip is
        // posted.
        setParam("ImplDruhPohybu", "VU");
    }

    StockPostingResult postMaintenanceIssue() {
        // Machine, kind, number and store have to match the saved slip, as its local document is
        // looked up by them.
        const MaintenanceIssue issue{"L1", "OPR", 5, "S1"};
        // The document is looked up while the arguments are built, before the posting starts, so
        // the slip must already be saved.
        return postStockDocument(
            poster, [&](StockPosting& posting) { return posting.VystavVydejkuUdrzby(issue); },
            test::plainCommits(db(), db(), maintenanceIssueDocument(db(), issue)));
    }

    StockPoster poster;
    QStringList registrations;
};

// Another client holds the posting lock beyond the wait: the posting is refused as busy and writes nothing.
TEST_P(StockPostingGuards, WaitsForThePostingLockOnlySoLong) {
    const qint64 local = test::saveLocalDocument(db(), "P", "S1", {}, {{"M1", 1, 10}});
    std::unique_ptr<db::Database> other;
    const QString holderName = QStringLiteral("posting-lock-holder");
    if (GetParam() == db::Engine::Postgres) {
        other = db().openSeparateConnection();
        // The transaction stays open after the lock statements, and with it the lock, until the
        // rollback below.
        other->startTransaction();
        for (const QString& statement : other->dialect().lockRowsStatements("Param", 1000))
            other->exec(statement).finish();
        // A short wait keeps the test quick; the holder does not let go in the meantime, so the
        // result is the same.
        poster.lockWaitMs = 100;
    } else {
        // Another program on the same file: a connection of its own in an immediate transaction.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
        holder.setDatabaseName(db().filePath());
        ASSERT_TRUE(holder.open());
        // BEGIN IMMEDIATE takes the write lock of SQLite at once, where a plain BEGIN would wait
        // for the first write. The connection stays open after this block because Qt keeps it
        // under its name.
        ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE")));
        // On SQLite the wait is a setting of the waiting connection, so it is shortened on the one
        // that posts.
        db().exec(QStringLiteral("PRAGMA busy_timeout = 100")).finish();
    }

    const StockPostingResult result = postStockDocument(
        poster, [&](StockPosting& posting) { return posting.VystavPrijemku({local}); },
        test::plainCommits(db(), db(), {local}));

    // Releases the lock before the tables are read: by rollback on PostgreSQL, by closing the
    // connection on SQLite, which drops its open transaction.
    if (other)
        other->rollback();
    else
        QSqlDatabase::database(holderName).close();
    // Comes after the block that held the connection object, since Qt wants no copy in use when a
    // connection is removed. On PostgreSQL the name was not registered and there is nothing to
    // remove.
    QSqlDatabase::removeDatabase(holderName);
    EXPECT_EQ(result.outcome, StockPostingOutcome::Busy);
    EXPECT_EQ(result.ZpravaSynch, "(někdo jiný právě pořizuje skladový doklad)");
    // Even a posting that did not get the lock must put the client back to its plain registration.
    EXPECT_EQ(registrations.last(), "plain");
    // The local document is still there, so the user can post it again; stock and counter below
    // are unchanged as well.
    EXPECT_EQ(rows("m_SklDokH", {"CDokl"}), std::to_string(local));
    EXPECT_EQ(rows("SklDokH", {"CDokl"}), "");
    EXPECT_EQ(rows("SkladStav", {"KodMat", "Mnozstvi"}), "M1|3");
    EXPECT_EQ(rows("Param", {"CisSkladDokl"}), "100");
}

TEST_P(StockPostingGuards, MaintenanceIssuePricesTheMaintenanceMaterial) {
    performedMaintenance();

    const StockPostingResult result = postMaintenanceIssue();

    EXPECT_EQ(result.outcome, StockPostingOutcome::Posted) << result.ZpravaSynch.toStdString();
    // The slip takes number 100, the first of the counter, and DrP is the "VU" from Param. One
    // piece at the average of 10.00 makes the sum 10.0000.
    EXPECT_EQ(rows("SklDokH", {"CDokl", "Zn", "Sklad", "DrP", "DatumPoh", "NaklStred", "IDstroje", "IDprof",
                               "ProfPC", "SumCenaMJ"}),
              "100|V|S1|VU|2026-03-01T00:00:00.000|NS7|L1|OPR|5|10.0000");
    EXPECT_EQ(rows("SklDokR", {"CDokl", "KodPol", "Vydej", "CenaMJ", "DrP", "NaklStred", "IDstroje", "IDprof",
                               "ProfPC", "StavPo"}),
              "100|M1|1|10.0000|VU|NS7|L1|OPR|5|2");
    // M1 receives the price and the number of the slip, while M2 keeps 4.0000 and no slip number.
    EXPECT_EQ(rows("UdrzbyMat", {"KodMat", "CenaMJ", "CisVyd"}), "M1|10.0000|100\nM2|4.0000|null");
    // 1 × 10.00 for M1 plus 2 × 4.00 for M2 makes 18.0000, so material outside the slip is counted
    // too.
    EXPECT_EQ(rows("Udrzby", {"EvidCisloStroje", "MatNaklady"}), "L1|18.0000");
    EXPECT_EQ(rows("SkladStav", {"KodMat", "Vydej", "Mnozstvi"}), "M1|1|2");
    EXPECT_EQ(rows("m_SklDokH", {"CDokl"}), "");
}

TEST_P(StockPostingGuards, MaintenanceIssueDatedWithThePostingDay) {
    performedMaintenance();
    // With this switch the posted slip takes the day from poster.now with the time cut off,
    // instead of the slip's own 1 March.
    setParam("VydejUdrAktDat", true);

    EXPECT_EQ(postMaintenanceIssue().outcome, StockPostingOutcome::Posted);

    EXPECT_EQ(rows("SklDokH", {"DatumPoh"}), "2026-03-18T00:00:00.000");
}

TEST_P(StockPostingGuards, MaintenanceIssueOfAMaintenanceNotOnTheServer) {
    // Saves the slip without a row in Udrzby, so the posting finds the document but not the
    // maintenance it refers to.
    test::saveLocalDocument(db(), "V", "S1", {}, {{"M1", 1}},
                            {{"IDstroje", "L1"}, {"IDprof", "OPR"}, {"ProfPC", 5}});

    const StockPostingResult result = postMaintenanceIssue();

    EXPECT_EQ(result.outcome, StockPostingOutcome::Refused);
    EXPECT_EQ(result.ZpravaSynch, "Nenašla se provedená údržba! L1/OPR/5");
    // The client is registered as posting once and must end up as plain after the refusal.
    EXPECT_EQ(registrations, QStringList({"SKLAD", "plain", "plain"}));
    // The refusal must not use up a number, or the document series would have a gap.
    EXPECT_EQ(rows("Param", {"CisSkladDokl"}), "100");
}

// After a posting the number it took exists; the counter has moved past it, so the next posting is free.
TEST_P(StockPostingGuards, BusyOnlyWhileANumberIsTakenAndTheCounterNotAdvanced) {
    const auto nobodyPosting = [] { return false; };
    const qint64 local = test::saveLocalDocument(db(), "P", "S1", {}, {{"M1", 1, 10}});
    // Takes number 100 and moves the counter to 101.
    ASSERT_EQ(postStockDocument(
                  poster, [&](StockPosting& posting) { return posting.VystavPrijemku({local}); },
                  test::plainCommits(db(), db(), {local}))
                  .outcome,
              StockPostingOutcome::Posted);

    // Number 100 exists but the counter stands at 101, which no document has yet, so nothing
    // blocks.
    EXPECT_FALSE(JeSkladovyDokladBlokovan(db(), nobodyPosting));
    // A posting reported by the callback is enough, whatever the numbers say.
    EXPECT_TRUE(JeSkladovyDokladBlokovan(db(), [] { return true; }));
    // A header with number 101 while the counter is still 101 looks like a posting under way:
    // number taken, counter not moved on.
    test::StockPostingSite::insert(db(), "SklDokH", {{"CDokl", 101}, {"Zn", "P"}});
    EXPECT_TRUE(JeSkladovyDokladBlokovan(db(), nobodyPosting));
}

// Runs these tests once per engine; GetParam tells a test which one it has.
VTX_INSTANTIATE_FOR_ENGINES(StockPostingGuards);

} // namespace
