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
    QString stays;
    for (const QString& key : pushKeys(ctx.local, localTable, orderBy)) {
        if (counts && !counts(key))
            continue;
        ++visited;
        try {
            if (const std::optional<QString> reason = upload(key))
                stays = *reason;
        } catch (const std::exception& e) {
            stays = errorText(e);
            ctx.log.LogSynchChyba(logName, stays);
            if (JeChyba11276(e))
                throw;
        }
        if (stays.isEmpty())
            ctx.log.LogSynchOK(logName, visited);
        else
            ctx.log.LogSynchChyba(logName, stays);
    }
    if (visited == 0)
        ctx.log.LogSynchOK(logName, 0);
    else if (ctx.tableReplaced)
        ctx.tableReplaced(localTable);
}

} // namespace vtx::fieldclient
