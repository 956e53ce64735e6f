/*
 * Numbers work records in the central database and finds them again by machine, kind of work and
 * ProfPC. dalsiKlicPrace picks the next free number under a machine lock. That number stays free
 * only if the lock is held until the record is written, since a second caller could otherwise read
 * the same maximum. The other queries look up a key that is already known.
 */
#include "vtx/fieldclient/WorkNumbering.h"

#include "vtx/db/Database.h"
#include "vtx/fieldclient/MachineLock.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"

#include <algorithm>

namespace vtx::fieldclient {

namespace {

QString f(const char* name) {
    return QString::fromLatin1(name);
}

QString q(const char* name) {
    return db::SqlDialect::quote(f(name));
}

QString machineAndKind() {
    return equals(f("EvidCisloStroje")) + QStringLiteral(" AND ") + equals(f("DruhUdrzby"));
}

QString recordKey() {
    return machineAndKind() + QStringLiteral(" AND ") + equals(f("ProfPC"));
}

// The order must match the placeholders in recordKey.
QVariantList values(const KlicUdrzby& klic) {
    return {klic.EvidCisloStroje, klic.DruhUdrzby, klic.ProfPC};
}

// max over no rows still returns one row holding NULL, which toLongLong turns into 0.
qint64 highest(db::Database& central, const QString& sql, const QVariantList& params) {
    const db::KeptQuery query = central.execKept(sql, params);
    return query->next() ? query->value(0).toLongLong() : 0;
}

} // namespace

KlicUdrzby dalsiKlicPrace(db::Database& central, const QString& stroj, const QString& druh) {
    lockMachine(central, stroj);
    // A skip mark never set reads as not skipped.
    const qint64 plan =
        highest(central,
                QStringLiteral("SELECT max(%1) FROM %2 WHERE ").arg(q("PC"), q("Plan")) + machineAndKind() +
                    QStringLiteral(" AND (%1 = ? OR %1 IS NULL)").arg(q("JeVynech")),
                {stroj, druh, false});
    const qint64 records = highest(
        central,
        QStringLiteral("SELECT max(%1) FROM %2 WHERE ").arg(q("ProfPC"), q("Udrzby")) + machineAndKind(),
        {stroj, druh});
    // Both tables use up numbers: a highest plan row of 7 and a highest record of 9 give 10, and
    // two empty tables give 1. Plan rows marked as skipped do not hold their number.
    return {stroj, druh, std::max(plan, records) + 1};
}

bool jeZaznamPrace(db::Database& central, const KlicUdrzby& klic) {
    const db::KeptQuery found = central.execKept(
        QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(q("Udrzby")) + recordKey(), values(klic));
    return found->next();
}

QString pouzityPrikaz(const KlicUdrzby& klic) {
    return QStringLiteral("Pracovní příkaz %1 už v centrální databázi je.").arg(klic.CisPracPri());
}

// Meant for a record that must exist, so a missing one throws; jeZaznamPrace is the way to ask
// without an exception.
QVariant cisloRadkuPrace(db::Database& central, const KlicUdrzby& klic) {
    const db::KeptQuery q =
        central.execKept(QStringLiteral("SELECT %1 FROM %2 WHERE ")
                                 .arg(db::SqlDialect::quote(central.dialect().rowIdColumn()),
                                      db::SqlDialect::quote(f("Udrzby"))) +
                             recordKey(),
                         values(klic));
    if (!q->next())
        throw Error(ErrorCode::NotFound,
                    QStringLiteral("the central work record %1 is not there").arg(klic.CisPracPri()));
    return q->value(0);
}

} // namespace vtx::fieldclient
