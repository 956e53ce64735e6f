#pragma once

#include <QString>
#include <optional>

namespace vtx {
class Clock;
}
namespace vtx::db {
class Database;
}

namespace vtx::appserver {

class EventLog;
class TDM;
class TDMLookUp;

// What the fault-report, daily and plan mails work with. They write rows of the mail queue (table Mail),
// addressed by the mail rules, with PDF reports printed into `attachFolder`. Problems with rules and
// templates go to the journal, once each per run.
struct ReportMailJobs {
    db::Database& central;
    TDM& DM;
    TDMLookUp& DMLookUp;
    EventLog& journal;
    const Clock& clock;
    QString attachFolder;
    std::optional<int> MessageUIS1; // told when the daily test fails; none: nobody
};

// Queues the mail about the new fault report on which DM.fHlaseni stands, when its type is mailed and the
// rules of the occasion "NoveHlas" give it recipients; the PDF goes with it whenever a rule names a template.
// Errors reach the caller.
void QueueNewFaultReportMail(const ReportMailJobs& jobs);

// The daily mails about the reports not yet taken over: one list mail when an active list rule exists, else
// one mail per report of a mailed type; then QueuePlanMails. An error ends the run (mails queued before it
// stay), is journalled and told to MessageUIS1 by an internal message.
void RunDailyTest(const ReportMailJobs& jobs);

// One mail per active plan rule with the plan lines its saved plan filter selects.
void QueuePlanMails(const ReportMailJobs& jobs);

} // namespace vtx::appserver
