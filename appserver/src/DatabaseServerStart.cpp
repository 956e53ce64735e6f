/*
 * Launches the configured database server command as a detached process. It does so only for a
 * non-embedded connection to a local server that the caller's probe reports as not running.
 */
#include "vtx/appserver/DatabaseServerStart.h"

#include "vtx/appserver/ProgramName.h"
#include "vtx/core/ServerLocality.h"
#include "vtx/platform/RegistryKey.h"

#include <QProcess>

namespace vtx::appserver {

QString databaseServerCommand() {
    return RegistryKey(kVtxAppServKey)
        .readString(QStringLiteral("DatabaseServerCommand"))
        .value_or(QString());
}

bool StartDatabaseServer(const QString& command, const ServerConnection& connection,
                         const std::function<bool()>& serverRunning) {
    const db::ConnectionSettings settings{connection.Protocol, connection.ServerName, connection.AliasName,
                                          connection.Port};
    // The probe comes last, so it runs only when a start is otherwise possible. False means either
    // nothing to start or a failed launch.
    if (command.trimmed().isEmpty() || settings.isEmbedded() ||
        !core::IsServerLocal(connection.Protocol, connection.ServerName, connection.ServerName) ||
        serverRunning())
        return false;
    QStringList words = QProcess::splitCommand(command);
    const QString program = words.takeFirst();
    return QProcess::startDetached(program, words);
}

} // namespace vtx::appserver
