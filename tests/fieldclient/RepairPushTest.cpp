/*
 * Checks how work finished on a terminal reaches the central database: the number it gets, what it
 * changes there and what stays on the terminal when it is refused. A test usually prepares plan
 * lines, records or reports, saves a Repair in the working copy, pushes it by the key that
 * saveRepair returns and reads both databases back. A refused push returns nothing and leaves its
 * reason in ZpravaSynch. The tests of the whole upload step call runWorkStep instead and judge it
 * by the log and the rows left. The parameterised suites take inputs and expected results from the
 * case tables below them.
 */
#include "WorkPushFixture.h"
#include "vtx/fieldclient/MachineLock.h"
#include "vtx/translations/MessageTable.h"

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vtx;
using namespace vtx::fieldclient;
using vtx::test::WorkPushTest;

namespace {

// The literals hold Czech letters in UTF-8, so fromLatin1 would garble them.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Expected messages come from the message table by number, so rewording a message does not break a
// test.
QString ids(int id) {
    return translations::IDS(S("TfrmMain"), id);
}

struct NumberCase {
    // Becomes the end of the test's name, so it has to be unique within the suite and made of
    // letters and digits.
    const char* name;
    qint64 planMax;   // highest plan line of the kind; 0: none
    qint64 recordMax; // highest central record of the kind; 0: none
    qint64 line;      // the plan line the repair fulfils; 0: unplanned
    qint64 expected;
};

} // namespace

class RepairNumbering : public test::WorkPushTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(RepairNumbering, TakesThePlanLineOrTheNextNumberOfMachineAndKind) {
    const NumberCase c = GetParam();
    // A planned case works on kind PL and an unplanned one on M1. The plan line, the older record
    // and the repair share that kind, because numbers are counted per machine and kind.
    const char* druh = c.line > 0 ? "PL" : "M1";
    if (c.planMax > 0)
        planLine(druh, c.planMax);
    if (c.recordMax > 0)
        centralRecord(druh, c.recordMax);
    Repair r;
    r.druh = S(druh);
    r.planPC = c.line;
    ASSERT_TRUE(push(saveRepair(r))) << ZpravaSynch.toStdString();
    const QList<QVariantMap> records =
        rows(*central, centralDef("Udrzby"), S(R"("ProfPC" = ?)"), {c.expected});
    ASSERT_EQ(records.size(), 1);
    // The work order number is made of machine, kind and number, for example LIS-01/M1/13.
    EXPECT_EQ(records[0].value(S("CisPracPri")).toString(), S("LIS-01/%1/%2").arg(S(druh)).arg(c.expected));
}

