#include "SqliteHandle.h"

#include <QSqlDriver>
#include <QVariant>

namespace vtx::db {

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

} // namespace vtx::db
