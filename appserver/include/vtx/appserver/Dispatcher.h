#pragma once

#include "vtx/appserver/JobRegistry.h"
#include "vtx/appserver/TimerSettings.h"

#include <QList>

namespace vtx::appserver {

// The jobs of a scheduled run, in order: the interface job of the installation code (at most one), then
// the mail queue when mail is on. The terminal import is left out only while the inventory, the store
// stock-taking and the closing are all in progress.
QList<Job> scheduledJobs(const JobParams& params, bool mail);

// Runs those jobs one after another; an error that escapes a job ends the run and reaches the caller.
void RunScheduledJobs(const JobRegistry& jobs, const JobParams& params, bool mail);

} // namespace vtx::appserver
