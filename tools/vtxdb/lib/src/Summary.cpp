/*
 * Counts the rows of the tables that ownTables returns and reads the installation code from Param.
 * Empty tables add to tableCount but are not listed, so a database with tables and no data can
 * still be told from a new one.
 */
#include "vtx/vtxdbcore/Summary.h"

#include "OwnTables.h"

namespace vtx::vtxdb {

Summary summarize(db::Database& db) {
    using db::SqlDialect;
    Summary summary;
    const QStringList tables = ownTables(db);
    summary.tableCount = tables.size();
    for (const QString& table : tables) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT count(*) FROM %1").arg(SqlDialect::quote(table)));
        const qint64 rows = q.next() ? q.value(0).toLongLong() : 0;
        if (rows > 0) {
            summary.filledTables << TableRows{table, rows};
            summary.totalRows += rows;
        }
    }
    const QString param = QStringLiteral("Param");
    // Selecting from a missing table would raise, so a database without Param simply has an empty
    // code.
    if (tables.contains(param)) {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT %1 FROM %2")
                        .arg(SqlDialect::quote(QStringLiteral("AdrKod")), SqlDialect::quote(param)));
        if (q.next())
            summary.installationCode = q.value(0).toString();
    }
    return summary;
}

} // namespace vtx::vtxdb
