/*
 * Sends locally recorded rows of m_DenikDg, m_DGoOdecty and m_PohNastr to the central database.
 * Inside pushRow, a push reads its local row by PushKey, locks the machine, reads the central row
 * with the current values, inserts a numbered record that keeps those values in its Min fields,
 * and then moves the central row on to the new values. That order keeps the chain of earlier and
 * later values unbroken. The Synch functions turn a local number into a PushKey, run one push and
 * show its outcome, while the odeslat functions let exceptions reach their caller.
 */
#include "vtx/fieldclient/DiagnosticsPush.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Database.h"
#include "vtx/fieldclient/MachineLock.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QDateTime>

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

const db::TableDef& local(const char* name) {
    return db::Catalogue::local().require(QString::fromLatin1(name));
}

const db::TableDef& central(const char* name) {
    return db::Catalogue::central().require(QString::fromLatin1(name));
}

// Throws when the row is gone instead of returning an empty map, because an empty map would read
// as nulls and zeros in the calculations that follow.
QVariantMap localRow(db::Database& db, const char* table, const QString& key) {
    const QList<QVariantMap> rows = readRows(db, local(table), equals(QStringLiteral("PushKey")), {key});
    if (rows.isEmpty())
        throw Error(ErrorCode::NotFound, QStringLiteral("the row to push is no longer in %1").arg(table));
    return rows.first();
}

// The one central row that `where` finds; a push cannot go without it.
QVariantMap centralRow(db::Database& db, const char* table, const QString& where,
                       const QVariantList& params) {
    const QList<QVariantMap> rows = readRows(db, central(table), where, params);
    // params must hold at least one value, since the message is built from the first. For the
    // two-part key of DGoStavy the message therefore shows EvidCislo without Diagnostika.
    if (rows.isEmpty())
        throw Error(
            ErrorCode::NotFound,
            QStringLiteral("%1 has no row of %2").arg(QString::fromLatin1(table), params.first().toString()));
    return rows.first();
}

// Every field of the local row that the central table has, except those named.
QVariantMap copiedFields(const QVariantMap& row, const db::TableDef& target, const QStringList& except) {
    QVariantMap values;
    for (const db::FieldDef& f : target.fields) {
        // The names to leave out are compared without regard to case, while the lookup in the row
        // below needs the exact spelling.
        const bool skipped = std::any_of(except.begin(), except.end(), [&](const QString& name) {
            return name.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        // A field the local row lacks stays out of the map altogether, so the insert is not handed
        // a null for it.
        if (!skipped && row.contains(f.name))
            values.insert(f.name, row.value(f.name));
    }
    return values;
}

// A null time counts as midnight, so a record with just a date still gives a valid moment. A null
// date gives an invalid QDateTime, whatever the time is.
QDateTime dateAndTime(const QVariant& date, const QVariant& time) {
    return QDateTime(date.toDate(), time.isNull() ? QTime(0, 0) : time.toTime());
}

// The reading's state and increment from the state before it: a read state gives the increment, a counted
// increment the state.
void readingValues(const QVariantMap& row, double before, QVariantMap& values) {
    const QString typ = row.value(QStringLiteral("TypOdectu")).toString();
    // The earlier state comes from the central row and not from the local one, which may have been
    // written before other records reached the central database. Callers leave all three state
    // fields out of the copy so that the values set here are the ones inserted.
    values.insert(QStringLiteral("MinStavDg"), before);
    // With 100 before, a "Stav" row reading 130 gives DavkaDg 30.
    if (typ == QLatin1String("Stav")) {
        const double stav = row.value(QStringLiteral("StavDg")).toDouble();
        values.insert(QStringLiteral("StavDg"), stav);
        values.insert(QStringLiteral("DavkaDg"), stav - before);
    } else if (typ == QLatin1String("Napocet")) {
        // With 100 before, a "Napocet" row of 30 gives StavDg 130, so both kinds of row leave the
        // same pair of values behind.
        const double davka = row.value(QStringLiteral("DavkaDg")).toDouble();
        values.insert(QStringLiteral("DavkaDg"), davka);
        values.insert(QStringLiteral("StavDg"), before + davka);
    }
}

// These rows always apply: only an exception keeps one local.
PushResult pushed(const std::optional<PushResult>& result) {
    // The callbacks in this file return a CentralRow on each path that does not throw. A callback
    // that can return nullopt must not go through here, because dereferencing an empty optional is
    // undefined.
    return *result;
}

// Shared frame of the three Synch functions. It turns an exception into a warning and false, so
// callers need no handler of their own; the two text numbers are the success and the failure
// message.
bool immediate(db::Database& db, db::Database& centralDb, const char* table, const QString& numberField,
               qint64 number, int okText, int failText,
               PushResult (*push)(db::Database&, db::Database&, const QString&)) {
    try {
        // The screen knows the row by its local number, but the push functions find it by PushKey,
        // so the number is translated first.
        const QString key = pushKeyOf(db, QString::fromLatin1(table), numberField, number);
        // An empty key means that no local row has this number. Throwing inside the try sends this
        // case through the same warning as a failed push.
        if (key.isEmpty())
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("%1 has no row %2").arg(QString::fromLatin1(table)).arg(number));
        push(db, centralDb, key);
    } catch (const std::exception& e) {
        core::showWarning(kTitle, ids(failText) + QStringLiteral("\n\r") + errorText(e));
        return false;
    }
    core::showInformation(kTitle, ids(okText));
    return true;
}

} // namespace

