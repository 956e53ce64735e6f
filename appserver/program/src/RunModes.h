#pragma once

#include "vtx/appserver/AppServer.h"

namespace vtx {
class SingleInstance;
class TerminationSignals;
} // namespace vtx

namespace vtx::appserver {

// The two ways the program runs once it holds the single-instance lock; each returns the exit code and
// takes the normal close path with its journal lines when the event loop ends.

// Without any window: the main form's work on its own, ready for systemd once connected.
int runService(const AppServer::Options& options, EventLog& journal);

// The main form in a window, shown again when a later instance asks for it and closed by a stop request.
int runWindow(const AppServer::Options& options, EventLog& journal, DetectionChooser& chooser,
              SingleInstance& instance, TerminationSignals& stop);

} // namespace vtx::appserver
