#pragma once

#include "vtx/appserver/CommandLine.h"
#include "vtx/appserver/ConnectionIni.h"
#include "vtx/appserver/DetectionChooser.h"

// The steps of the program's start before the main form exists.

namespace vtx::appserver {

// Reads a control code from standard input and prints the value to store as Password in "TelvaDB.INI".
int printControlCodeHash();

// Writes or removes the service's unit file; the service is not started or stopped here, and a service that
// runs or starts at boot keeps its unit until it is stopped and disabled. Returns the exit code.
int runServiceSwitch(ServiceSwitch serviceSwitch, const CommandLine& commandLine,
                     const QString& programFolder);

// A backup server's section is used only after its control code was entered. False when the dialog was
// cancelled or failed; raises Configuration when the service would have to ask or the code is in clear text.
bool admitBackupSection(const ConnectionIniChoice& connectionIni, RunMode mode);

// A later instance asks the first one to show its window and ends; a service instance says why (systemd
// keeps it) and ends with a code that systemd does not restart on. Returns the exit code.
int endAsSecondInstance(RunMode mode);

// The detection dialog before anything else connects; a choice is saved to "VtxAppServ.INI".
void ChooseDatabaseAtStart(DetectionChooser& chooser, const QString& programFolder);

} // namespace vtx::appserver
