#pragma once

#include "vtx/appserver/JobRegistry.h"
#include "vtx/appserver/TimerSettings.h"

#include <QDateTime>
#include <QTimer>
#include <deque>
#include <functional>

namespace vtx {
class Clock;
}

namespace vtx::appserver {

// The service's timers: the job timer that starts the dispatcher, the daily-test timer that runs the daily
// mails in their minute and sends the mail queue every minute, and the hourly master-data export of the
// handheld-terminal installations. One beat a second drives them all; every decision is a rule of
// ScheduleRules.h on the clock's time.
//
// One thing runs at a time: a beat or a "DenniTest" click that arrives while a job runs (a job may let the
// event loop run) waits, and is carried out when the running job returns. An error that escapes a job ends
// that timer's handler and is written to the journal.
//
// Jobs that nobody registered are skipped without a journal line; the line that announces the daily test
// is written only when the daily test is registered.
class JobScheduler {
public:
    // Appends one line to the journal "VtxAppServ.txt".
    using JournalSink = std::function<void(const QString& line)>;
    // Reads the company parameters afresh.
    using ParamsSource = std::function<JobParams()>;
    enum class Mode { Window, Service };

    JobScheduler(const Clock& clock, const JobRegistry& jobs, ParamsSource params, JournalSink journal);

    // Sets the timers up, only in service mode and only when the row's Aktivni is set, with one journal line
    // for each timer enabled. The row's values hold until the program starts again; the parameters are read
    // here (raising what reading raises) and again before every run.
    void start(Mode mode, const TimerSettings& settings);
    void stop();
    bool isRunning() const { return running_; }

    // One beat of the timers; the scheduler's own timer gives one a second after start.
    void tick();
    // The popup item "DenniTest": the daily test whatever the time, then the mail queue.
    void DenniTest1Click();

private:
    enum class Work { Tick, DailyTestNow };
    void perform(Work work);
    void carryOut(Work work);
    void beat();
    void Timer1Timer();
    void DenniTestTimer(const QDateTime& previous, const QDateTime& now);
    void Export_mobilni_skladnikTimer();
    void runDailyTest();
    void guarded(const std::function<void()>& handler);
    void write(const QString& line) const;

    const Clock& clock_;
    const JobRegistry& jobs_;
    ParamsSource params_;
    JournalSink journal_;

    TimerSettings settings_;
    bool running_ = false;
    bool exportsMasterData_ = false;
    QDateTime start_;
    QDateTime lastTick_;
    QDateTime lastDailyTestTick_;

    bool busy_ = false;
    std::deque<Work> waiting_;
    QTimer beat_;
};

} // namespace vtx::appserver
