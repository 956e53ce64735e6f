/*
 * Runs the three stock upload steps from a SQLite working copy to a central database of the engine
 * under test, then compares what was posted, what still waits in m_SklDokH and which boxes were
 * shown. SetUp registers the steps once with lambdas that read the fixture's members, so a test
 * steers them by assigning storeForWork or otherClientPosting, even between two runs. A test sets
 * Param, saves local documents, calls run() and reads both sides back as text. Databases, boxes
 * and recorded lists are not cleared between runs within a test, so later checks see the earlier
 * results too.
 */
#include "vtx/fieldclient/StockUploadSteps.h"

#include "../core/StockPostingFixture.h"
#include "SynchFixture.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/VyberSkladVydejkyUdrzby.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/testsupport/TableRows.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// A working copy (SQLite) and a central database of the test's engine with the stock site; the run's three
// stock steps registered with a store choice for work records that the test sets.
class StockUploadSteps : public test::EngineTest {
protected:
    // local is null until connect() fills it, and create() as well as each run() dereferences it,
    // so the connection comes before both.
    void SetUp() override {
        EngineTest::SetUp();
        local = workingCopy.connect();
        test::StockPostingSite::create(*local, db());
        prihlaseni.JmenoUIS = QStringLiteral("SKLAD");
        // The steps keep these lambdas, which capture this. That works because steps is a member
        // of the same fixture and ends with it. The clock is fixed, so a posting does not depend
        // on the day the test runs.
        addStockUploadSteps(
            steps,
            [this] {
                // The first callback turns the posting flag into a word, so registrations shows
                // how often the client was marked as posting and set back. The second calls
                // through the member at the time of the check, so a test may replace
                // otherClientPosting after SetUp.
                return SkladoveZpravy{
                    [this](bool posting) { registrations << (posting ? "SKLAD" : "plain"); },
                    [this] { return otherClientPosting(); }};
            },
            [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); },
            [this](SynchContext&, const UdrzbaVydejky& udrzba) {
                // The question is noted before it is answered, so chosenFor also shows the records
                // for which no store was chosen. A record reads as "LIS-01/OPR/7".
                chosenFor << udrzba.EvidCisloStroje + QLatin1Char('/') + udrzba.DruhUdrzby +
                                 QLatin1Char('/') + QString::number(udrzba.ProfPC);
                return storeForWork;
            });
    }

    // The value goes through the dialect's toStorage with the field's definition, so one QVariant
    // fits the column on either engine. The field must exist in the central catalogue, because the
    // lookup is dereferenced, and its name is pasted into the SQL. Without a WHERE the update
    // reaches every row of Param.
    void setParam(const char* field, const QVariant& value) {
        db().exec(QStringLiteral("UPDATE \"Param\" SET \"%1\" = ?").arg(QLatin1String(field)),
                  {db().dialect().toStorage(*db::Catalogue::central().require("Param").field(field), value)})
            .finish();
    }
    // Steps 37 to 39, as a run takes them.
    void run() {
        // Each run gets a new context, while the log and the login are shared. The receipts come
        // first, so that stock received in a run can be transferred and issued in the same run.
        // find() is dereferenced, so all three steps must be registered.
        SynchContext ctx{*local, db(), log, prihlaseni, false, {}};
        for (SynchKrok krok : {SynchKrok::Prijemky, SynchKrok::Prevodky, SynchKrok::Vydejky})
            (*steps.find(krok))(ctx);
    }
    std::string central(const char* table, const QStringList& fields) {
        return test::rowsText(test::tableRows(db(), db::Catalogue::central().require(table), fields));
    }
    // An empty text means that nothing waits. A document without a store reads as "V|null".
    std::string waiting() {
        return test::rowsText(
            test::tableRows(*local, db::Catalogue::local().require("m_SklDokH"), {"Zn", "Sklad"}));
    }
    // Holds every box since the test began, oldest first, so a second run adds to the list of the
    // first.
    QStringList warnings() const {
        QStringList texts;
        for (const test::ScriptedMessageBoxes::Shown& shown : boxes.shown())
            texts << shown.title + QStringLiteral(": ") + shown.text;
        return texts;
    }

    // The scratch database is declared before its connection. Members are destroyed in reverse
    // order, so the connection closes first.
    test::ScratchDatabase workingCopy{db::Engine::Sqlite};
    std::unique_ptr<db::Database> local;
    test::ScriptedMessageBoxes boxes;
    test::RecordedLog log;
    TPrihlaseni prihlaseni;
    SynchSteps steps;
    QStringList registrations;
    QStringList chosenFor;
    // Empty means that no store was chosen, which is what a test gets unless it assigns one.
    std::optional<QString> storeForWork;
    std::function<bool()> otherClientPosting = [] { return false; };

    // The central database refuses every stock document row.
    void refuseCentralRows() {
        // SQLite keeps the trigger's body in the trigger itself, while PostgreSQL needs a function
        // for the trigger to call. Both sit on the line table SklDokR, not on the headers in
        // SklDokH.
        if (GetParam() == db::Engine::Sqlite) {
            db().exec(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "SklDokR" )"
                                     R"(BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END)"))
                .finish();
            return;
        }
        // OR REPLACE is needed for a second call on the same database, because
        // dropCentralRefusal() removes the trigger but leaves this function.
        db().exec(QStringLiteral(R"(CREATE OR REPLACE FUNCTION "refuse"() RETURNS trigger LANGUAGE plpgsql )"
                                 R"(AS $$ BEGIN RAISE EXCEPTION 'odmítnuto'; END $$)"))
            .finish();
        db().exec(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "SklDokR" FOR EACH ROW )"
                                 R"(EXECUTE FUNCTION "refuse"())"))
            .finish();
    }
    // IF EXISTS lets the case loop call this after each run, whether or not that case set the
    // refusal up. PostgreSQL names triggers per table, so its statement needs the table as well.
    void dropCentralRefusal() {
        db().exec(GetParam() == db::Engine::Sqlite
                      ? QStringLiteral(R"(DROP TRIGGER IF EXISTS "refuse")")
                      : QStringLiteral(R"(DROP TRIGGER IF EXISTS "refuse" ON "SklDokR")"))
            .finish();
    }
};

