#include "vtx/fieldclient/MachineLock.h"

#include "vtx/db/Database.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

namespace {

void lockRows(db::Database& central, const QString& table, const QString& field, const QVariant& value) {
    if (!central.inTransaction())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("a row lock needs a transaction on %1").arg(central.description()));
    const QStringList statements =
        central.dialect().lockRowsStatements(table, equals(field), kMachineLockWaitMs);
    // The condition's value belongs to the last statement, the one that takes the rows; the settings before
    // it cannot be kept prepared.
    for (qsizetype i = 0; i + 1 < statements.size(); ++i)
        central.exec(statements[i]).finish();
    if (!statements.isEmpty())
        central.execKept(statements.last(), {value});
}

} // namespace

void lockMachine(db::Database& central, const QString& evidCislo) {
    lockRows(central, QStringLiteral("Stroje"), QStringLiteral("EvidCislo"), evidCislo);
}

void lockReport(db::Database& central, const QVariant& porHlas) {
    lockRows(central, QStringLiteral("Hlaseni"), QStringLiteral("PorHlas"), porHlas);
}

} // namespace vtx::fieldclient
