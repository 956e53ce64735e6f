/*
 * Writes one performed preventive maintenance to the central database; a refusal or failure gives
 * false and a text in the shared ZpravaSynch. After the machine and the plan line are found,
 * zapsat has the callback write the work, adds the planning fields, does the bookkeeping, removes
 * the plan line and marks the next ones. No transaction is opened here, so writes made before a
 * failure are not undone here.
 */
#include "vtx/fieldclient/PreventivePush.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/fieldclient/CentralPush.h"
#include "vtx/fieldclient/MaintenanceBookkeeping.h"
#include "vtx/fieldclient/PlanLines.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

QString f(const char* name) {
    return QString::fromLatin1(name);
}

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

QString both(const QString& a, const QString& b) {
    return a + QStringLiteral(" AND ") + b;
}

bool zapsat(db::Database& central, const QVariantMap& zaznam, const ZapisPraceCentralne& zapisPrace,
            QVariantMap* vysledek) {
    const QString stroj = zaznam.value(f("EvidCisloStroje")).toString();
    const QString druh = zaznam.value(f("DruhUdrzby")).toString();
    // The record carries the number of its plan line in MotoHodiny.
    const qint64 pc = zaznam.value(f("MotoHodiny")).toLongLong();

    const QList<QVariantMap> druhy =
        readRows(central, centralTable("StupneUdrzby"), equals(f("Nazev")), {druh});
    // Checked before the callback, so an unknown kind stops the push with no work written.
    if (druhy.isEmpty()) {
        ZpravaSynch = zpravaChybiDruhUdrzby(druh);
        return false;
    }
    QVariantMap udrzba = zapisPrace(druhy.first());
    const QVariantMap planovani{{f("DatumPlan"), zaznam.value(f("DatumPlan"))},
                                {f("RadaStup"), zaznam.value(f("RadaStup"))}};
    // The key comes from the record the callback returned, not from zaznam.
    updateRows(
        central, centralTable("Udrzby"), planovani,
        both(both(equals(f("EvidCisloStroje")), equals(f("DruhUdrzby"))), equals(f("ProfPC"))),
        {udrzba.value(f("EvidCisloStroje")), udrzba.value(f("DruhUdrzby")), udrzba.value(f("ProfPC"))});
    // The bookkeeping reads DatumPlan and RadaStup from this map, not from the database, so the
    // map needs them as well.
    udrzba.insert(planovani);

    const EvidenceUdrzby evidence = zapsatEvidenciUdrzby(central, udrzba);
    if (evidence.stav == EvidenceUdrzby::Chyba) {
        ZpravaSynch = evidence.zprava;
        return false;
    }
    // After PlanSmazan the bookkeeping has done its own delete, and a repair keeps its plan line.
    if (evidence.stav != EvidenceUdrzby::PlanSmazan &&
        QString::compare(udrzba.value(f("TypUdr")).toString(), f("Oprava"), Qt::CaseInsensitive) != 0)
        smazatRadekPlanu(central, stroj, druh, pc);
    // Comes after the delete; otherwise the line just performed could still be first and get the
    // mark.
    UpravStupnovitouUdrzbu(central, stroj);
    if (vysledek)
        *vysledek = udrzba;
    return true;
}

} // namespace

bool zapsatProvedenouPrevenci(db::Database& central, const QVariantMap& zaznam,
                              const ZapisPraceCentralne& zapisPrace, QVariantMap* udrzba) {
    // Clears the text of an earlier call, so a message found after a failure belongs to this
    // record.
    ZpravaSynch.clear();
    const QString stroj = zaznam.value(f("EvidCisloStroje")).toString();
    if (readRows(central, centralTable("Stroje"), equals(f("EvidCislo")), {stroj}).isEmpty()) {
        ZpravaSynch = ids(1000);
        return false;
    }
    // A skipped line counts as absent. Once a push has removed the line, the same record sent
    // again stops here.
    if (!jeRadekPlanu(central, stroj, zaznam.value(f("DruhUdrzby")).toString(),
                      zaznam.value(f("MotoHodiny")).toLongLong())) {
        ZpravaSynch = ids(1002);
        return false;
    }
    try {
        return zapsat(central, zaznam, zapisPrace, udrzba);
    } catch (const Error& e) {
        // A lost link is passed to the caller instead of becoming a message about this one record.
        if (e.code() == ErrorCode::LinkLost)
            throw;
        ZpravaSynch = QStringLiteral("Chyba zápisu prevence ") + QStringLiteral("\n\r") + e.fullMessage();
    } catch (const std::exception& e) {
        ZpravaSynch = QStringLiteral("Chyba zápisu prevence ") + QStringLiteral("\n\r") + errorText(e);
    }
    return false;
}

} // namespace vtx::fieldclient