// An unplanned repair takes one more than the higher of the two maxima: plan 7 and record 12 give
// 13, plan 7 and record 5 give 8, and with neither the count starts at 1. A planned repair keeps
// the number of its line, here 14.
INSTANTIATE_TEST_SUITE_P(Cases, RepairNumbering,
                         ::testing::Values(NumberCase{"PlanBelowRecords", 7, 12, 0, 13},
                                           NumberCase{"PlanAboveRecords", 7, 5, 0, 8},
                                           NumberCase{"NoPlanNoRecord", 0, 0, 0, 1},
                                           NumberCase{"PlannedLine", 14, 0, 14, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

// The plan line is still there, so it is the existing central record with the same number that
// stops the push. The refused repair must stay on the terminal and must not be given another
// number.
TEST_F(WorkPushTest, PlannedNumberAlreadyCentralIsRefusedNamingTheWorkOrder) {
    planLine("PL", 14);
    centralRecord("PL", 14);
    Repair r;
    r.druh = S("PL");
    r.planPC = 14;
    const QString key = saveRepair(r);
    EXPECT_FALSE(push(key));
    EXPECT_TRUE(ZpravaSynch.contains(S("LIS-01/PL/14"))) << ZpravaSynch.toStdString();
    EXPECT_EQ(centralRecords().size(), 1);
    EXPECT_EQ(count(*local, localDef("m_Udrzby")), 1);
}

TEST_F(WorkPushTest, TwoRecordsFulfillingOneLineGiveOneRecordAndThePlanLineMessage) {
    planLine("PL", 14);
    Repair r;
    r.druh = S("PL");
    r.planPC = 14;
    const QString first = saveRepair(r);
    const QString second = saveRepair(r);
    ASSERT_TRUE(push(first));
    EXPECT_FALSE(push(second));
    EXPECT_EQ(ZpravaSynch, ids(1002));
    EXPECT_EQ(centralRecords().size(), 1);
}

TEST_F(WorkPushTest, MissingPersonalRepairCodeOrKindKeepsTheRecordWithAMessage) {
    Repair r;
    const QString key = saveRepair(r);
    prihlaseni.ImplOsOpr.clear();
    EXPECT_FALSE(push(key));
    EXPECT_EQ(ZpravaSynch, ids(760));
    // The code is filled in now, so the push gets past message 760 and has to name the code it
    // cannot use. The same key is pushed again, which works only because the first refusal left
    // the record in place.
    prihlaseni.ImplOsOpr = S("XX");
    EXPECT_FALSE(push(key));
    EXPECT_TRUE(ZpravaSynch.contains(S("\"XX\""))) << ZpravaSynch.toStdString();
    EXPECT_TRUE(centralRecords().isEmpty());
    EXPECT_EQ(count(*local, localDef("m_Udrzby")), 1);
}

// A second terminal (a child process with its own connection) pushing for the same machine holds the
// machine's lock with its record numbered 13 not yet committed: this push waits for it and takes 14.
TEST_F(WorkPushTest, TwoTerminalsPushingForOneMachineGetTwoNumbers) {
    planLine("M1", 7);
    centralRecord("M1", 12);
    Repair r;
    const QString key = saveRepair(r);
    // The child writes one byte here once it holds the lock and has inserted its record, so the
    // parent cannot start its push too early.
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    const pid_t other = fork();
    if (other == 0) {
        int code = 1;
        try {
            // The child needs a connection of its own, since two processes cannot share the one
            // inherited through fork.
            std::unique_ptr<db::Database> own = centralDb.connect();
            db::TransactionGuard otherPush(*own);
            lockMachine(*own, S("LIS-01"));
            insert(*own, centralDef("Udrzby"),
                   {{"EvidCisloStroje", "LIS-01"},
                    {"NazevStroje", "Lis"},
                    {"DruhUdrzby", "M1"},
                    {"ProfPC", 13}});
            const char ready = 1;
            if (write(locked[1], &ready, 1) == 1) {
                // The transaction stays open long enough for the parent's push to run into the
                // lock. Committing at once would let the push find 13 already stored without ever
                // waiting.
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                otherPush.commit();
                code = 0;
            }
        } catch (...) {
        }
        // Leaves without running destructors or exit handlers. Otherwise the child would tear down
        // the fixture and its scratch databases while the parent is still using them.
        _exit(code);
    }
    char ready = 0;
    ASSERT_EQ(read(locked[0], &ready, 1), 1);
    // The highest number has to be read after the lock is obtained. A push that read it before
    // waiting would see 12 and take 13, the number the other terminal is about to commit.
    const std::optional<OdeslanaPrace> pushed = push(key);
    int status = 0;
    waitpid(other, &status, 0);
    close(locked[0]);
    close(locked[1]);
    // The child exits with 0 only after its commit. Had it failed, a wrong number below would say
    // nothing about the locking, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(pushed) << ZpravaSynch.toStdString();
    EXPECT_EQ(pushed->klic.ProfPC, 14);
}

// The first five flags describe the pushed report, another report still open on the same machine,
// and the machine itself. The last two are the machine's JeStop and JeVystraha expected after the
// push.
struct ReportCase {
    const char* name;
    bool reportStop;
    bool reportWarning;
    bool otherStopOpen;
    bool otherWarningOpen;
    bool shutDown; // Stroje.DatumOdstaveni set
    bool stopAfter;
    bool warningAfter;
};

class ReportClosing : public test::WorkPushTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportClosing, ClosesTheReportWithItsHistoryAndClearsTheFlagsNoOtherReportHolds) {
    const ReportCase c = GetParam();
    // Both flags start set in every case, so a flag found cleared was cleared by the push and one
    // found set was left standing.
    fieldclient::updateRows(
        *central, centralDef("Stroje"),
        {{S("JeStop"), true},
         {S("JeVystraha"), true},
         {S("DatumOdstaveni"),
          c.shutDown ? QVariant(QDateTime(QDate(2026, 12, 1), QTime(0, 0))) : QVariant()}},
        {}, {});
    const QVariant porHlas = centralReport(values({{"EvidCislo", "LIS-01"},
                                                   {"Popis", "Teče olej"},
                                                   {"Kdy", QDateTime(QDate(2026, 12, 17), QTime(6, 0))},
                                                   {"JeStop", c.reportStop},
                                                   {"JeVystraha", c.reportWarning}}));
    // This report is not marked as settled, so the flags it carries still count for the machine.
    centralReport(values({{"EvidCislo", "LIS-01"},
                          {"Popis", "Jiné"},
                          {"JeStop", c.otherStopOpen},
                          {"JeVystraha", c.otherWarningOpen}}));
    // The terminal's own copy of the central report, tied to it by PorHlas. The push has to mark
    // it settled as well, which the last check reads.
    insert(*local, localDef("m_HlaseniVTX"),
           {{"EvidCislo", "LIS-01"}, {"PorHlas", porHlas}, {"Popis", "Teče olej"}});
    Repair r;
    r.porHlas = porHlas.toLongLong();
    ASSERT_TRUE(push(saveRepair(r))) << ZpravaSynch.toStdString();

    const QVariantMap report =
        rows(*central, centralDef("Hlaseni"), S(R"("PorHlas" = ?)"), {porHlas}).value(0);
    EXPECT_TRUE(report.value(S("Vyrizeno")).toBool());
    EXPECT_EQ(report.value(S("KdoVyr")).toString(), S("NOVAK"));
    const QString popis = report.value(S("Popis")).toString();
    // The original text stays first and the history is added below it. The time in the separator
    // line changes with each run, so the checks cover the text before and after it.
    EXPECT_TRUE(popis.startsWith(S("Teče olej\n------------------- ")));
    EXPECT_TRUE(popis.contains(S(", NOVAK(Jan Novák) -------------------\nVyměněno ložisko\n") + ids(782)))
        << popis.toStdString();
    EXPECT_NEAR(centralRecords()[0].value(S("ReDoba")).toDouble(), 2.0, 1e-6);
    const QVariantMap stroj = rows(*central, centralDef("Stroje"))[0];
    EXPECT_EQ(stroj.value(S("JeStop")).toBool(), c.stopAfter);
    EXPECT_EQ(stroj.value(S("JeVystraha")).toBool(), c.warningAfter);
    EXPECT_TRUE(rows(*local, localDef("m_HlaseniVTX"))[0].value(S("Vyrizeno")).toBool());
}

// A report with either flag has both machine flags worked out anew. In AnotherStopReportOpen the
// stop stays for the other report, while the warning goes although the pushed report never carried
// it. In WarningWhileShutDown the shutdown date keeps the warning but not the stop. A report
// without flags leaves both as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportClosing,
    ::testing::Values(ReportCase{"LastStopReport", true, true, false, false, false, false, false},
                      ReportCase{"AnotherStopReportOpen", true, false, true, false, false, true, false},
                      ReportCase{"WarningWhileShutDown", false, true, false, false, true, false, true},
                      ReportCase{"ReportWithoutFlags", false, false, false, false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProfessionCase {
    const char* name;
    QStringList workers; // profession of each worker row, in order
    QStringList professions;
    QList<int> counts;
};

class Professions : public test::WorkPushTest, public ::testing::WithParamInterface<ProfessionCase> {};

TEST_P(Professions, GroupTheWorkersAndTotalTheirHoursAndCosts) {
    const ProfessionCase c = GetParam();
    Repair r;
    // Workers 11 and 12 alternate, starting with 11, and each has 1.5 hours. The expected cost
    // below relies on this order.
    for (int i = 0; i < c.workers.size(); ++i)
        r.workers << Worker{i % 2 ? 12 : 11, c.workers[i], 1.5};
    r.material = {{S("LOZ-1"), 2.0}};
    ASSERT_TRUE(push(saveRepair(r))) << ZpravaSynch.toStdString();
    QStringList professions;
    QList<int> counts;
    for (const QVariantMap& p : rows(*central, centralDef("UdrzbyProfs"))) {
        professions << p.value(S("KodProfs")).toString();
        counts << p.value(S("PocPrac")).toInt();
        // The hours of a group are the sum over its workers, so three workers in one group give
        // 4.5.
        EXPECT_DOUBLE_EQ(p.value(S("Hodiny")).toDouble(), 1.5 * p.value(S("PocPrac")).toInt());
    }
    EXPECT_EQ(professions, c.professions);
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(rows(*central, centralDef("UdrzbyPrac")).size(), c.workers.size());
    const QVariantMap udrzba = centralRecords()[0];
    EXPECT_DOUBLE_EQ(udrzba.value(S("SumaClovHod")).toDouble(), 1.5 * c.workers.size());
    // 200 and 300 an hour alternately, 1.5 hours each.
    double internal = 0;
    for (int i = 0; i < c.workers.size(); ++i)
        internal += (i % 2 ? 300 : 200) * 1.5;
    // Only labour belongs in IntNaklady, although the repair also uses material. Three workers
    // give 300 + 450 + 300 = 1050.
    EXPECT_DOUBLE_EQ(udrzba.value(S("IntNaklady")).value<db::Currency>().toDouble(), internal);
}

// A worker without a profession is counted in the group before him, so ELE, ELE and an empty one
// make ELE with 3. If no group precedes him he goes under BEZ, which is why the same workers in
// the other order give BEZ 1 and ELE 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Professions,
    ::testing::Values(ProfessionCase{"TwoEleThenNone", {S("ELE"), S("ELE"), S("")}, {S("ELE")}, {3}},
                      ProfessionCase{"NoneFirst", {S(""), S("ELE"), S("ELE")}, {S("BEZ"), S("ELE")}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkPushTest, PlannedRepairRemovesItsPlanLineCentrallyAndLocallyAndTheOneOffAssignment) {
    planLine("PL", 14);
    planLine("PL", 15);
    localPlanLine("PL", 14);
    insert(*central, centralDef("StrojeProf"),
           {{"EvidCislostroje", "LIS-01"},
            {"IDstupneU", "PL"},
            {"TypUdr", "Oprava"},
            {"Interval", 30},
            {"PoslPC", 13}});
    Repair r;
    r.druh = S("PL");
    r.planPC = 14;
    r.material = {{S("LOZ-1"), 1.0}};
    ASSERT_TRUE(push(saveRepair(r))) << ZpravaSynch.toStdString();
    const QList<QVariantMap> plan = rows(*central, centralDef("Plan"));
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan[0].value(S("PC")).toLongLong(), 15);
    for (const char* detail : {"PlanProfs", "PlanPrac", "PlanMat"})
        EXPECT_EQ(rows(*central, centralDef(detail)).size(), 1) << detail;
    EXPECT_EQ(count(*local, localDef("m_Plan")), 0);
    EXPECT_EQ(count(*central, centralDef("StrojeProf")), 0);
    EXPECT_EQ(count(*local, localDef("m_Udrzby")), 0);
    EXPECT_EQ(count(*local, localDef("m_UdrzbyMat")), 0);
}

TEST_F(WorkPushTest, DowntimeLogFollowsTheRecordsOwnDowntimeKind) {
    // Both records reach the central database with the same downtime, but only the one of kind P
    // may appear in StrSledPro. It is pushed first, so its number is 1.
    for (const char* typ : {"P", "S"}) {
        Repair r;
        r.typProstoje = S(typ);
        r.prostojOd = QDateTime(QDate(2026, 12, 17), QTime(8, 15));
        r.prostojDo = QDateTime(QDate(2026, 12, 17), QTime(9, 45));
        ASSERT_TRUE(push(saveRepair(r))) << ZpravaSynch.toStdString();
    }
    const QList<QVariantMap> logged = rows(*central, centralDef("StrSledPro"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value(S("TypProstoje")).toString(), S("P"));
    EXPECT_EQ(logged[0].value(S("ProfPC")).toLongLong(), 1);
    // From 8:15 to 9:45 is 90 minutes.
    EXPECT_EQ(centralRecords()[0].value(S("ProstojMin")).toInt(), 90);
}

struct DowntimeCostCase {
    const char* name;
    int downtimeMinutes; // 0: no downtime entered
    double price;        // the machine's price of downtime the record took when it was saved; 0: none
    double cost;
};

class DowntimeCost : public test::WorkPushTest, public ::testing::WithParamInterface<DowntimeCostCase> {};

TEST_P(DowntimeCost, IsTheDowntimeTimesTheMachinesPrice) {
    const DowntimeCostCase c = GetParam();
    Repair r;
    // Without a price the field is left unset instead of being saved as zero, and the push must
    // carry it over as null, which the last check tells apart from 0.
    if (c.price > 0)
        r.cenaProstoje = money(c.price);
    if (c.downtimeMinutes > 0) {
        r.typProstoje = S("P");
        r.prostojOd = QDateTime(QDate(2026, 12, 17), QTime(8, 0));
        r.prostojDo = r.prostojOd.addSecs(c.downtimeMinutes * 60);
    }
    ASSERT_TRUE(push(saveRepair(r))) << ZpravaSynch.toStdString();
    const QVariantMap udrzba = centralRecords()[0];
    EXPECT_DOUBLE_EQ(udrzba.value(S("ProstojNaklady")).value<db::Currency>().toDouble(), c.cost);
    EXPECT_EQ(udrzba.value(S("CenaProstoje")).isNull(), c.price == 0);
}

// The cost is the minutes as a share of an hour times the price, so 90 minutes at 1000 give 1500.
// If either the price or the downtime is missing, the cost is 0 and the push still succeeds.
INSTANTIATE_TEST_SUITE_P(Cases, DowntimeCost,
                         ::testing::Values(DowntimeCostCase{"TwoHoursAtAThousand", 120, 1000, 2000},
                                           DowntimeCostCase{"NinetyMinutesAtAThousand", 90, 1000, 1500},
                                           DowntimeCostCase{"MachineWithoutPrice", 120, 0, 0},
                                           DowntimeCostCase{"NoDowntime", 0, 1000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkPushTest, PhotosGoIntoTheRecordsFolderAndTheirSourcesAfterBothCommits) {
    const QString kept = photo(S("IMG_1.jpg"), "prvni");
    Repair r;
    // GONE.jpg is never written. A missing photo must not hold back the record: the push succeeds,
    // and just the existing picture gets a file and a DokProvUdr row.
    r.photos = {kept, files.filePath(S("terminal/GONE.jpg"))};
    const std::optional<OdeslanaPrace> pushed = push(saveRepair(r));
    ASSERT_TRUE(pushed);
    EXPECT_EQ(filesIn(recordFolder(S("M1"), 1)), QStringList{S("IMG_1.jpg")});
    EXPECT_FALSE(QFileInfo::exists(kept));
    const QList<QVariantMap> docs = rows(*central, centralDef("DokProvUdr"));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].value(S("FilePath")).toString(),
              QDir(recordFolder(S("M1"), 1)).filePath(S("IMG_1.jpg")));
    // ZpravaSynch can carry a message after a successful push too, so success is judged by the
    // returned value and not by an empty message.
    EXPECT_TRUE(ZpravaSynch.contains(S("GONE.jpg"))) << ZpravaSynch.toStdString();
    EXPECT_EQ(count(*local, localDef("m_DokProvUdr")), 0);
}

// An empty result means that no folder can be given. That happens when the machine number or the
// kind would lead out of the document folder, with backslashes treated as separators as well, and
// when the document folder itself is not set.
TEST(WorkDocumentFolder, StaysInsideTheDocumentFolder) {
    EXPECT_EQ(slozkaDokumentuPrace(S("/doc"), {S("LIS-01"), S("M1"), 3}), S("/doc/UDR/STROJ_LIS-01/M1_3"));
    EXPECT_EQ(slozkaDokumentuPrace(S("/doc"), {S("../../etc"), S("M1"), 3}), QString());
    EXPECT_EQ(slozkaDokumentuPrace(S("/doc"), {S("LIS-01"), S("../../../x"), 3}), QString());
    EXPECT_EQ(slozkaDokumentuPrace(S("/doc"), {S("A\\..\\.."), S("M1"), 3}), QString());
    EXPECT_EQ(slozkaDokumentuPrace(QString(), {S("LIS-01"), S("M1"), 3}), QString());
}

TEST_F(WorkPushTest, AutoVydejLeavesOneLocalSlipUnderTheCentralKeyAndAsksForItsPosting) {
    setAutoVydej(true);
    Repair r;
    r.material = {{S("LOZ-1"), 2.0}, {S("SRB-2"), 8.0}};
    const QString key = saveRepair(r);
    // This is the push made straight after saving, which reports its result in a message box, here
    // 370 for success and 372 in the next test.
    EXPECT_TRUE(SynchronizovatAktualniPraci(*local, *central, prihlaseni, key, odesilani()));
    ASSERT_EQ(slips.size(), 1);
    EXPECT_EQ(slips[0].ProfPC, 1);
    const QList<QVariantMap> headers = rows(*local, localDef("m_SklDokH"));
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0].value(S("Zn")).toString(), S("V"));
    EXPECT_EQ(headers[0].value(S("IDprof")).toString(), S("M1"));
    // The slip must refer to the number the record got centrally, since the local record it came
    // from is gone after the push.
    EXPECT_EQ(headers[0].value(S("ProfPC")).toLongLong(), 1);
    EXPECT_EQ(headers[0].value(S("NaklStred")).toString(), S("S100"));
    EXPECT_EQ(rows(*local, localDef("m_SklDokR")).size(), 2);
    // The catalogue prices under AutoVydej: 2 x 50 + 8 x 2.
    EXPECT_DOUBLE_EQ(centralRecords()[0].value(S("MatNaklady")).value<db::Currency>().toDouble(), 116.0);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().last().text, ids(370));
}

TEST_F(WorkPushTest, ImmediatePushOfARecordThatWaitsSaysItDidNotGo) {
    Repair r;
    r.porHlas = 5;
    // With sprazenoSpc set as well, porHlas is the number of a report on the terminal, and the
    // repair has to wait until that report has gone. In ReportClosing porHlas stands alone and is
    // a central number.
    r.sprazenoSpc = 5;
    EXPECT_FALSE(SynchronizovatAktualniPraci(*local, *central, prihlaseni, saveRepair(r), odesilani()));
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().last().text, ids(372));
    EXPECT_TRUE(centralRecords().isEmpty());
}

// Three finished repairs, the middle one of a kind the central database does not know, beside an interrupted
// record, one whose report is still only local and one whose report is gone from the terminal.
TEST_F(WorkPushTest, TheRunPushesEveryFinishedRecordOnceAndCountsOnlyThose) {
    kind("XX", "Oprava", 0);
    planLine("XX", 5);
    // Removed only in the central database and only after the plan line has been made, so the
    // terminal still offers a kind that the central database refuses.
    fieldclient::deleteRows(*central, centralDef("StupneUdrzby"), S(R"("Nazev" = ?)"), {S("XX")});
    Repair first;
    saveRepair(first);
    Repair middle;
    middle.druh = S("XX");
    middle.planPC = 5;
    saveRepair(middle);
    Repair third;
    third.poznamka = S("Třetí");
    saveRepair(third);
    Repair interrupted;
    interrupted.preruseno = true;
    saveRepair(interrupted);
    Repair waiting;
    waiting.porHlas = 9;
    waiting.sprazenoSpc = 9;
    saveRepair(waiting);
    // This row is what separates the two linked repairs: report 9 is still on the terminal, so its
    // repair waits silently, while report 8 has no row and its repair is logged as an error.
    insert(*local, localDef("m_Hlaseni"), {{"PorHlas", 9}, {"EvidCislo", "LIS-01"}});
    Repair orphaned;
    orphaned.porHlas = 8;
    orphaned.sprazenoSpc = 8;
    saveRepair(orphaned);
    log.countsOf = S("Udrzby");
    runWorkStep();
    EXPECT_EQ(centralRecords().size(), 2);
    // The two M1 records go first (in key order), then the orphaned one and the refused XX record stay, each
    // on a line of its own, and the step's line says so.
    EXPECT_EQ(log.counts, (QList<int>{1, 2, 3, 4}));
    ASSERT_EQ(log.lines.size(), 3) << log.lines.join(S("\n")).toStdString();
    // The interrupted and the waiting repair are not part of the two that stayed, because the run
    // passes over them without counting them.
    EXPECT_EQ(log.lines[0], S("Udrzby (error :odesláno 2, zůstalo 2)"));
    // The orphaned repair was the sixth one saved, and the line names it by that number because it
    // has no central one.
    EXPECT_EQ(log.lines[1],
              S("Udrzby (error :práce LIS-01/M1/6 čeká na hlášení 8, které na terminálu není)"));
    EXPECT_TRUE(log.lines[2].startsWith(S("Udrzby (error :"))) << log.lines[2].toStdString();
    EXPECT_TRUE(log.lines[2].contains(S("XX"))) << log.lines[2].toStdString();
    const QList<QVariantMap> left = rows(*local, localDef("m_Udrzby"));
    // The interrupted, the waiting, the orphaned and the refused repair.
    ASSERT_EQ(left.size(), 4);
    EXPECT_EQ(count(*local, localDef("m_SklDokH")), 0);
}

// Finished preventive work goes through the same frame: the record under its plan line's number, the line
// gone in both databases, the machine's next line of the kind marked for the terminals.
TEST_F(WorkPushTest, TheRunPushesPreventiveWorkAndMarksTheNextPlanLine) {
    kind("W", "Nestupnovita", 30);
    insert(*central, centralDef("StrojeProf"),
           {{"EvidCislostroje", "LIS-01"},
            {"IDstupneU", "W"},
            {"TypUdr", "Nestupnovita"},
            {"Interval", 30},
            {"PoslPC", 11}});
    planLine("W", 12, false, "Nestupnovita");
    planLine("W", 13, false, "Nestupnovita");
    localPlanLine("W", 12);
    Repair r;
    r.druh = S("W");
    r.typUdr = S("Nestupnovita");
    r.planPC = 12;
    saveRepair(r);
    log.countsOf = S("Udrzby");
    runWorkStep();
    EXPECT_EQ(log.counts, QList<int>{1}) << log.lines.join(S("\n")).toStdString();
    const QList<QVariantMap> records = centralRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].value(S("ProfPC")).toLongLong(), 12);
    const QList<QVariantMap> plan = rows(*central, centralDef("Plan"));
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan[0].value(S("PC")).toLongLong(), 13);
    EXPECT_TRUE(plan[0].value(S("JeKzapisu")).toBool());
    EXPECT_EQ(count(*local, localDef("m_Plan")), 0);
    EXPECT_EQ(count(*local, localDef("m_Udrzby")), 0);
}
