/*
 * Breaks off the posting of a stock document around its two commits, then retries it and compares
 * the resulting tables as text. For each case save puts a document into the working copy,
 * breakOffPush runs firstTry up to the chosen gap and can call restart, and run makes the retry.
 * PushKeys is looked at before and after the retry: its row exists exactly when the central commit
 * went through, and the retry must not add a second one.
 */
#include "../core/StockPostingFixture.h"
#include "CommitGaps.h"
#include "SynchFixture.h"
#include "vtx/fieldclient/StockUploadSteps.h"
#include "vtx/fieldclient/VystaveniSkladDokladu.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/testsupport/TableRows.h"

using namespace vtx;
using namespace vtx::fieldclient;
using test::Gap;

namespace {

// The order matters: caseName uses the value as an index into its list of names.
enum class Posting {
    ReceiptAtOnce,    // the screen's posting right after the save
    TransferByRun,    // the run's transfer step
    MaintenanceIssue, // the issue slip of a performed maintenance, after the work record's push
};

struct GapCase {
    Posting posting;
    Gap gap;
};

// Builds the test's name from posting and gap, joined by an underscore because googletest allows
// only letters, digits and underscores there.
std::string caseName(const ::testing::TestParamInfo<GapCase>& info) {
    static const char* postings[] = {"ReceiptAtOnce", "TransferByRun", "MaintenanceIssue"};
    return std::string(postings[int(info.param.posting)]) + "_" + test::gapName(info.param.gap);
}

} // namespace

// A stock document posted by the terminal and broken off at every point of its two commits: after the retry
// of the next run the central database holds the document once, the stock moved once, the counter advanced
// once, and the working copy holds nothing of it. The central database is PostgreSQL with 10 of M1 at 5.00
// in store S1, the working copy SQLite.
class StockCommitGap : public ::testing::TestWithParam<GapCase> {
protected:
    // The scratch databases are declared before the connections. Members are destroyed in reverse
    // order, so the connections close first.
    test::ScratchDatabase centralDb{db::Engine::Postgres};
    test::ScratchDatabase workingCopy{db::Engine::Sqlite};
    std::unique_ptr<db::Database> local;
    std::unique_ptr<db::Database> central;
    test::ScriptedMessageBoxes boxes;
    test::RecordedLog log;
    TPrihlaseni prihlaseni;
    // The document's number in the working copy, which differs from the central number 100 it gets
    // when posted.
    qint64 saved = 0;

    void SetUp() override {
        local = workingCopy.connect();
        central = centralDb.connect();
        prihlaseni.JmenoUIS = QStringLiteral("SKLAD");
        test::StockPostingSite::create(*local, *central);
        test::installCommitGaps(*central);
        central->exec(QStringLiteral(R"(UPDATE "Param" SET "AutoVydej" = true)"));
        // The figures agree with each other: 10 pieces for 50 make a price of 5. The expected
        // stocks and costs below start from here.
        insert("SkladStav", {{"KodMat", "M1"},
                             {"CisSklad", "S1"},
                             {"Prijem", 10.0},
                             {"PrijemKc", QVariant::fromValue(db::Currency::fromDouble(50))},
                             {"Mnozstvi", 10.0},
                             {"Cena", QVariant::fromValue(db::Currency::fromDouble(5))}});
        // This record and its material share L1, OPR and 5, the key by which the issue slip refers
        // to its maintenance.
        insert("Udrzby",
               {{"EvidCisloStroje", "L1"}, {"NazevStroje", "Lis"}, {"DruhUdrzby", "OPR"}, {"ProfPC", 5}});
        insert("UdrzbyMat",
               {{"IDstroje", "L1"}, {"IDprof", "OPR"}, {"ProfPC", 5}, {"KodMat", "M1"}, {"Mnozstvi", 2.0}});
    }

    void insert(const char* table, const QVariantMap& values) {
        test::StockPostingSite::insert(*central, table, values);
    }
    Posting posting() const { return GetParam().posting; }

    // Saves 3 pieces for the receipt, 4 for the transfer from S1 to S2 and 2 for the issue. The
    // issue slip has no store yet; S1 is supplied when it is posted.
    void save() {
        switch (posting()) {
        case Posting::ReceiptAtOnce:
            saved = test::saveLocalDocument(*local, "P", "S1", {}, {{"M1", 3, 10}});
            break;
        case Posting::TransferByRun:
            saved = test::saveLocalDocument(*local, "M", "S1", "S2", {{"M1", 4}});
            break;
        case Posting::MaintenanceIssue:
            saved = test::saveLocalDocument(*local, "V", {}, {}, {{"M1", 2}},
                                            {{"IDstroje", "L1"}, {"IDprof", "OPR"}, {"ProfPC", 5}});
            break;
        }
    }

    // Built anew for each call, since it refers to the current connections and restart replaces
    // them.
    SkladovyTerminal terminal() {
        return {*local,      *central,
                prihlaseni,  QDateTime(QDate(2026, 12, 17), QTime(10, 0)),
                [](bool) {}, [] { return false; },
                {}};
    }

