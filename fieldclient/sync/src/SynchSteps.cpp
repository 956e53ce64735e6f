/*
 * Keeps one function per step; adding a step again replaces it, and finding an unregistered one
 * gives null.
 */
#include "vtx/fieldclient/SynchSteps.h"

namespace vtx::fieldclient {

void SynchSteps::add(SynchKrok krok, SynchStepRun run) {
    runs_[krok] = std::move(run);
}

const SynchStepRun* SynchSteps::find(SynchKrok krok) const {
    const auto it = runs_.find(krok);
    return it == runs_.end() ? nullptr : &it->second;
}

} // namespace vtx::fieldclient
