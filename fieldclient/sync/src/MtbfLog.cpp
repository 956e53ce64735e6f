/*
 * Records the downtime of a breakdown in the central log, one row per calendar day. ZapisMTBF
 * passes over records without downtime, asks inside its own TransactionScope whether the
 * downtime's kind is a breakdown, and lets zapsatDny write the days that dny has cut. A day
 * already logged for the same machine, date and start time is skipped, so writing a record again
 * does not double it. A failure comes back as false with a text, except a lost link, which is
 * thrown on.
 */
#include "vtx/fieldclient/MtbfLog.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/TransactionScope.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"

#include <QDateTime>

namespace vtx::fieldclient {

namespace {

QString f(const char* name) {
    return QString::fromLatin1(name);
}

const QTime kPulnoc(0, 0);
// QTime has no 24:00, so a day filled to its end stops one second short and a whole day counts 86
// 399 seconds.
const QTime kKonecDne(23, 59, 59);

// A missing time becomes midnight, so a missing KonecP falls under the midnight rules of dny.
QTime casOf(const QVariant& value) {
    const QTime t = value.toTime();
    return t.isValid() ? t : kPulnoc;
}

// The downtime's kind counts as a breakdown by its own row of the downtime kinds.
bool jePorucha(db::Database& central, const QString& typProstoje) {
    // An empty kind, or one without a row in CisProstoj, is not a breakdown.
    if (typProstoje.isEmpty())
        return false;
    return readRows(central, centralTable("CisProstoj"), equals(f("Typ")), {typProstoje})
        .value(0)
        .value(f("JePorucha"))
        .toBool();
}

struct Den {
    QDate vyrDat;
    QTime od;
    QTime doCas;
};

// The downtime cut into calendar days. A downtime ending at 00:00 ends with the day before; one that has no
// end date and ends at 00:00 lasts `Prostoj` hours from its start, at most to the end of its day.
QList<Den> dny(const QVariantMap& udrzba) {
    const QDate start = udrzba.value(f("DatZacatekP")).toDateTime().date();
    const QDate konec = udrzba.value(f("DatKonecP")).toDateTime().date();
    if (!start.isValid())
        return {};
    const QTime zacatekP = casOf(udrzba.value(f("ZacatekP")));
    const QTime konecP = casOf(udrzba.value(f("KonecP")));
    // Index of the last day, with the start day as 0. An end date before the start makes it
    // negative, and the loop below then yields no days.
    qint64 posledni = konec.isValid() ? start.daysTo(konec) : 0;
    QTime konecPoslednihoDne = konecP;
    // From the 10th at 22:00 to the 12th at 00:00 the index drops from 2 to 1: the 10th runs from
    // 22:00 to 23:59:59 and the 11th is a full day.
    if (konecP == kPulnoc && posledni > 0) {
        --posledni;
        konecPoslednihoDne = kKonecDne;
    } else if (konecP == kPulnoc) {
        // A start at 20:00 with Prostoj 1.5 adds 5400 seconds and ends at 21:30. With 5 hours the
        // sum is 90 000 seconds, and addSecs would wrap past midnight, so the end of the day is
        // taken.
        const qint64 sekundy = qRound64(udrzba.value(f("Prostoj")).toDouble() * 3600.0);
        konecPoslednihoDne = zacatekP.msecsSinceStartOfDay() / 1000 + sekundy >= 86'400
                                 ? kKonecDne
                                 : zacatekP.addSecs(sekundy);
    }
    QList<Den> result;
    for (qint64 i = 0; i <= posledni; ++i)
        result << Den{start.addDays(i), i == 0 ? zacatekP : kPulnoc,
                      i < posledni ? kKonecDne : konecPoslednihoDne};
    return result;
}

bool uzZapsano(db::Database& central, const db::TableDef& log, const QString& stroj, const Den& den) {
    // The key values are brought into the storage form of their columns, because the condition
    // compares them with stored values.
    const auto stored = [&](const char* field, const QVariant& value) {
        return central.dialect().toStorage(*log.field(f(field)), value);
    };
    return !rowIds(central, log,
                   equals(f("EvidCisStroje")) + QStringLiteral(" AND ") + equals(f("VyrDat")) +
                       QStringLiteral(" AND ") + equals(f("CasProstOd")),
                   {stroj, stored("VyrDat", den.vyrDat), stored("CasProstOd", den.od)})
                .isEmpty();
}

void zapsatDny(db::Database& central, const QVariantMap& udrzba) {
    const db::TableDef& log = centralTable("StrSledPro");
    const QString stroj = udrzba.value(f("EvidCisloStroje")).toString();
    for (const Den& den : dny(udrzba)) {
        if (uzZapsano(central, log, stroj, den))
            continue;
        // An end before the start gives length 0, not a negative one. The length is stored as a
        // time of day, so 5400 seconds become 01:30:00.
        const int delka = std::max(0, den.od.secsTo(den.doCas));
        QVariantMap row{{f("EvidCisStroje"), stroj},
                        {f("VyrDat"), den.vyrDat},
                        {f("CasProstOd"), den.od},
                        {f("CasProstDo"), den.doCas},
                        {f("DelkaProstoje"), kPulnoc.addSecs(delka)},
                        {f("TypProstoje"), udrzba.value(f("TypProstoje"))},
                        {f("JePorucha"), true},
                        {f("IDprof"), udrzba.value(f("DruhUdrzby"))},
                        {f("ProfPC"), udrzba.value(f("ProfPC"))}};
        // Without a positive report number the column is left out of the insert.
        if (udrzba.value(f("PorHlas")).toLongLong() > 0)
            row.insert(f("PorHlas"), udrzba.value(f("PorHlas")));
        db::insertRecord(central, log, row);
    }
}

} // namespace

bool ZapisMTBF(db::Database& central, const QVariantMap& udrzba, QString* error) {
    // Nothing to log counts as success; a missing Prostoj reads as 0.
    if (udrzba.value(f("Prostoj")).toDouble() <= 0.0)
        return true;
    try {
        // The days are committed together: an exception on a later day leaves before commit.
        db::TransactionScope rows(central);
        if (jePorucha(central, udrzba.value(f("TypProstoje")).toString()))
            zapsatDny(central, udrzba);
        rows.commit();
        return true;
    } catch (const Error& e) {
        if (e.code() == ErrorCode::LinkLost)
            throw; // the push cannot commit either; the run's recovery takes over
        if (error)
            *error = e.fullMessage();
    } catch (const std::exception& e) {
        if (error)
            *error = errorText(e);
    }
    return false;
}

} // namespace vtx::fieldclient
