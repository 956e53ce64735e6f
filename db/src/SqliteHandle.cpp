/*
 * Reaches the native SQLite connection beneath a Qt database and keeps its triggers off for the
 * life of a scope object.
 */
#include "SqliteHandle.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace vtx::db {

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    // data() gives the address of the stored pointer, hence the second dereference.
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

TriggersOff::TriggersOff(const QSqlDatabase& db) : handle_(sqliteHandle(db)) {
    sqlite3_db_config(handle_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
}

TriggersOff::~TriggersOff() {
    sqlite3_db_config(handle_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
}

} // namespace vtx::db
