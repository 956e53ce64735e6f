/*
 * Breaks off the push of one repair from the SQLite working copy to the PostgreSQL central
 * database at a chosen point, then runs the work step again and counts what both sides hold. Each
 * case goes through prepare, breakOff and expectOnce in that order; breakOff itself restarts,
 * removes the obstacle and checks that the push stopped where it was meant to. The obstacles are
 * database triggers, all named gap, or a forked child process that ends itself just before a given
 * SQLite statement.
 */
#include "WorkPushFixture.h"
#include "vtx/translations/MessageTable.h"

#include <QDirIterator>
#include <QSqlDriver>
#include <cstring>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

enum class Kind { Unplanned, Planned };
enum class Caller { AtOnce, Run };
// The values index the name list in caseName, so a new one needs its name at the same position
// there and an entry in everyKindCallerAndGap.
enum class Gap {
    BeforeCentralCommit,  // the central database refuses the push's last write
    LinkDropsInCommit,    // the server ends the connection while it commits
    BetweenCommits,       // the working copy refuses the local side after the central commit
    KilledBetweenCommits, // the program is killed after the central commit, before the local one
    AfterBothCommits, // the program is killed after both commits, before the terminal's photos are deleted
    SlipRefused,      // everything committed, the automatic issue slip refused
};

struct GapCase {
    Kind kind;
    Caller caller;
    Gap gap;
};

// Exit codes of the child process: they must differ so that the parent can tell a child ended at
// the statement from one that ran past it.
constexpr int kKilled = 9;
constexpr int kSurvived = 0;
// Set only in the child after the fork, so the parent's value stays null and ends nothing.
const char* killAt = nullptr;

// SQLite calls this as a statement starts, so the matching statement has not taken effect yet.
// Only for this event type is the last argument the SQL text, hence the type test before the cast.
// _exit skips destructors and exit handlers, so nothing gets the chance to roll back or tidy up as
// it would in a normal end.
int killOnStatement(unsigned type, void*, void*, void* sql) {
    if (type == SQLITE_TRACE_STMT && killAt && std::strstr(static_cast<const char*>(sql), killAt))
        _exit(kKilled);
    return 0;
}

std::string caseName(const ::testing::TestParamInfo<GapCase>& info) {
    static const char* kinds[] = {"Unplanned", "Planned"};
    static const char* callers[] = {"AtOnce", "Run"};
    static const char* gaps[] = {"BeforeCentralCommit",  "LinkDropsInCommit", "BetweenCommits",
                                 "KilledBetweenCommits", "AfterBothCommits",  "SlipRefused"};
    return std::string(kinds[int(info.param.kind)]) + "_" + callers[int(info.param.caller)] + "_" +
           gaps[int(info.param.gap)];
}

} // namespace

// Each repair kind broken off at every point of its two commits, by either caller: after the next run the
// central database holds the record once with one set of details, one closing of its report and one removal
// of its plan line, the working copy holds one local issue slip and nothing else of the record, and each
// photo is in the record's folder once with its source gone.
class WorkCommitGap : public test::WorkPushTest, public ::testing::WithParamInterface<GapCase> {
protected:
    QString key;
    QStringList sources;
    QVariant porHlas;

    void SetUp() override {
        WorkPushTest::SetUp();
        // One function refuses the row by raising an error; the other ends the server process of
        // its own connection. RETURN NULL does no harm in the second, because an AFTER trigger's
        // result is ignored.
        central->exec(S(R"(CREATE FUNCTION "gap_fail"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
                        R"(RAISE EXCEPTION 'odmítnuto'; END $$)"));
        central->exec(S(R"(CREATE FUNCTION "gap_drop"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
                        R"(PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$)"));
        setAutoVydej(true);
    }

    Kind kind() const { return GetParam().kind; }
    Gap gap() const { return GetParam().gap; }

    void prepare() {
        sources = {photo(S("IMG_1.jpg"), "prvni")};
        Repair r;
        // These numbers return in expectOnce: two workers who share ELE give two UdrzbyPrac rows
        // but one UdrzbyProfs row, and two materials give two rows centrally and two on the local
        // slip.
        r.workers = {{11, S("ELE"), 2.0}, {12, S("ELE"), 2.0}};
        r.material = {{S("LOZ-1"), 2.0}, {S("SRB-2"), 8.0}};
        r.photos = sources;
        r.typProstoje = S("P");
        r.prostojOd = QDateTime(QDate(2026, 12, 16), QTime(22, 0));
        r.prostojDo = QDateTime(QDate(2026, 12, 17), QTime(6, 0));
        // A planned repair needs its plan line on both sides so that the removal can be seen; an
        // unplanned one needs a stopped machine and an open report, known locally under the same
        // PorHlas.
        if (kind() == Kind::Planned) {
            r.druh = S("PL");
            r.planPC = 14;
            planLine("PL", 14);
            localPlanLine("PL", 14);
        } else {
            fieldclient::updateRows(*central, centralDef("Stroje"), {{S("JeStop"), true}}, {}, {});
            porHlas = centralReport(values({{"EvidCislo", "LIS-01"},
                                            {"Popis", "Stojí"},
                                            {"Kdy", QDateTime(QDate(2026, 12, 16), QTime(21, 0))},
                                            {"JeStop", true}}));
            insert(*local, localDef("m_HlaseniVTX"),
                   {{"EvidCislo", "LIS-01"}, {"PorHlas", porHlas}, {"Popis", "Stojí"}});
            r.porHlas = porHlas.toLongLong();
        }
        key = saveRepair(r);
    }

