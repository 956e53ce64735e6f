/*
 * Creates a table with its indexes, or drops one, with the statements and the follow-up work of
 * the dialect.
 */
#include "vtx/db/Structure.h"

namespace vtx::db {

void createTable(Database& db, const TableDef& table, const QString& physicalName) {
    const QString name = physicalName.isEmpty() ? table.name : physicalName;
    db.ensurePrepared();
    for (const QString& sql : db.dialect().createTable(table, name) + db.dialect().createIndexes(table, name))
        db.exec(sql).finish();
}

void dropTable(Database& db, const QString& table) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + SqlDialect::quote(table)).finish();
    // The dialect is told even when there was no table to drop.
    db.dialect().tableDropped(db, table);
}

} // namespace vtx::db
