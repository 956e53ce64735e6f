/*
 * Drives a JobScheduler by hand: a manual clock is moved forward, tick() is called, and the tests
 * compare what ran and what was journalled with exact lists. The fixture wires the scheduler to
 * fake jobs that append to `runs` and `trace`, while the journal callback fills `journal`. A test
 * sets `params` first, then starts the scheduler, then ticks, because the installation code in
 * AdrKod decides which timers and jobs are expected. Fixture state is fresh for each test, but a
 * test that loops over cases has to reset the clock and the lists itself.
 */
#include "vtx/appserver/JobScheduler.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"

#include <gtest/gtest.h>
#include <map>

using namespace vtx;
using namespace vtx::appserver;

// Lists print as their lines when an assertion fails.
void PrintTo(const QStringList& lines, std::ostream* out) {
    *out << '\n' << lines.join(QLatin1Char('\n')).toStdString();
}

namespace {

// The fixture registers exactly the jobs in this map, and the text is what the expected lists are
// compared with. A job left out here would be skipped without a trace in `runs`.
const std::map<Job, QString> kJobNames{
    {Job::ImportReaderFaultReports, QStringLiteral("ImportReaderFaultReports")},
    {Job::ImportMobileMovements, QStringLiteral("ImportMobileMovements")},
    {Job::ExportIssueRowsCsv, QStringLiteral("ExportIssueRowsCsv")},
    {Job::RunZubraInterface, QStringLiteral("RunZubraInterface")},
    {Job::ImportHydraFaultReports, QStringLiteral("ImportHydraFaultReports")},
    {Job::ExportMaintenanceChanges, QStringLiteral("ExportMaintenanceChanges")},
    {Job::SendMailQueue, QStringLiteral("SendMailQueue")},
    {Job::RunDailyTest, QStringLiteral("RunDailyTest")},
    {Job::ExportMobileMasterData, QStringLiteral("ExportMobileMasterData")},
};

// Every job is a fake that notes when it ran; `during` stands for what happens while a job works.
class Scheduler : public ::testing::Test {
protected:
    // The scheduler member already exists when this body fills the registry, so the tests count on
    // it looking jobs up in `jobs` later and not on a copy taken at construction.
    Scheduler() {
        for (const auto& [job, name] : kJobNames)
            jobs.add(job, [this, job, name] {
                // Noted before `during` runs, so the time is the start of the job even when the
                // hook moves the clock.
                runs << clock.now().toString(QStringLiteral("hh:mm:ss ")) + name;
                trace << name;
                if (during)
                    during(job);
                // The closing entry comes after the hook; a job started inside another one would
                // therefore show up between a name and its "/name".
                trace << QStringLiteral("/") + name;
            });
    }

    void startService(const TimerSettings& settings) {
        scheduler.start(JobScheduler::Mode::Service, settings);
    }
    // Ticks every `step` seconds up to `until` (same day).
    void tickUntil(const char* until, int step = 1) {
        const QTime end = QTime::fromString(QString::fromLatin1(until), QStringLiteral("hh:mm:ss"));
        // The clock moves before the tick, so the starting moment is not ticked but `until` is:
        // from 06:00:00 to 06:20:00 in steps of 60 the ticks fall on 06:01:00 to 06:20:00, twenty
        // in all. Only the time of day is compared, so a step across midnight would keep the loop
        // going.
        while (clock.now().time() < end) {
            clock.advance(step);
            scheduler.tick();
        }
    }
    // The leading space ties the match to the start of the job name, right after the time.
    QStringList runsOf(const QString& name) const { return runs.filter(QLatin1Char(' ') + name); }

    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(6, 0))}; // a Monday
    JobRegistry jobs;
    // Filled by position, so the values must follow the field order of JobParams.
    JobParams params{QStringLiteral("200027"), false, false, false, QTime(23, 0), {}};
    QStringList journal;
    QStringList runs;
    QStringList trace;
    // Empty unless a test sets it; the fakes check it before calling.
    std::function<void(Job)> during;
    // Declared last because it is built from the clock, the registry and callbacks into the
    // members above, and is destroyed before them. The callback returns the current `params`, so a
    // test can change them after construction.
    JobScheduler scheduler{clock, jobs, [this] { return params; },
                           [this](const QString& line) { journal << line; }};
};

