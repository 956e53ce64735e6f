/*
 * Sends the rows of one local table one at a time and keeps the step's log line current. A row
 * that upload refuses, or that fails with an ordinary error, is logged and counted as staying, and
 * the loop goes on. A JeChyba11276 error is logged and rethrown, which ends the step.
 */
#include "vtx/fieldclient/UploadLoop.h"

#include "vtx/fieldclient/CentralPush.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

void runUploadLoop(SynchContext& ctx, const QString& logName, const QString& localTable,
                   const QStringList& orderBy, const RowUpload& upload,
                   const std::function<bool(const QString& key)>& counts) {
    ctx.log.LogSynchKrok(logName);
    deleteCopiedSources(ctx.local);
    int visited = 0;
    int stayed = 0;
    for (const QString& key : pushKeys(ctx.local, localTable, orderBy)) {
        if (counts && !counts(key))
            continue;
        ++visited;
        // Empty means the row was sent; a text is the reason it stayed.
        std::optional<QString> stays;
        try {
            stays = upload(key);
        } catch (const std::exception& e) {
            if (JeChyba11276(e)) {
                ctx.log.LogSynchChyba(logName, errorText(e));
                throw;
            }
            stays = errorText(e);
        }
        if (stays) {
            ++stayed;
            ctx.log.LogSynchChybaRadku(logName, *stays);
        }
        ctx.log.LogSynchOK(logName, visited);
    }
    // With 5 rows visited and 2 left behind the line reads "odesláno 3, zůstalo 2"; keys refused
    // by counts are in neither number.
    if (stayed > 0)
        ctx.log.LogSynchChyba(logName,
                              QStringLiteral("odesláno %1, zůstalo %2").arg(visited - stayed).arg(stayed));
    if (visited == 0)
        ctx.log.LogSynchOK(logName, 0);
    else if (ctx.tableReplaced)
        ctx.tableReplaced(localTable);
}

} // namespace vtx::fieldclient