    // Steps 37 to 39 of a run; the work record's slip goes to S1.
    void run() {
        SynchSteps steps;
        addStockUploadSteps(
            steps,
            [] {
                return SkladoveZpravy{[](bool) {}, [] { return false; }};
            },
            [] { return QDateTime(QDate(2026, 12, 17), QTime(11, 0)); },
            [](SynchContext&, const UdrzbaVydejky&) { return std::optional<QString>(QStringLiteral("S1")); });
        SynchContext ctx{*local, *central, log, prihlaseni, false, {}};
        // Only these three steps are taken from the list, in the order receipts, transfers, issue
        // slips. They find the waiting document themselves, whichever way it was first posted.
        for (SynchKrok krok : {SynchKrok::Prijemky, SynchKrok::Prevodky, SynchKrok::Vydejky})
            (*steps.find(krok))(ctx);
        EXPECT_FALSE(local->inTransaction());
        EXPECT_FALSE(central->inTransaction());
    }

    // A lost link ends the posting with the link error, for the run's frame or the screen's recovery.
    void firstTry() {
        // Ending without an exception is accepted too, as not every gap cuts the link. If an Error
        // does come, it must be the lost link and not a failure of the posting itself.
        try {
            switch (posting()) {
            case Posting::ReceiptAtOnce:
                vystavitSkladovyDoklad(terminal(), core::StockDocumentKind::Receipt, saved, true);
                break;
            case Posting::TransferByRun:
                run();
                break;
            case Posting::MaintenanceIssue:
                // The saved number is not passed: the slip is found by the key of its maintenance,
                // and S1 is the store it goes to.
                vystavitVydejkuUdrzby(terminal(), {"L1", "OPR", 5, "S1"});
                break;
            }
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrorCode::LinkLost) << errorText(e).toStdString();
        }
    }

    // Both connections are dropped before new ones are made, as when the program ends. Uncommitted
    // work goes with them, while the two databases stay.
    void restart() {
        local.reset();
        central.reset();
        local = workingCopy.connect();
        central = centralDb.connect();
    }

    std::string centralRows(const char* table, const QStringList& fields) {
        return test::rowsText(test::tableRows(*central, db::Catalogue::central().require(table), fields));
    }
    std::string localRows(const char* table) {
        return test::rowsText(test::tableRows(*local, db::Catalogue::local().require(table), {"CDokl"}));
    }
};

TEST_P(StockCommitGap, RetryLeavesOneCentralDocumentAndNothingOnTheTerminal) {
    save();
    test::breakOffPush(
        GetParam().gap, local, central, QStringLiteral("m_SklDokH"), 0, [this] { firstTry(); },
        [this] { restart(); });
    // The state between break and retry. The central side has the document only if its commit went
    // through; the terminal has let go of it only after both commits, so at the other gaps the
    // retry still finds it.
    EXPECT_EQ(centralRows("PushKeys", {"CentralTable", "CentralRow"}),
              test::centralCommitted(GetParam().gap) ? "SklDokH|100" : "");
    EXPECT_EQ(localRows("m_SklDokH"), GetParam().gap == Gap::AfterBothCommits ? "" : std::to_string(saved));

    run();

    const char* zn = posting() == Posting::ReceiptAtOnce   ? "P"
                     : posting() == Posting::TransferByRun ? "M"
                                                           : "V";
    QStringList shown;
    for (const test::ScriptedMessageBoxes::Shown& box : boxes.shown())
        shown << box.text;
    // The message boxes are added to a failure's output, since a refused posting gives its reason
    // there.
    EXPECT_EQ(centralRows("SklDokH", {"CDokl", "Zn", "Sklad"}), std::string("100|") + zn + "|S1")
        << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(centralRows("SklDokR", {"CDokl", "KodPol"}), "100|M1");
    // One document moves the counter from 100 to 101; a second posting would leave 102.
    EXPECT_EQ(centralRows("Param", {"CisSkladDokl"}), "101");
    EXPECT_EQ(centralRows("PushKeys", {"CentralTable", "CentralRow"}), "SklDokH|100");
    EXPECT_EQ(localRows("m_SklDokH"), "");
    EXPECT_EQ(localRows("m_SklDokR"), "");
    // The stock must have moved once: 10 + 3 = 13 for the receipt, 10 - 4 = 6 and 4 for the
    // transfer, 10 - 2 = 8 for the issue. A repeated receipt would show 16. The issue also writes
    // price and slip number to the maintenance's material, and 2 pieces at 5 make its cost of 10.
    switch (posting()) {
    case Posting::ReceiptAtOnce:
        EXPECT_EQ(centralRows("SkladStav", {"CisSklad", "Mnozstvi"}), "S1|13");
        break;
    case Posting::TransferByRun:
        EXPECT_EQ(centralRows("SkladStav", {"CisSklad", "Mnozstvi"}), "S1|6\nS2|4");
        break;
    case Posting::MaintenanceIssue:
        EXPECT_EQ(centralRows("SkladStav", {"CisSklad", "Mnozstvi"}), "S1|8");
        EXPECT_EQ(centralRows("UdrzbyMat", {"KodMat", "CenaMJ", "CisVyd"}), "M1|5.0000|100");
        EXPECT_EQ(centralRows("Udrzby", {"MatNaklady"}), "10.0000");
        break;
    }
}

// Three postings at five gaps make 15 cases; a new value of either enum has to be added here to be
// tested.
std::vector<GapCase> everyPostingAtEveryGap() {
    std::vector<GapCase> cases;
    for (Posting posting : {Posting::ReceiptAtOnce, Posting::TransferByRun, Posting::MaintenanceIssue})
        for (Gap gap : {Gap::BeforeCentralCommit, Gap::LinkDropsInCommit, Gap::BetweenCommits,
                        Gap::AfterBothCommits, Gap::KilledBetweenCommits})
            cases.push_back({posting, gap});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, StockCommitGap, ::testing::ValuesIn(everyPostingAtEveryGap()), caseName);
