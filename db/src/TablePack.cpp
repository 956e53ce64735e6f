/*
 * Packs one table, or the whole database when the name is empty, with the dialect's statement.
 */
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

void packTable(Database& db, const QString& table) {
    // Checked before the statement is built or sent.
    if (db.inTransaction())
        throw Error(
            ErrorCode::InvalidState,
            QStringLiteral("%1: a table cannot be packed inside a transaction").arg(db.description()));
    db.exec(db.dialect().packStatement(table)).finish();
}

void packDatabase(Database& db) {
    packTable(db, {});
}

} // namespace vtx::db
