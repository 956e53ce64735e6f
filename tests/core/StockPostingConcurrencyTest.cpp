/*
 * Runs two poster processes against one central database and checks that the outcome equals
 * posting the same documents in turn. The fixture creates the tables, starts the posters and adds
 * up their reported counts. It then reads the saved documents back and replays them in number
 * order through the level and price functions, comparing prices, stock before and after, and the
 * final counters. A lost update, a number used twice or a price taken from an outdated level would
 * show up as a difference.
 */
#include "StockPostingFixture.h"
#include "vtx/core/StockLevels.h"
#include "vtx/core/StockRowValues.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QProcess>

using namespace vtx;
using namespace vtx::core;

namespace {

// Wraps the value as a table of one row and one column, so that both sides of a comparison are
// written by the same code.
std::string text(const QVariant& value) {
    return test::rowsText({{value}});
}

// Two terminals post receipts and issue slips of one material into one store at once, each from its own
// working copy; issues that the stock cannot cover are refused. Afterwards the central database must hold
// exactly what posting them one after another would have left.
class StockPostingConcurrency : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        scratch = std::make_unique<test::ScratchDatabase>(GetParam());
        central = scratch->connect();
        // The central database is passed for both roles, as the posters get working copy files of
        // their own.
        test::StockPostingSite::create(*central, *central);
    }

    // Runs the posters at once and waits for both; returns what each posted.
    QList<QStringList> runPosters(int iterations) {
        const db::ConnectionSettings settings = scratch->settings();
        const test::PgCluster cluster = test::PgCluster::fromEnvironment().value_or(test::PgCluster{});
        std::vector<std::unique_ptr<QProcess>> posters;
        for (int i = 0; i < 2; ++i) {
            auto process = std::make_unique<QProcess>();
            // start returns without waiting for the process to end, so the second poster is
            // launched while the first is running. Folder, user and iterations are the same for
            // both; the working copy file and the last argument (17 or 18) differ.
            process->start(QStringLiteral(VTX_STOCK_POSTER),
                           {settings.serverName, settings.alias, QString::number(settings.port),
                            scratch->folder(), cluster.user,
                            scratch->folder() + QStringLiteral("/terminal%1.db").arg(i),
                            QString::number(iterations), QString::number(17 + i)});
            posters.push_back(std::move(process));
        }
        QList<QStringList> outcomes;
        for (auto& process : posters) {
            // -1 waits without a time limit. EXPECT is used because ASSERT needs a function that
            // returns void.
            EXPECT_TRUE(process->waitForFinished(-1));
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
            // A poster writes three numbers separated by spaces: "480 20 0" means 480 posted, 20
            // refused and none given up waiting for the lock.
            outcomes << QString::fromLatin1(process->readAllStandardOutput()).split(QLatin1Char(' '));
        }
        return outcomes;
    }

    QList<QVariantList> rows(const char* table, const QStringList& fields) {
        return test::tableRows(*central, db::Catalogue::central().require(table), fields);
    }

    void checkAgainstReplay(int iterations) {
        const QList<QStringList> outcomes = runPosters(iterations);
        int posted = 0, refused = 0;
        for (const QStringList& outcome : outcomes) {
            ASSERT_EQ(outcome.size(), 3);
            EXPECT_EQ(outcome[2].trimmed(), "0") << "no poster waited beyond the lock's wait";
            posted += outcome[0].toInt();
            refused += outcome[1].toInt();
        }
        // Without a refusal the run would not have tested the rule that stock must cover an issue.
        EXPECT_GT(refused, 0) << "some issues asked for more than the stock";

        // The numbers are exactly the counter's range.
        const qint64 counter = rows("Param", {"CisSkladDokl"}).first().first().toLongLong();
        // The fixture starts the counter at 100, so 900 posted documents leave 1000. A refused
        // issue must not use up a number.
        EXPECT_EQ(counter, 100 + posted);
        const QList<QVariantList> headers = rows("SklDokH", {"CDokl"});
        ASSERT_EQ(headers.size(), posted);
        // Rows are expected in number order; a gap or a duplicate breaks the match at its
        // position.
        for (int i = 0; i < headers.size(); ++i)
            ASSERT_EQ(headers[i].first().toLongLong(), 100 + i);

        // Replayed in number order, the documents give every issue's price, every stock before and after and
        // the final level exactly.
        const QList<QVariantList> documentRows =
            rows("SklDokR", {"CDokl", "Zn", "Prijem", "Vydej", "FakCena", "CenaMJ", "StavPred", "StavPo"});
        ASSERT_EQ(documentRows.size(), posted);
        // Both start empty because the fixture creates no stock rows: level follows the store,
        // totals the material as a whole.
        StockLevelRow level, totals;
        bool someIssueAtAPrice = false;
        for (const QVariantList& row : documentRows) {
            StockMovement movement;
            movement.kind = stockDocumentKind(row[1].toString());
            movement.q = movement.kind == StockDocumentKind::Receipt ? row[2].toDouble() : row[3].toDouble();
            // A receipt brings its own price in FakCena (index 4), while an issue gets its price
            // in CenaMJ (index 5) when posted.
            const db::Currency price =
                row[movement.kind == StockDocumentKind::Receipt ? 4 : 5].value<db::Currency>();
            if (movement.kind == StockDocumentKind::Issue) {
                // The average has to be taken before this issue is applied to level, as the
                // posting priced it from the stock it found.
                ASSERT_EQ(price, averagePrice(level)) << "document " << row[0].toLongLong();
                someIssueAtAPrice = someIssueAtAPrice || price != db::Currency();
            }
            movement.v = quantityTimesPrice(movement.q, price);
            // StavPred is compared before the movement is applied and StavPo after it, so the
            // order of these lines matters.
            ASSERT_EQ(row[6].toDouble(), roundQuantity(level.value("Mnozstvi").toDouble()));
            changeStoreLevel(level, movement, StockSide::Source);
            changeMaterialTotals(totals, movement);
            ASSERT_EQ(row[7].toDouble(), level.value("Mnozstvi").toDouble());
            ASSERT_GE(row[7].toDouble(), 0) << "document " << row[0].toLongLong();
        }
        // Guards against a run where issues were priced at zero throughout, which would match
        // without proving anything about prices.
        EXPECT_TRUE(someIssueAtAPrice);

        const QStringList counters{"Prijem", "PrijemKc", "Vydej", "VydejKc", "Mnozstvi", "Cena"};
        const QList<QVariantList> levels = rows("SkladStav", QStringList{"KodMat"} + counters);
        // One row, because the posters move one material in one store.
        ASSERT_EQ(levels.size(), 1);
        // The fixture creates two materials; the first row is the one compared with the replay.
        const QList<QVariantList> material = rows("MatCis", QStringList{"KodMat"} + counters);
        for (int i = 0; i < counters.size(); ++i) {
            // Index 0 holds KodMat, so the counters start at i + 1.
            EXPECT_EQ(text(levels[0][i + 1]), text(level.value(counters[i]))) << counters[i].toStdString();
            EXPECT_EQ(text(material[0][i + 1]), text(totals.value(counters[i]))) << counters[i].toStdString();
        }
    }

    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<db::Database> central;
};

TEST_P(StockPostingConcurrency, PostersAtOnceLeaveWhatPostingInTurnLeaves) {
    // PostgreSQL gets 500 iterations per poster, the other engine 100.
    checkAgainstReplay(GetParam() == db::Engine::Postgres ? 500 : 100);
}

VTX_INSTANTIATE_FOR_ENGINES(StockPostingConcurrency);

} // namespace