// Interval 1 gives a run every `min` minutes; interval 0 gives one run a day at Cas, 06:30, and
// the tests then pass 0 for `min`.
TimerSettings active(quint16 interval, quint16 min, bool mail) {
    TimerSettings s;
    s.Interval = interval;
    s.Min = min;
    s.Cas = QTime(6, 30);
    s.Po = true;
    s.Aktivni = true;
    s.Mail = mail;
    return s;
}

TEST_F(Scheduler, TimersStartOnlyInServiceModeWhenAktivni) {
    struct Case {
        const char* name;
        JobScheduler::Mode mode;
        TimerSettings settings;
        const char* adrKod;
        QStringList lines;
    };
    // Differs from a working setting in Aktivni alone, so the empty journal expected below can
    // only come from that flag.
    TimerSettings inactive = active(1, 1, true);
    inactive.Aktivni = false;
    const QList<Case> cases{
        {"every 15 min, mail, terminals",
         JobScheduler::Mode::Service,
         active(1, 15, true),
         "150841",
         {QStringLiteral("Timer1 každých 15 min enabled"),
          QStringLiteral("Mail (denní test) 1x denně enabled"),
          QStringLiteral("Timer Export_mobilni_skladnik každých 60min enabled")}},
        {"daily",
         JobScheduler::Mode::Service,
         active(0, 0, false),
         "150954",
         {QStringLiteral("Timer1 1x denně enabled")}},
        {"daily with mail",
         JobScheduler::Mode::Service,
         active(0, 0, true),
         "150968",
         {QStringLiteral("Timer1 1x denně enabled"), QStringLiteral("Mail (denní test) 1x denně enabled"),
          QStringLiteral("Timer Export_mobilni_skladnik každých 60min enabled")}},
        {"not aktivni", JobScheduler::Mode::Service, inactive, "150841", {}},
        {"window mode", JobScheduler::Mode::Window, active(1, 1, true), "150841", {}},
    };
    for (const Case& c : cases) {
        // All cases share one scheduler, so each starts again at 06:00 with empty lists, and
        // stop() at the end keeps its timers out of the next case.
        clock.set(QDateTime(QDate(2026, 3, 2), QTime(6, 0)));
        journal.clear();
        runs.clear();
        params.AdrKod = QString::fromLatin1(c.adrKod);
        scheduler.start(c.mode, c.settings);
        EXPECT_EQ(journal, c.lines) << c.name;
        // Minute steps from 06:00:00 land exactly on 06:30:00, which the once-a-day cases need
        // because that run is tied to its second.
        tickUntil("07:00:00", 60);
        // A case that announced timers must have run something by 07:00, and a case that announced
        // none must have run nothing.
        EXPECT_EQ(runs.isEmpty(), c.lines.isEmpty()) << c.name;
        scheduler.stop();
    }
}

TEST_F(Scheduler, EveryMinMinutesFromTheStart) {
    params.AdrKod = QStringLiteral("150907");
    startService(active(1, 15, false));
    tickUntil("06:31:00");
    EXPECT_EQ(runs, (QStringList{QStringLiteral("06:15:00 ExportIssueRowsCsv"),
                                 QStringLiteral("06:30:00 ExportIssueRowsCsv")}));
    // mid(1) passes over the "enabled" line written at the start.
    EXPECT_EQ(journal.mid(1), (QStringList{QStringLiteral("Timer1 procedura spuštěna v 06:15:00"),
                                           QStringLiteral("Timer1 procedura spuštěna v 06:30:00")}));
}

