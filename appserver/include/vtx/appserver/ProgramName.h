#pragma once

#include <QString>

namespace vtx::appserver {

// The program's name: its title, the caption of its windows and message boxes, its settings key.
inline const QString kProgramName = QStringLiteral("VtxAppServ");
inline const QString kVtxAppServKey = QStringLiteral("\\Software\\Qorv\\VtxAppServ");
// The single-instance lock, and what a second instance asks of the first.
inline const QString kInstanceMutex = QStringLiteral("VTXAPPSERV_SVC_MUTEX");
inline const QString kShowMainFormMessage = QStringLiteral("VtxAppServShowMainForm");

} // namespace vtx::appserver
