#pragma once

#include <QString>

namespace vtx::vtxdb {

// The field client's options key of this user ("frmMain\TfrmMain" below the program's key).
inline const QString kDemoTerminalOptionsKey = QStringLiteral("\\Software\\Qorv\\KivoVTX\\frmMain\\TfrmMain");
// How often the demo terminal runs a total synchronisation, in days.
inline constexpr int kDemoTotalSynchDays = 7;

// Sets the terminal up as a plant sets up a new one: a total synchronisation every few days, none run yet,
// so that its first start offers one and the empty working copy gets its lists. A terminal that has its days
// set already is left as it is. True when it was set up now; raises an Error when the settings cannot be
// written.
bool setUpDemoTerminal(const QString& optionsKey = kDemoTerminalOptionsKey);

} // namespace vtx::vtxdb
