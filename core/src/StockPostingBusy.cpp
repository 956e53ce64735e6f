#include "vtx/core/StockPosting.h"
#include "vtx/db/SqlDialect.h"

namespace vtx::core {

bool JeSkladovyDokladBlokovan(db::Database& central, const std::function<bool()>& otherClientPosting) {
    // The counter as it is now: the value the caller read may already have been used by a finished posting.
    QSqlQuery numbered =
        central.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = (SELECT %3 FROM %4 ORDER BY %5 LIMIT 1)")
                         .arg(db::SqlDialect::quote(QStringLiteral("SklDokH")),
                              db::SqlDialect::quote(QStringLiteral("CDokl")),
                              db::SqlDialect::quote(QStringLiteral("CisSkladDokl")),
                              db::SqlDialect::quote(QStringLiteral("Param")),
                              db::SqlDialect::quote(central.dialect().rowIdColumn())));
    if (numbered.next())
        return true;
    numbered.finish();
    return otherClientPosting();
}

} // namespace vtx::core