TEST_F(Scheduler, OnceADayInItsSecondThenTheMailQueue) {
    params.AdrKod = QStringLiteral("150893");
    TimerSettings settings = active(0, 0, true);
    settings.Cas = QTime(6, 30, 0);
    startService(settings);
    // Minute steps up to 06:29:00 only bring mail queue runs, which are cleared; second steps then
    // cross 06:30:00 and go 30 seconds further to show that the daily run is not repeated within
    // its minute.
    tickUntil("06:29:00", 60);
    runs.clear();
    tickUntil("06:30:30");
    // The mail queue goes once from the dispatcher and once a minute from the daily-test timer.
    EXPECT_EQ(runs, (QStringList{QStringLiteral("06:30:00 ImportHydraFaultReports"),
                                 QStringLiteral("06:30:00 SendMailQueue"),
                                 QStringLiteral("06:30:00 SendMailQueue")}));
    // The " : " in the filter separates the run line from "Timer1 1x denně enabled".
    EXPECT_EQ(journal.filter(QStringLiteral("Timer1 1x denně : ")),
              QStringList{QStringLiteral("Timer1 1x denně : 06:30:00")});
}

TEST_F(Scheduler, DailyTestInItsMinuteAndTheMailQueueEveryMinute) {
    params.DenniTestHlasKdy = QTime(6, 15);
    TimerSettings settings = active(0, 0, true);
    settings.Po = false;
    startService(settings);
    tickUntil("06:20:00");
    EXPECT_EQ(runsOf(QStringLiteral("RunDailyTest")), QStringList{QStringLiteral("06:15:00 RunDailyTest")});
    // One for each minute from 06:01:00 to 06:20:00; the first comes a full minute after the
    // start.
    EXPECT_EQ(runsOf(QStringLiteral("SendMailQueue")).size(), 20);
    // The daily test must stand directly before the mail queue of the same minute. Should both be
    // missing, indexOf gives -1 twice and 0 is compared with -1, so the check still fails.
    EXPECT_EQ(runs.indexOf(QStringLiteral("06:15:00 RunDailyTest")) + 1,
              runs.indexOf(QStringLiteral("06:15:00 SendMailQueue")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Mail (denní test) procedura spuštěna v 06:15:00")));

    runs.clear();
    scheduler.DenniTest1Click(); // whatever the time
    EXPECT_EQ(runs, (QStringList{QStringLiteral("06:20:00 RunDailyTest"),
                                 QStringLiteral("06:20:00 SendMailQueue")}));
}

TEST_F(Scheduler, HourlyExportForItsInstallations) {
    for (const char* code : {"150968", "150953"}) {
        clock.set(QDateTime(QDate(2026, 3, 2), QTime(6, 0)));
        runs.clear();
        params.AdrKod = QString::fromLatin1(code);
        // Started a second time without stop(), so an hourly timer surviving from 150968 would
        // show up in the empty list expected for 150953.
        startService(active(0, 0, false));
        tickUntil("08:30:00", 60);
        const QStringList expected = QString::fromLatin1(code) == QLatin1String("150968")
                                         ? QStringList{QStringLiteral("07:00:00 ExportMobileMasterData"),
                                                       QStringLiteral("08:00:00 ExportMobileMasterData")}
                                         : QStringList{};
        EXPECT_EQ(runsOf(QStringLiteral("ExportMobileMasterData")), expected) << code;
    }
}

TEST_F(Scheduler, ATickDuringAJobWaitsForIt) {
    params.AdrKod = QStringLiteral("150907");
    bool firstRun = true;
    during = [&](Job job) {
        // The exchange is reached only for the export job and is true once, so the second export
        // does not post new beats and clicks again.
        if (job != Job::ExportIssueRowsCsv || !std::exchange(firstRun, false))
            return;
        // The job lets the event loop run: beats and a click arrive meanwhile.
        clock.advance(90);
        scheduler.tick();
        scheduler.tick();
        scheduler.DenniTest1Click();
    };
    startService(active(1, 1, false));
    tickUntil("06:01:00");
    // Nothing is nested: the export finishes first, the two beats that came meanwhile merge into
    // one more export, and the click follows with the daily test and its mail queue.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("ExportIssueRowsCsv"), QStringLiteral("/ExportIssueRowsCsv"),
                                  QStringLiteral("ExportIssueRowsCsv"), QStringLiteral("/ExportIssueRowsCsv"),
                                  QStringLiteral("RunDailyTest"), QStringLiteral("/RunDailyTest"),
                                  QStringLiteral("SendMailQueue"), QStringLiteral("/SendMailQueue")}));
    EXPECT_EQ(runs.first(), QStringLiteral("06:01:00 ExportIssueRowsCsv"));
    // The clock went from 06:01:00 to 06:02:30 inside the first job, and the waiting beat runs at
    // that later time.
    EXPECT_EQ(runs.at(1), QStringLiteral("06:02:30 ExportIssueRowsCsv"));
}