TEST_P(StockUploadSteps, PostsReceiptsThenTransfersThenIssueSlips) {
    setParam("AutoVydej", true);
    // The documents are saved in the order M, V, P but numbered P 100, M 101, V 102, so the
    // numbers can only come from the order of the steps.
    test::saveLocalDocument(*local, "M", "S1", "S2", {{"M1", 2}});
    test::saveLocalDocument(*local, "V", "S1", {}, {{"M1", 1}});
    test::saveLocalDocument(*local, "P", "S1", {}, {{"M1", 5, 10}});

    run();

    EXPECT_EQ(central("SklDokH", {"CDokl", "Zn", "Sklad"}), "100|P|S1\n101|M|S1\n102|V|S1");
    // S1 receives 5, passes 2 on to S2 and issues 1, which leaves 2 in each store. Three numbers
    // from 100 on were used, so the next one in Param is 103.
    EXPECT_EQ(central("SkladStav", {"CisSklad", "Mnozstvi"}), "S1|2\nS2|2");
    EXPECT_EQ(central("Param", {"CisSkladDokl"}), "103");
    EXPECT_EQ(waiting(), "");
    EXPECT_TRUE(boxes.shown().isEmpty()) << warnings().join('\n').toStdString();
    // Each posting ends by registering the client under its plain name again, once for each of the
    // three documents.
    EXPECT_EQ(registrations.count("plain"), 3);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_P(StockUploadSteps, IssueSlipsWaitWithoutAutomaticIssue) {
    test::saveLocalDocument(*local, "P", "S1", {}, {{"M1", 5, 10}});
    test::saveLocalDocument(*local, "V", "S1", {}, {{"M1", 1}});

    run();

    EXPECT_EQ(central("SklDokH", {"CDokl", "Zn"}), "100|P");
    // AutoVydej is left as the site creates it. The slip then stays without a box, since waiting
    // here is no failure.
    EXPECT_EQ(waiting(), "V|S1");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Issue lines carry no location: while locations are kept the slip is refused, warned of and stays; once
// they are not, the next run posts it.
TEST_P(StockUploadSteps, RefusedDocumentStaysWithItsWarning) {
    setParam("AutoVydej", true);
    setParam("SledSkladLokace", true);
    test::saveLocalDocument(*local, "P", "S1", {}, {{"M1", 3, 10, "A1"}});
    test::saveLocalDocument(*local, "V", "S1", {}, {{"M1", 1}});

    run();

    EXPECT_EQ(central("SklDokH", {"CDokl", "Zn"}), "100|P");
    EXPECT_EQ(waiting(), "V|S1");
    // The two literals join into one string: a single box carries both reasons for the refusal.
    EXPECT_EQ(warnings(), QStringList{"KivoVTX: Výdejka ze skladu se nezdařila!\n\rUmisteni neexistuje. []"
                                      "Položka není na tomto skladu. [M1]"});

    setParam("SledSkladLokace", false);
    run();

    // The slip gets 101, directly after the receipt, so the refused attempt used up no number. The
    // box count stays at 1 because the second run added none.
    EXPECT_EQ(central("SklDokH", {"CDokl", "Zn"}), "100|P\n101|V");
    EXPECT_EQ(waiting(), "");
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_P(StockUploadSteps, BusyStoreLeavesEveryDocument) {
    setParam("AutoVydej", true);
    // The site numbers its documents from 100, so a header that already holds 100 makes the next
    // number a taken one. The steps report that as a busy store.
    test::StockPostingSite::insert(db(), "SklDokH", {{"CDokl", 100}, {"Zn", "P"}, {"Sklad", "S1"}});
    test::saveLocalDocument(*local, "P", "S1", {}, {{"M1", 5, 10}});
    test::saveLocalDocument(*local, "M", "S1", "S2", {{"M1", 1}});
    test::saveLocalDocument(*local, "V", "S1", {}, {{"M1", 1}});

    run();

    EXPECT_EQ(waiting(), "M|S1\nP|S1\nV|S1");
    const QString busy = QStringLiteral("\n\r(někdo jiný právě pořizuje skladový doklad)");
    // One box for each step: a busy store in the receipts does not keep the transfers and the
    // issue slips from being tried.
    EXPECT_EQ(warnings(), QStringList({"KivoVTX: Příjemku v VTX se nepodařilo vystavit!" + busy,
                                       "KivoVTX: Převodku v VTX se nepodařilo vystavit!" + busy,
                                       "KivoVTX: Výdejku v VTX se nepodařilo vystavit!" + busy}));
}

// The list of posting clients that cannot be read fails the posting like any other failure: warned of, the
// document stays.
TEST_P(StockUploadSteps, BusyCheckThatFailsIsWarnedOf) {
    // The return type must be written out. A body that only throws would be deduced as void, which
    // does not fit std::function<bool()>.
    otherClientPosting = []() -> bool { throw Error(ErrorCode::General, QStringLiteral("Uis nelze číst")); };
    test::saveLocalDocument(*local, "P", "S1", {}, {{"M1", 5, 10}});

    run();

    EXPECT_EQ(warnings(), QStringList{"KivoVTX: Příjemka ze skladu se nezdařila!\n\rUis nelze číst"});
    EXPECT_EQ(waiting(), "P|S1");
}

// A slip of a work record goes to the store chosen for the record: none chosen warns IDS_318, a chosen one
// is posted as the record's issue slip (here the record is not central, so the posting refuses with it).
TEST_P(StockUploadSteps, IssueSlipOfWorkRecordTakesTheStoreChosenForIt) {
    setParam("AutoVydej", true);
    // The slip has no store of its own. Its IDstroje, IDprof and ProfPC name the work record and
    // reach the store choice as LIS-01, OPR and 7.
    test::saveLocalDocument(*local, "V", {}, {}, {{"M1", 1}},
                            {{"IDstroje", "LIS-01"}, {"IDprof", "OPR"}, {"ProfPC", 7}});

    run();
    storeForWork = QStringLiteral("S1");
    run();

    // The choice is asked for again in the second run, so the first, empty answer was not
    // remembered.
    EXPECT_EQ(chosenFor, QStringList({"LIS-01/OPR/7", "LIS-01/OPR/7"}));
    EXPECT_EQ(
        warnings().join('|').toStdString(),
        QStringList({"KivoVTX: Sklad musí být vybrán!",
                     "KivoVTX: Výdejka ze skladu se nezdařila!\n\rNenašla se provedená údržba! LIS-01/OPR/7"})
            .join('|')
            .toStdString());
    // The store is still null after S1 was chosen, so the choice is not written back to a document
    // that stays.
    EXPECT_EQ(waiting(), "V|null");
}

// A work record's issue slip leaves the working copy only with its central document: however its posting ends
// without one, it stays, while the run's other documents go.
TEST_P(StockUploadSteps, WorkIssueSlipStaysUnlessItsDocumentIsCentral) {
    // posted says whether the slip reaches the central database, receiptGoes whether the receipt
    // leaves the working copy. The last two cases stop every posting, so there the receipt stays
    // as well.
    const struct {
        const char* name;
        std::function<void()> setUp;
        bool posted;
        bool receiptGoes = true; // the run's other document
    } cases[] = {
        {"posted", [] {}, true},
        {"no store chosen", [this] { storeForWork.reset(); }, false},
        {"work record not central", [this] { db().exec(QStringLiteral("DELETE FROM \"Udrzby\"")).finish(); },
         false},
        {"refused by the stock",
         [this] {
             // Issuing 100 exceeds the 5 that the receipt brings in, so the stock refuses the slip
             // alone.
             local->exec(QStringLiteral("UPDATE \"m_SklDokR\" SET \"Vydej\" = 100 WHERE \"Zn\" = 'V'"))
                 .finish();
         },
         false},
        {"central failure", [this] { refuseCentralRows(); }, false, false},
        {"store busy", [this] { otherClientPosting = [] { return true; }; }, false, false},
    };
    setParam("AutoVydej", true);
    // Param is not reset, so document numbers run on from case to case. The checks therefore read
    // only Zn and IDstroje.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"m_SklDokH", "m_SklDokR"})
            local->exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table))).finish();
        for (const char* table : {"SklDokH", "SklDokR", "SkladStav", "Udrzby"})
            db().exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table))).finish();
        // The slip saved below matches this record in all three parts: LIS-01, Oprava and 1.
        test::StockPostingSite::insert(
            db(), "Udrzby",
            {{"EvidCisloStroje", "LIS-01"}, {"NazevStroje", "Lis"}, {"DruhUdrzby", "Oprava"}, {"ProfPC", 1}});
        storeForWork = QStringLiteral("S1");
        otherClientPosting = [] { return false; };
        test::saveLocalDocument(*local, "P", "S1", {}, {{"M1", 5, 10}});
        test::saveLocalDocument(*local, "V", {}, {}, {{"M1", 1}},
                                {{"IDstroje", "LIS-01"}, {"IDprof", "Oprava"}, {"ProfPC", 1}});
        // Runs after the defaults and the saved documents, because the cases override the one or
        // change the lines of the other.
        c.setUp();

        run();
        dropCentralRefusal();

        const std::string posted = central("SklDokH", {"Zn", "IDstroje"});
        const std::string left = test::rowsText(
            test::tableRows(*local, db::Catalogue::local().require("m_SklDokH"), {"Zn", "IDstroje"}));
        // The same flag is tested on both sides: the slip must be in exactly one of the two
        // databases, never in both and never in neither.
        EXPECT_EQ(posted.find("V|LIS-01") != std::string::npos, c.posted) << posted;
        EXPECT_EQ(left.find("V|LIS-01") == std::string::npos, c.posted) << left;
        EXPECT_EQ(left.find("P|") == std::string::npos, c.receiptGoes) << left;
    }
}

