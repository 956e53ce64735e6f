#pragma once

#include <QString>
#include <functional>

namespace vtx::appserver {

class AppServer;

// Runs a job for an interface tab's "Test" button: a failure that reaches it is shown in the warning box of
// the interface tabs (the failure line, "Cesta: " and the interface folder, the error's message). True when
// the job ended without one.
bool runInterfaceTest(AppServer& server, const QString& failureLine, const std::function<void()>& job);

} // namespace vtx::appserver
