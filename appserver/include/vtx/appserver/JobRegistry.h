#pragma once

#include <functional>
#include <map>

namespace vtx::appserver {

// The jobs that the timers start. Each job catches and reports its own failures; what escapes it ends the
// run that started it.
enum class Job {
    ImportReaderFaultReports,
    ImportMobileMovements,
    ExportIssueRowsCsv,
    RunZubraInterface,
    ImportHydraFaultReports,
    ExportMaintenanceChanges,
    SendMailQueue,
    RunDailyTest,           // queues the daily mails; the scheduler decides when
    ExportMobileMasterData, // as started from the timer
};

// The callables that carry out the jobs. A job that nobody has registered is skipped.
class JobRegistry {
public:
    using Work = std::function<void()>;

    // Replaces a job registered before.
    void add(Job job, Work work);
    bool contains(Job job) const;
    // Runs the job when it is registered; tells whether it was.
    bool run(Job job) const;

private:
    std::map<Job, Work> jobs_;
};

} // namespace vtx::appserver
