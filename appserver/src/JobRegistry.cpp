/*
 * Keeps one callable per job and runs it on request; an unregistered job yields false.
 */
#include "vtx/appserver/JobRegistry.h"

namespace vtx::appserver {

// Adding a job again replaces its earlier work.
void JobRegistry::add(Job job, Work work) {
    jobs_[job] = std::move(work);
}

bool JobRegistry::contains(Job job) const {
    return jobs_.contains(job);
}

bool JobRegistry::run(Job job) const {
    const auto found = jobs_.find(job);
    if (found == jobs_.end())
        return false;
    // An exception from the work goes on to the caller.
    found->second();
    return true;
}

} // namespace vtx::appserver