PushResult odeslatDenikDg(db::Database& db, db::Database& centralDb, const QString& key) {
    return pushed(pushRow(db, centralDb, QStringLiteral("m_DenikDg"), key, [&](PushFiles&) {
        const QVariantMap row = localRow(db, "m_DenikDg", key);
        const QVariant evidCislo = row.value(QStringLiteral("EvidCislo"));
        // The lock must come before Stroje is read. The StavDg read next is the base of the
        // increment and is overwritten further down, so another push for the same machine in
        // between would make the increment start from an outdated state.
        lockMachine(centralDb, evidCislo.toString());
        const QVariantMap stroj =
            centralRow(centralDb, "Stroje", equals(QStringLiteral("EvidCislo")), {evidCislo});
        const db::TableDef& table = central("DenikDg");
        // PorOdectu is left out because the local number means nothing centrally; insertNumbered
        // gives back the central one. The three state fields follow from readingValues.
        QVariantMap values = copiedFields(row, table,
                                          {QStringLiteral("PorOdectu"), QStringLiteral("MinStavDg"),
                                           QStringLiteral("StavDg"), QStringLiteral("DavkaDg")});
        readingValues(row, stroj.value(QStringLiteral("StavDg")).toDouble(), values);
        const QVariant por = insertNumbered(centralDb, table, values);
        // StavDg is taken from the computed values and not from the local row, since a "Napocet"
        // row gets its state just there. The insert has to come first because the machine also
        // stores the number of the new record.
        updateRows(centralDb, central("Stroje"),
                   {{QStringLiteral("StavDg"), values.value(QStringLiteral("StavDg"))},
                    {QStringLiteral("DatZapDg"), row.value(QStringLiteral("Kdy"))},
                    {QStringLiteral("DatCasOdectu"), dateAndTime(row.value(QStringLiteral("DatOdectu")),
                                                                 row.value(QStringLiteral("CasOdectu")))},
                    {QStringLiteral("PorOdectu"), por}},
                   equals(QStringLiteral("EvidCislo")), {evidCislo});
        return std::optional<CentralRow>(CentralRow{table.name, por});
    }));
}

// Works like odeslatDenikDg, but the running state lives in DGoStavy, one level below the machine:
// it is found by EvidCislo together with Diagnostika.
PushResult odeslatDGoOdecet(db::Database& db, db::Database& centralDb, const QString& key) {
    return pushed(pushRow(db, centralDb, QStringLiteral("m_DGoOdecty"), key, [&](PushFiles&) {
        const QVariantMap row = localRow(db, "m_DGoOdecty", key);
        // The lock covers the whole machine although a single DGoStavy row changes, so this push
        // uses the same lock as the other pushes for that machine.
        lockMachine(centralDb, row.value(QStringLiteral("EvidCislo")).toString());
        // The same condition and values serve the read and the later update, so both reach the
        // same row. The values in pointKey must stay in the order of the fields here.
        const QString point = equals(QStringLiteral("EvidCislo")) + QStringLiteral(" AND ") +
                              equals(QStringLiteral("Diagnostika"));
        const QVariantList pointKey{row.value(QStringLiteral("EvidCislo")),
                                    row.value(QStringLiteral("Diagnostika"))};
        const QVariantMap stav = centralRow(centralDb, "DGoStavy", point, pointKey);
        const db::TableDef& table = central("DGoOdecty");
        QVariantMap values = copiedFields(row, table,
                                          {QStringLiteral("PorOdectu"), QStringLiteral("MinStavDg"),
                                           QStringLiteral("StavDg"), QStringLiteral("DavkaDg")});
        readingValues(row, stav.value(QStringLiteral("StavDg")).toDouble(), values);
        const QVariant por = insertNumbered(centralDb, table, values);
        updateRows(centralDb, central("DGoStavy"),
                   {{QStringLiteral("StavDg"), values.value(QStringLiteral("StavDg"))},
                    {QStringLiteral("DatCasOdectu"), dateAndTime(row.value(QStringLiteral("DatOdectu")),
                                                                 row.value(QStringLiteral("CasOdectu")))}},
                   point, pointKey);
        return std::optional<CentralRow>(CentralRow{table.name, por});
    }));
}

