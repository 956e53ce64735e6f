/*
 * Drives the timed jobs from one beat per second. Each beat compares the time since the previous
 * beat with the schedule and starts what has fallen due: the main jobs, the daily test with the
 * mail queue, and the hourly export. Beats and manual daily tests both pass through perform, which
 * lets one piece of work run at a time and queues the rest. Handlers run inside guarded, so their
 * errors end up in the journal and the timer goes on.
 */
#include "vtx/appserver/JobScheduler.h"

#include "vtx/appserver/Dispatcher.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/ScheduleRules.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"

#include <algorithm>
#include <utility>

namespace vtx::appserver {

namespace {

constexpr int kBeatMs = 1000;
constexpr qint64 kDailyTestPeriodMs = 60 * 1000;
constexpr qint64 kExportPeriodMs = 60 * 60 * 1000;

} // namespace

JobScheduler::JobScheduler(const Clock& clock, const JobRegistry& jobs, ParamsSource params,
                           JournalSink journal)
    : clock_(clock), jobs_(jobs), params_(std::move(params)), journal_(std::move(journal)) {
    beat_.setInterval(kBeatMs);
    QObject::connect(&beat_, &QTimer::timeout, &beat_, [this] { tick(); });
}

// Stopping first makes this usable as a restart. In another mode, or with inactive settings, the
// scheduler therefore stays stopped.
void JobScheduler::start(Mode mode, const TimerSettings& settings) {
    stop();
    if (mode != Mode::Service || !settings.Aktivni)
        return;
    settings_ = settings;
    // Decided once per start; a changed AdrKod takes effect at the next start.
    exportsMasterData_ = exportsMobileMasterData(params_().AdrKod);

    if (settings_.Interval != 0)
        write(QStringLiteral("Timer1 každých %1 min enabled").arg(settings_.Min));
    else
        write(QStringLiteral("Timer1 1x denně enabled"));
    if (settings_.Mail)
        write(QStringLiteral("Mail (denní test) 1x denně enabled"));
    if (exportsMasterData_)
        write(QStringLiteral("Timer Export_mobilni_skladnik každých 60min enabled"));

    // One reading of the clock serves all three, so the periods are counted from the same moment.
    start_ = lastTick_ = lastDailyTestTick_ = clock_.now();
    running_ = true;
    beat_.start();
}

void JobScheduler::stop() {
    beat_.stop();
    running_ = false;
}

void JobScheduler::tick() {
    if (running_)
        perform(Work::Tick);
}

void JobScheduler::DenniTest1Click() {
    perform(Work::DailyTestNow);
}

void JobScheduler::perform(Work work) {
    // A job that processes events can let the timer or a click in here again. Three beats during a
    // long job leave one waiting, whereas each requested daily test is queued.
    if (busy_) {
        // A beat looks at all the time since the previous one, so one waiting beat stands for any number.
        if (work != Work::Tick || std::find(waiting_.begin(), waiting_.end(), Work::Tick) == waiting_.end())
            waiting_.push_back(work);
        return;
    }
    busy_ = true;
    // The busy flag is cleared only at the end, so an exception leaving this call would block
    // later work; this is why the handlers are guarded.
    carryOut(work);
    while (!waiting_.empty()) {
        const Work next = waiting_.front();
        waiting_.pop_front();
        carryOut(next);
    }
    busy_ = false;
}

void JobScheduler::carryOut(Work work) {
    switch (work) {
    case Work::Tick:
        // Checked again because stop may have been called while the beat was waiting.
        if (running_)
            beat();
        break;
    case Work::DailyTestNow:
        guarded([this] {
            runDailyTest();
            jobs_.run(Job::SendMailQueue);
        });
        break;
    }
}

void JobScheduler::beat() {
    const QDateTime now = clock_.now();
    // Moved on before any handler runs, so the next beat begins exactly where this one ends, with
    // no gap and no overlap, however long the jobs take.
    const QDateTime previous = std::exchange(lastTick_, now);
    if (jobRunDue(settings_, start_, previous, now))
        guarded([this] { Timer1Timer(); });
    if (settings_.Mail && periodReached(start_, kDailyTestPeriodMs, previous, now)) {
        // The daily test is looked at once a minute, so its span starts at the previous look and
        // not at the previous beat. With looks at 60 s and 120 s, a test due at 90 s falls into
        // the second span.
        const QDateTime previousDailyTest = std::exchange(lastDailyTestTick_, now);
        guarded([&] { DenniTestTimer(previousDailyTest, now); });
    }
    if (exportsMasterData_ && periodReached(start_, kExportPeriodMs, previous, now))
        guarded([this] { Export_mobilni_skladnikTimer(); });
}

void JobScheduler::Timer1Timer() {
    // The parameters are fetched for each run, so changes apply without a restart. The journal
    // line follows the jobs; if they throw, guarded writes the error in its place.
    RunScheduledJobs(jobs_, params_(), settings_.Mail);
    if (settings_.Interval != 0)
        write(QStringLiteral("Timer1 procedura spuštěna v ") + journalTime(clock_.now().time()));
    else
        write(QStringLiteral("Timer1 1x denně : ") + journalTime(settings_.Cas));
}

void JobScheduler::DenniTestTimer(const QDateTime& previous, const QDateTime& now) {
    if (dailyTestDue(params_().DenniTestHlasKdy, previous, now))
        runDailyTest();
    // The queue is sent at each look, whether or not the test was due. An exception from the test
    // skips it until the next look.
    jobs_.run(Job::SendMailQueue);
}

void JobScheduler::Export_mobilni_skladnikTimer() {
    jobs_.run(Job::ExportMobileMasterData);
}

void JobScheduler::runDailyTest() {
    // Checked first so that the journal does not announce a test that has no work registered.
    if (!jobs_.contains(Job::RunDailyTest))
        return;
    write(QStringLiteral("Mail (denní test) procedura spuštěna v ") + journalTime(clock_.now().time()));
    jobs_.run(Job::RunDailyTest);
}

void JobScheduler::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error& e) {
        // Error has its own branch to keep its full message, which is written as one journal line
        // per text line.
        for (const QString& line : e.fullMessage().split(QLatin1Char('\n')))
            write(line);
    } catch (const std::exception& e) {
        write(QString::fromLocal8Bit(e.what()));
    }
}

void JobScheduler::write(const QString& line) const {
    journal_(line);
}

} // namespace vtx::appserver
