/*
 * Turns an installation code into a list of jobs and runs them in that order through the registry.
 * The first table row that matches decides the interface job, and the mail queue follows it when
 * requested.
 */
#include "vtx/appserver/Dispatcher.h"

#include "vtx/appserver/InstallationCode.h"

#include <QStringList>

namespace vtx::appserver {

namespace {

struct InterfaceJob {
    QStringList installationCodes;
    Job job;
};

const QList<InterfaceJob>& interfaceJobs() {
    static const QList<InterfaceJob> table{
        {{QStringLiteral("150954")}, Job::ImportReaderFaultReports},
        {{QStringLiteral("150968"), QStringLiteral("150953"), QStringLiteral("200001"),
          QStringLiteral("150998"), QStringLiteral("200008"), QStringLiteral("150841"),
          QStringLiteral("200012")},
         Job::ImportMobileMovements},
        {{QStringLiteral("150907")}, Job::ExportIssueRowsCsv},
        {{QStringLiteral("150876")}, Job::RunZubraInterface},
        {{QStringLiteral("150893")}, Job::ImportHydraFaultReports},
        {{QStringLiteral("150995")}, Job::ExportMaintenanceChanges},
    };
    return table;
}

// All three flags must be set; with only one or two of them the mobile import still runs.
bool stockWorkStopped(const JobParams& params) {
    return params.JeInventura && params.JeInventuraSK && params.JeUzaverka;
}

} // namespace

QList<Job> scheduledJobs(const JobParams& params, bool mail) {
    QList<Job> jobs;
    for (const InterfaceJob& entry : interfaceJobs()) {
        if (!isInstallationOf(params.AdrKod, entry.installationCodes))
            continue;
        // The break stands outside this condition, so a matching row ends the search even when its
        // job is held back, and no later row takes its place.
        if (entry.job != Job::ImportMobileMovements || !stockWorkStopped(params))
            jobs << entry.job;
        break;
    }
    if (mail)
        jobs << Job::SendMailQueue;
    return jobs;
}

void RunScheduledJobs(const JobRegistry& jobs, const JobParams& params, bool mail) {
    for (const Job job : scheduledJobs(params, mail))
        jobs.run(job);
}

} // namespace vtx::appserver