TEST_F(Scheduler, AnEscapingErrorEndsTheRunAndIsJournalled) {
    params.AdrKod = QStringLiteral("150907");
    bool failed = false;
    // Takes the place of the fixture's fake for this job; the exchange returns false only on the
    // first call, so the error is thrown once, at 06:01:00.
    jobs.add(Job::ExportIssueRowsCsv, [&] {
        runs << clock.now().toString(QStringLiteral("hh:mm:ss ")) + QStringLiteral("ExportIssueRowsCsv");
        if (!std::exchange(failed, true))
            throw Error(ErrorCode::Io, QStringLiteral("Soubor nelze zapsat"));
    });
    startService(active(1, 1, true));
    tickUntil("06:02:00");
    // The first run stops before the dispatcher's mail; the daily-test timer still sends it.
    EXPECT_EQ(
        runs,
        (QStringList{QStringLiteral("06:01:00 ExportIssueRowsCsv"), QStringLiteral("06:01:00 SendMailQueue"),
                     QStringLiteral("06:02:00 ExportIssueRowsCsv"), QStringLiteral("06:02:00 SendMailQueue"),
                     QStringLiteral("06:02:00 SendMailQueue")}));
    // There is no "procedura spuštěna" line for 06:01:00, only the error text: that line is
    // written once a run has ended without an error.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("Timer1 každých 1 min enabled"),
                                    QStringLiteral("Mail (denní test) 1x denně enabled"),
                                    QStringLiteral("Soubor nelze zapsat"),
                                    QStringLiteral("Timer1 procedura spuštěna v 06:02:00")}));
}

TEST_F(Scheduler, JobsNotRegisteredAreSkippedSilently) {
    JobRegistry onlyMail;
    onlyMail.add(Job::SendMailQueue, [&] { runs << QStringLiteral("SendMailQueue"); });
    JobScheduler partial(
        clock, onlyMail, [this] { return params; }, [this](const QString& l) { journal << l; });
    params.AdrKod = QStringLiteral("150954");
    // Makes the daily test due on the single tick below, although no job is registered for it.
    params.DenniTestHlasKdy = QTime(6, 1);
    partial.start(JobScheduler::Mode::Service, active(1, 1, true));
    clock.advance(60);
    partial.tick();
    // One mail queue run comes from the dispatcher and one from the daily-test timer; both get
    // past their unregistered job.
    EXPECT_EQ(runs, (QStringList{QStringLiteral("SendMailQueue"), QStringLiteral("SendMailQueue")}));
    // After the two "enabled" lines only Timer1 reports a run; the daily test that had no job
    // leaves no line.
    EXPECT_EQ(journal.mid(2), QStringList{QStringLiteral("Timer1 procedura spuštěna v 06:01:00")});
}

} // namespace
