#pragma once

#include "vtx/fieldclient/SynchSteps.h"

#include <QList>

namespace vtx::fieldclient {

// What chooses the steps of one run: the run mode, the boxes of the synchronisation screen, the two options
// of the automatic run, the installation and the parameters' automatic issue slips.
struct SynchVolby {
    bool automatic = false; // the timer's run: the screen's boxes play no part
    bool cbSynchCiselniky = false;
    bool cbSynchStroje = false;
    bool cbSynchMat = false;
    bool cbSynchHlas = false;
    bool cbSynchPrevence = false;
    bool cbAutoSynchHlas = true;
    bool cbAutoSynchPrevence = false;
    bool JenInventura = false; // the inventory-only installation
    bool AutoVydej = false;    // Param.AutoVydej: issue slips are uploaded too
};

// The steps of a run in the order the run takes them, Param first.
QList<SynchKrok> planSynchronizace(const SynchVolby& volby);

} // namespace vtx::fieldclient