    // The run may end in an Error when it is broken off, which is expected and dropped here; the
    // state of the tables tells the outcome. The immediate call has no such catch, so an exception
    // from it fails the test.
    void firstTry() {
        if (GetParam().caller == Caller::AtOnce) {
            SynchronizovatAktualniPraci(*local, *central, prihlaseni, key, odesilani());
            return;
        }
        try {
            runWorkStep();
        } catch (const Error&) {
        }
    }

    int firstTryKilledAt(const char* statement) {
        const pid_t child = fork();
        if (child == 0) {
            killAt = statement;
            // The driver's handle is a QVariant that holds a sqlite3 pointer, so data() gives the
            // address of that pointer and one more dereference is needed.
            const QVariant handle = local->connection().driver()->handle();
            sqlite3_trace_v2(*static_cast<sqlite3* const*>(handle.data()), SQLITE_TRACE_STMT,
                             &killOnStatement, nullptr);
            try {
                firstTry();
            } catch (...) {
            }
            // The child must not return into its copy of the test runner, so exceptions are
            // swallowed above and it ends here when the statement never came.
            _exit(kSurvived);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal gives -1, so a crash is not taken for the planned end.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The deferred constraint trigger waits until the transaction commits, while the plain one
    // acts during the insert into PushKeys, when the commit has not begun.
    void centralTrigger(const char* function, bool atCommit) {
        central->exec(atCommit ? S(R"(CREATE CONSTRAINT TRIGGER "gap" AFTER INSERT ON "PushKeys" DEFERRABLE )"
                                   R"(INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "%1"())")
                                     .arg(S(function))
                               : S(R"(CREATE TRIGGER "gap" BEFORE INSERT ON "PushKeys" FOR EACH ROW )"
                                   R"(EXECUTE FUNCTION "%1"())")
                                     .arg(S(function)));
    }

    void breakOff() {
        switch (gap()) {
        case Gap::BeforeCentralCommit:
            centralTrigger("gap_fail", false);
            firstTry();
            break;
        case Gap::LinkDropsInCommit:
            centralTrigger("gap_drop", true);
            firstTry();
            break;
        case Gap::BetweenCommits:
            local->exec(S(
                R"(CREATE TRIGGER "gap" BEFORE DELETE ON "m_Udrzby" BEGIN SELECT RAISE(ABORT, 'disk plný'); END)"));
            firstTry();
            break;
        case Gap::KilledBetweenCommits:
            // The closing quote belongs to the search text: without it a delete from m_UdrzbyMat
            // would match too.
            EXPECT_EQ(firstTryKilledAt(R"(DELETE FROM "m_Udrzby")"), kKilled);
            break;
        case Gap::AfterBothCommits:
            EXPECT_EQ(firstTryKilledAt(R"(FROM "vtx_push_copy" WHERE "Committed")"), kKilled);
            break;
        case Gap::SlipRefused:
            firstTry();
            break;
        }
        // The restart comes first because the server may have ended the central connection. Both
        // triggers must go before the next run, or it would be stopped again; IF EXISTS is needed
        // since no gap creates both.
        restart();
        central->exec(S(R"(DROP TRIGGER IF EXISTS "gap" ON "PushKeys")"));
        local->exec(S(R"(DROP TRIGGER IF EXISTS "gap")"));
        expectBrokenOff();
    }

    // Shows that the break happened at the intended point; otherwise the final check could pass
    // without the gap ever being tried. KilledBetweenCommits, for example, must leave one central
    // record, one local repair with two materials, and no slip.
    void expectBrokenOff() {
        const bool centralCommitted = gap() != Gap::BeforeCentralCommit && gap() != Gap::LinkDropsInCommit;
        const bool bothCommitted = gap() == Gap::AfterBothCommits || gap() == Gap::SlipRefused;
        EXPECT_EQ(count(*central, centralDef("PushKeys")), centralCommitted ? 1 : 0);
        EXPECT_EQ(centralRecords().size(), centralCommitted ? 1 : 0);
        EXPECT_EQ(count(*local, localDef("m_Udrzby")), bothCommitted ? 0 : 1);
        EXPECT_EQ(count(*local, localDef("m_UdrzbyMat")), bothCommitted ? 0 : 2);
        EXPECT_EQ(count(*local, localDef("m_SklDokH")), bothCommitted ? 1 : 0);
        // Nothing stops the SlipRefused run before the photos are deleted, so their sources are
        // not expected to remain.
        if (gap() != Gap::SlipRefused) {
            for (const QString& source : sources)
                EXPECT_TRUE(QFileInfo::exists(source)) << source.toStdString();
        }
        if (gap() == Gap::BeforeCentralCommit) {
            EXPECT_TRUE(filesIn(recordFolder(recordKind(), recordNumber())).isEmpty());
        }
    }

    QString recordKind() const { return kind() == Kind::Planned ? S("PL") : S("M1"); }
    // A planned repair keeps its plan number 14, the same as in prepare; the unplanned one is
    // expected as number 1.
    qint64 recordNumber() const { return kind() == Kind::Planned ? 14 : 1; }

    void expectOnce() {
        for (const char* table : {"m_Udrzby", "m_UdrzbyMat", "m_UdrzbyPrac", "m_DokProvUdr", "m_Plan"})
            EXPECT_EQ(count(*local, localDef(table)), 0) << table;
        // The size is asserted before the first element is read, because indexing an empty list is
        // not allowed.
        const QList<QVariantMap> headers = rows(*local, localDef("m_SklDokH"));
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0].value(S("ProfPC")).toLongLong(), recordNumber());
        EXPECT_EQ(count(*local, localDef("m_SklDokR")), 2);
        for (const QString& source : sources)
            EXPECT_FALSE(QFileInfo::exists(source)) << source.toStdString();
        EXPECT_EQ(count(*central, centralDef("PushKeys")), 1);
        const QList<QVariantMap> records = centralRecords();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].value(S("ProfPC")).toLongLong(), recordNumber());
        EXPECT_EQ(count(*central, centralDef("UdrzbyMat")), 2);
        EXPECT_EQ(count(*central, centralDef("UdrzbyPrac")), 2);
        EXPECT_EQ(count(*central, centralDef("UdrzbyProfs")), 1);
        EXPECT_EQ(count(*central, centralDef("DokProvUdr")), 1);
        // The breakdown from 22:00 to 06:00 the next day: one row per day, once.
        EXPECT_EQ(count(*central, centralDef("StrSledPro")), 2);
        // Comparing the whole list also catches a second copy of the photo under another name.
        EXPECT_EQ(filesIn(recordFolder(recordKind(), recordNumber())), QStringList{S("IMG_1.jpg")});
        if (kind() == Kind::Planned) {
            EXPECT_EQ(count(*central, centralDef("Plan")), 0);
            EXPECT_EQ(count(*central, centralDef("PlanMat")), 0);
        } else {
            // The closing text is counted, not just searched for: a report closed by both runs
            // would contain it twice.
            const QString popis = rows(*central, centralDef("Hlaseni"))[0].value(S("Popis")).toString();
            EXPECT_EQ(popis.count(translations::IDS(S("TfrmMain"), 782)), 1) << popis.toStdString();
            EXPECT_FALSE(rows(*central, centralDef("Stroje"))[0].value(S("JeStop")).toBool());
            EXPECT_TRUE(rows(*local, localDef("m_HlaseniVTX"))[0].value(S("Vyrizeno")).toBool());
        }
    }
};

TEST_P(WorkCommitGap, NextRunLeavesTheRecordCentrallyOnceAndOneLocalIssueSlip) {
    prepare();
    breakOff();
    // Messages of the broken first try may mention errors, so only those of the next run are kept
    // for the check.
    log.lines.clear();
    runWorkStep();
    EXPECT_FALSE(log.lines.join(S("\n")).contains(S("error"))) << log.lines.join(S("\n")).toStdString();
    expectOnce();
}

// Two kinds, two callers and six gaps give 24 cases, each with a readable name such as
// Planned_Run_SlipRefused.
std::vector<GapCase> everyKindCallerAndGap() {
    std::vector<GapCase> cases;
    for (Kind kind : {Kind::Unplanned, Kind::Planned})
        for (Caller caller : {Caller::AtOnce, Caller::Run})
            for (Gap gap : {Gap::BeforeCentralCommit, Gap::LinkDropsInCommit, Gap::BetweenCommits,
                            Gap::KilledBetweenCommits, Gap::AfterBothCommits, Gap::SlipRefused})
                cases.push_back({kind, caller, gap});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, WorkCommitGap, ::testing::ValuesIn(everyKindCallerAndGap()), caseName);
