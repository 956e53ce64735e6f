#pragma once

#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/SynchSteps.h"

namespace vtx::fieldclient {

// The filter of the central reports that still wait for maintenance: those not taken over where the plant
// takes reports over, elsewhere those not resolved or postponed.
QString filtrNevyrizenychHlaseni(const TInstalace& instalace);

// m_HlaseniVTX := the central reports pending under the installation code of m_Param, with their central
// numbers; m_DokumentyVTXHla := their attachments. Both tables in one local transaction, so a failed download
// leaves both as they were.
void StahnoutNevyrizenaHlaseni(SynchContext& ctx);

} // namespace vtx::fieldclient