// Records whether either database was inside a transaction when a box showed.
struct BoxesWatchingTransactions final : core::MessageBoxes {
    // While it lives, boxes are counted here and not recorded in the fixture's boxes. The
    // destructor leaves no boxes installed, so nothing after it in a test can rely on the scripted
    // ones.
    BoxesWatchingTransactions(db::Database& a, db::Database& b) : a(a), b(b) { install(this); }
    ~BoxesWatchingTransactions() override { install(nullptr); }
    core::MessageButton show(core::MessageIcon, const QString&, const QString&, core::MessageButtons,
                             QWidget*) override {
        ++shown;
        // The state has to be taken while the box is up, since by the end of run() the
        // transactions would be over in any case.
        if (a.inTransaction() || b.inTransaction())
            ++inTransaction;
        return core::MessageButton::Ok;
    }
    db::Database& a;
    db::Database& b;
    int shown = 0;
    int inTransaction = 0;
};

// No box waits for an answer while a posting holds the posting lock or the local copy.
TEST_P(StockUploadSteps, WarningsComeOnlyAfterTheTransactionsEnd) {
    BoxesWatchingTransactions watch(*local, db());
    setParam("AutoVydej", true);
    // All three documents are made to fail: the receipt and the transfer name S9, and the slip
    // draws on S1, which has received nothing.
    test::saveLocalDocument(*local, "P", "S9", {}, {{"M1", 5, 10}});
    test::saveLocalDocument(*local, "M", "S1", "S9", {{"M1", 1}});
    test::saveLocalDocument(*local, "V", "S1", {}, {{"M1", 1}});

    run();

    EXPECT_EQ(watch.shown, 3);
    EXPECT_EQ(watch.inTransaction, 0);
}

// The only central store the user may take is the work record's store, without the dialog.
TEST_P(StockUploadSteps, OnlyStoreOfTheUserIsTakenForAWorkRecord) {
    db::createTable(db(), db::Catalogue::central().require(QStringLiteral("SkladRights")));
    test::StockPostingSite::insert(db(), "SkladRights", {{"CisSklad", "S2"}, {"KodUIS", 7}});
    prihlaseni.KodUIS = 7;
    // The 7 in the record is its ProfPC and has nothing to do with user code 7. The store comes
    // from the user's single row in SkladRights.
    EXPECT_EQ(VyberSkladVydejkyUdrzby(*local, db(), prihlaseni, {"LIS-01", "OPR", 7}), QStringLiteral("S2"));
}

VTX_INSTANTIATE_FOR_ENGINES(StockUploadSteps);

} // namespace
