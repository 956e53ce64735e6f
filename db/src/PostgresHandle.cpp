#include "PostgresHandle.h"

#include <QSqlDriver>
#include <QVariant>

namespace vtx::db {

PGconn* postgresHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    // The driver registers the handle under the struct's own name.
    if (v.isValid() && qstrcmp(v.typeName(), "pg_conn*") == 0)
        return *static_cast<PGconn* const*>(v.data());
    return nullptr;
}

} // namespace vtx::db