// Records a change of the machine's Stav and KodStav. If the machine stands at A and the local row
// says B, the central record gets MinStav A and Stav B, and the machine ends at B.
PushResult odeslatPohyb(db::Database& db, db::Database& centralDb, const QString& key) {
    return pushed(pushRow(db, centralDb, QStringLiteral("m_PohNastr"), key, [&](PushFiles&) {
        const QVariantMap row = localRow(db, "m_PohNastr", key);
        const QVariant evidCislo = row.value(QStringLiteral("EvidCislo"));
        lockMachine(centralDb, evidCislo.toString());
        const QVariantMap stroj =
            centralRow(centralDb, "Stroje", equals(QStringLiteral("EvidCislo")), {evidCislo});
        const db::TableDef& table = central("PohNastr");
        // The Min fields of the local row are dropped because they may describe an older
        // situation; the machine's central row, read under the lock, supplies them instead.
        QVariantMap values = copiedFields(row, table,
                                          {QStringLiteral("PorPoh"), QStringLiteral("MinStav"),
                                           QStringLiteral("MinKodStav"), QStringLiteral("MinPripojenK")});
        values.insert(QStringLiteral("MinStav"), stroj.value(QStringLiteral("Stav")));
        values.insert(QStringLiteral("MinKodStav"), stroj.value(QStringLiteral("KodStav")));
        values.insert(QStringLiteral("MinPripojenK"), stroj.value(QStringLiteral("PripojenK")));
        const QVariant por = insertNumbered(centralDb, table, values);
        // Here the new values come straight from the local row, as nothing has to be calculated.
        // PorPohybu needs the number from the insert above.
        updateRows(centralDb, central("Stroje"),
                   {{QStringLiteral("Stav"), row.value(QStringLiteral("Stav"))},
                    {QStringLiteral("KodStav"), row.value(QStringLiteral("KodStav"))},
                    {QStringLiteral("DatCasPoh"),
                     dateAndTime(row.value(QStringLiteral("DatPoh")), row.value(QStringLiteral("CasPoh")))},
                    {QStringLiteral("PorPohybu"), por}},
                   equals(QStringLiteral("EvidCislo")), {evidCislo});
        return std::optional<CentralRow>(CentralRow{table.name, por});
    }));
}

// porOdectu is the number in the local table, not the central one. Text 916 is shown on success
// and 918 on failure.
bool SynchDenikDg(db::Database& db, db::Database& centralDb, qint64 porOdectu) {
    return immediate(db, centralDb, "m_DenikDg", QStringLiteral("PorOdectu"), porOdectu, 916, 918,
                     &odeslatDenikDg);
}

bool SynchDGoOdecty(db::Database& db, db::Database& centralDb, qint64 porOdectu) {
    return immediate(db, centralDb, "m_DGoOdecty", QStringLiteral("PorOdectu"), porOdectu, 916, 918,
                     &odeslatDGoOdecet);
}

// The local number is in PorPoh here, and this kind of row has its own pair of texts, 895 for
// success and 897 for failure.
bool SynchPohyb(db::Database& db, db::Database& centralDb, qint64 porPoh) {
    return immediate(db, centralDb, "m_PohNastr", QStringLiteral("PorPoh"), porPoh, 895, 897, &odeslatPohyb);
}

} // namespace vtx::fieldclient
