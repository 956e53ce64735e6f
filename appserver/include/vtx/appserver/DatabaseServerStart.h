#pragma once

#include "vtx/appserver/ServerIni.h"

#include <functional>

namespace vtx::appserver {

// The command that starts this computer's database server: the setting DatabaseServerCommand, none unless
// the site sets one.
QString databaseServerCommand();

// Starts the command without waiting for it when it is set, the connection names a database server on
// this computer and none runs there. The result of the start is not looked at: a server that does not come
// up shows as a failed connection. True when the command was started.
// serverRunning: whether a database server runs on this computer (core::IsServerWindowPresent).
bool StartDatabaseServer(const QString& command, const ServerConnection& connection,
                         const std::function<bool()>& serverRunning);

} // namespace vtx::appserver
