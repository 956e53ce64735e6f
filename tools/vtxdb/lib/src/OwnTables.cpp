/*
 * Lists table names without two prefixes: sqlite_ is matched in any letter case, vtx_ only as
 * written.
 */
#include "OwnTables.h"

namespace vtx::vtxdb {

QStringList ownTables(const db::Database& db) {
    QStringList names;
    for (const QString& name : db.tableNames()) {
        if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) &&
            !name.startsWith(QLatin1String("vtx_")))
            names << name;
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace vtx::vtxdb
