#pragma once

#include "vtx/appserver/CommandLine.h"
#include "vtx/appserver/ConnectionIni.h"
#include "vtx/appserver/DetectionChooser.h"

// The steps of the program's start before the main form exists.

namespace vtx::appserver {

// Reads a control code from standard input and prints the value to store as Password in "TelvaDB.INI".
int printControlCodeHash();

// Writes or removes the service's unit file; the service is not started or stopped here.
int runServiceSwitch(ServiceSwitch serviceSwitch, const QString& unitDir, const QString& programFolder);

// A backup server's section is used only after its control code was entered. The service cannot ask, and
// a code stored in clear text is refused. False when the program has to end.
bool admitBackupSection(const ConnectionIniChoice& connectionIni, RunMode mode);

// The detection dialog before anything else connects; a choice is saved to "VtxAppServ.INI".
void ChooseDatabaseAtStart(DetectionChooser& chooser, const QString& programFolder);

} // namespace vtx::appserver
