#pragma once

#include "vtx/fieldclient/SynchPlan.h"
#include "vtx/fieldclient/SynchSteps.h"

#include <functional>

namespace vtx::fieldclient {

// The synchronisation run: the check before it, then the steps of the plan that a procedure is registered
// for, in the plan's order under the two headings of the log, each in its own guard. A step that fails
// marks its log line and the run goes on; a lost link ends the run. A manual run ends with a message, an
// automatic one silently; a run that ended early says why. Param.AutoVydej is read from the working copy once
// the parameters have been copied.
struct SynchProstredi {
    std::function<bool()> KontrolaPredSynchronizaci;
    // The databases as the check left them (it connects the central one anew).
    std::function<db::Database*()> lokalni;
    std::function<db::Database*()> centralni;
    SynchLog& log;
    TPrihlaseni& prihlaseni;
    std::function<void(const QString& localTable)> tableReplaced;
};
// True when the run went through its steps: false when the check refused it or an error ended it early.
bool ProvestSynchronizaci(const SynchSteps& kroky, const SynchProstredi& prostredi, SynchVolby volby);

// Param.AutoVydej of the working copy's parameters; false without a row.
bool autoVydej(db::Database& local);

} // namespace vtx::fieldclient
