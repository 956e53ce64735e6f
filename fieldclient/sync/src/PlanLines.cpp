/*
 * Finds, deletes and marks lines of the central maintenance plan. The lookup, the delete from Plan
 * and the marking all leave out skipped lines through the condition of notSkipped. After a line is
 * deleted, UpravStupnovitouUdrzbu can mark the lines that now come first.
 */
#include "vtx/fieldclient/PlanLines.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/fieldclient/PushRows.h"

namespace vtx::fieldclient {

namespace {

QString f(const char* name) {
    return QString::fromLatin1(name);
}

QString both(const QString& a, const QString& b) {
    return a + QStringLiteral(" AND ") + b;
}

// A null JeVynech counts as not skipped. The one placeholder must be bound to false by the caller.
QString notSkipped() {
    return QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(db::SqlDialect::quote(f("JeVynech")));
}

// Parameters go in this order: machine, kind, PC, then false for notSkipped.
QString lineOf() {
    return both(both(both(equals(f("EvidCisloStroje")), equals(f("DruhUdrzby"))), equals(f("PC"))),
                notSkipped());
}

// The machine's plan lines that are not skipped, in date order, that also meet `where`; the first one gets
// its mark.
void markFirst(db::Database& central, const QString& stroj, const QString& where,
               const QVariantList& params) {
    const db::TableDef& plan = centralTable("Plan");
    // PC and then the row id settle the order of lines with the same date. The parameters of
    // `where` come last because its text does. Marks already set on other lines are not taken
    // back.
    const QList<qint64> ids =
        rowIds(central, plan, both(both(equals(f("EvidCisloStroje")), notSkipped()), where),
               QVariantList{stroj, false} + params, {f("DatumP"), f("PC"), central.dialect().rowIdColumn()});
    if (!ids.isEmpty())
        updateRows(central, plan, {{f("JeKzapisu"), true}}, equals(central.dialect().rowIdColumn()),
                   {ids.first()});
}

} // namespace

bool jeRadekPlanu(db::Database& central, const QString& stroj, const QString& druhUdrzby, qint64 pc) {
    return !rowIds(central, centralTable("Plan"), lineOf(), {stroj, druhUdrzby, pc, false}).isEmpty();
}

void smazatRadekPlanu(db::Database& central, const QString& stroj, const QString& druhUdrzby, qint64 pc) {
    const QString detail = both(both(equals(f("IDstroje")), equals(f("IDprof"))), equals(f("ProfPC")));
    const QVariantList key{stroj, druhUdrzby, pc};
    // The key fields appear once in the outer condition and once in the subquery, which is why the
    // key is bound twice.
    const QString underProfession =
        QStringLiteral(" AND %1 IN (SELECT %1 FROM %2 WHERE %3)")
            .arg(db::SqlDialect::quote(f("KodProfs")), db::SqlDialect::quote(f("PlanProfs")), detail);
    // Has to run before PlanProfs is cleared, since the subquery reads that table and would find
    // no KodProfs afterwards.
    deleteRows(central, centralTable("PlanPrac"), detail + underProfession, key + key);
    deleteRows(central, centralTable("PlanProfs"), detail, key);
    deleteRows(central, centralTable("PlanMat"), detail, key);
    deleteRows(central, centralTable("Plan"), lineOf(), {stroj, druhUdrzby, pc, false});
}

// Marks at most one line for the graded maintenance outside a series, one per series and one per
// ungraded kind. A machine with two series and three ungraded kinds gets up to six.
void UpravStupnovitouUdrzbu(db::Database& central, const QString& stroj) {
    const QString outsideSeries =
        QStringLiteral("(%1 = 0 OR %1 IS NULL)").arg(db::SqlDialect::quote(f("RadaStup")));
    markFirst(central, stroj, both(equals(f("TypUdr")), outsideSeries), {f("Stupnovita")});

    for (const QVariantMap& rada :
         readRows(central, centralTable("StrojeRadyStup"), equals(f("EvidCislo")), {stroj}))
        markFirst(central, stroj, equals(f("RadaStup")), {rada.value(f("Rada"))});

    for (const QVariantMap& druh :
         readRows(central, centralTable("StrojeProf"),
                  both(equals(f("EvidCislostroje")), equals(f("TypUdr"))), {stroj, f("Nestupnovita")}))
        markFirst(central, stroj, equals(f("DruhUdrzby")), {druh.value(f("IDstupneU"))});
}

} // namespace vtx::fieldclient
