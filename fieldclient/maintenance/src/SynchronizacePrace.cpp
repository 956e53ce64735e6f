/*
 * Sends maintenance records from the terminal's database to the central one, either as a step of a
 * whole synchronisation run or singly for one given key. Both ways read the record by its push
 * key, let druhOdeslaniPrace decide between repair, prevention and waiting, push it, show the
 * message left in ZpravaSynch and then try the issue slip. They differ in how they report: the
 * step returns a reason to the upload loop, while the single push tells the user in message boxes
 * and returns whether it succeeded.
 */
#include "vtx/fieldclient/SynchronizacePrace.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/UploadLoop.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

const QString kTitulek = QStringLiteral("KivoVTX");
const QString kUdrzby = QStringLiteral("Udrzby");

QString f(const char* name) {
    return QString::fromLatin1(name);
}

QString idsPrace(int id) {
    return translations::IDS(f("TfrmMain"), id);
}

const db::TableDef& udrzbyTerminalu() {
    return db::Catalogue::local().require(f("m_Udrzby"));
}

// Reads the record afresh from the terminal; nullopt means there is no row with that push key.
std::optional<QVariantMap> zaznam(db::Database& local, const QString& key) {
    const QList<QVariantMap> rows = readRows(local, udrzbyTerminalu(), equals(f("PushKey")), {key});
    return rows.isEmpty() ? std::nullopt : std::optional<QVariantMap>(rows.first());
}

void ukazatZpravu() {
    if (!ZpravaSynch.isEmpty())
        core::showWarning(kTitulek, ZpravaSynch);
}

// The push by the record's kind; nullopt when it did not go (ZpravaSynch says why).
std::optional<OdeslanaPrace> odeslat(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel,
                                     const QString& key, DruhOdeslaniPrace druh) {
    // Anything other than Oprava takes the prevention push, so a waiting record has to be sorted
    // out before this call.
    if (druh == DruhOdeslaniPrace::Oprava)
        return SynchOprava(local, central, uzivatel, key);
    return SynchProvedenaPrevence(local, central, uzivatel, key);
}

bool odesila(const std::optional<QVariantMap>& udrzba) {
    return udrzba && druhOdeslaniPrace(*udrzba) != DruhOdeslaniPrace::Ceka;
}

// A finished record waits for the central number of the report written with it; when that report is no
// longer on the terminal to bring it, the record would wait for ever. Why, for the run's log.
std::optional<QString> cekaNaZtraceneHlaseni(db::Database& local, const std::optional<QVariantMap>& udrzba) {
    // Records with JeNP set are left out here, though druhOdeslaniPrace makes them wait as well.
    if (!udrzba || udrzba->value(f("JeNP")).toBool())
        return std::nullopt;
    const qint64 hlaseni = udrzba->value(f("SprazenoSpc")).toLongLong();
    // No report number means nothing to wait for, and a report still in m_Hlaseni can yet bring
    // the central number. Only a positive number without its row counts as lost.
    if (hlaseni <= 0 ||
        !readRows(local, db::Catalogue::local().require(f("m_Hlaseni")), equals(f("PorHlas")), {hlaseni})
             .isEmpty())
        return std::nullopt;
    return QStringLiteral("práce %1/%2/%3 čeká na hlášení %4, které na terminálu není")
        .arg(udrzba->value(f("EvidCisloStroje")).toString(), udrzba->value(f("DruhUdrzby")).toString())
        .arg(udrzba->value(f("ProfPC")).toLongLong())
        .arg(hlaseni);
}

// The issue slip of the pushed record, in its own guard: a failure is warned of and the local slip waits
// for the run's issue-slip step.
bool vydejkaPoOdeslani(db::Database& local, db::Database& central, const OdeslanaPrace& odeslana,
                       const OdesilaniPrace& odesilani) {
    // Returns true only when the callback ran and said so. Without automatic issue, without
    // material or without a callback there is nothing to do.
    if (!odeslana.autoVydej || !odeslana.maMaterial || !odesilani.vydejka)
        return false;
    try {
        return odesilani.vydejka(
            local, central, {odeslana.klic.EvidCisloStroje, odeslana.klic.DruhUdrzby, odeslana.klic.ProfPC});
    } catch (const std::exception& e) {
        // This kind of error is passed on to the caller; other exceptions end here as a warning,
        // because the work record itself has already gone.
        if (JeChyba11276(e))
            throw;
        core::showWarning(kTitulek, idsPrace(320) + QStringLiteral("\n\r") + errorText(e));
        return false;
    }
}

} // namespace

// Waiting takes precedence over the type: a record with TypUdr Oprava and SprazenoSpc 57 waits,
// and with SprazenoSpc 0 it goes as a repair. An unknown type waits too, so it is not pushed by
// the wrong procedure.
DruhOdeslaniPrace druhOdeslaniPrace(const QVariantMap& udrzba) {
    if (udrzba.value(f("JeNP")).toBool() || udrzba.value(f("SprazenoSpc")).toLongLong() > 0)
        return DruhOdeslaniPrace::Ceka;
    const QString typ = udrzba.value(f("TypUdr")).toString();
    if (typ == QLatin1String("Oprava"))
        return DruhOdeslaniPrace::Oprava;
    if (typ == QLatin1String("Stupnovita") || typ == QLatin1String("Nestupnovita"))
        return DruhOdeslaniPrace::Prevence;
    return DruhOdeslaniPrace::Ceka;
}

void addWorkUploadStep(SynchSteps& steps, OdesilaniPrace odesilani) {
    // odesilani is captured by value because the step runs after this function has returned and
    // its parameter is gone.
    steps.add(SynchKrok::Udrzby, [odesilani](SynchContext& ctx) {
        runUploadLoop(
            ctx, kUdrzby, f("m_Udrzby"), {f("EvidCisloStroje"), f("DruhUdrzby"), f("ProfPC")},
            [&ctx, &odesilani](const QString& key) -> std::optional<QString> {
                const std::optional<QVariantMap> udrzba = zaznam(ctx.local, key);
                if (!udrzba)
                    return std::nullopt; // gone since the step began: nothing to push
                // Checked before the push, so a record whose report is lost gives its reason
                // instead of being sent without the central number.
                if (const std::optional<QString> proc = cekaNaZtraceneHlaseni(ctx.local, udrzba))
                    return proc;
                const std::optional<OdeslanaPrace> odeslana =
                    odeslat(ctx.local, ctx.central, ctx.prihlaseni, key, druhOdeslaniPrace(*udrzba));
                // Copied before the box is shown, so the reason returned below does not depend on
                // what the shared message holds afterwards.
                const QString zprava = ZpravaSynch;
                ukazatZpravu();
                if (!odeslana)
                    return zprava.isEmpty() ? idsPrace(372) : zprava;
                // The result is not used: a slip that was not issued does not make the pushed
                // record count as failed.
                vydejkaPoOdeslani(ctx.local, ctx.central, *odeslana, odesilani);
                return std::nullopt;
            },
            [&ctx](const QString& key) {
                const std::optional<QVariantMap> udrzba = zaznam(ctx.local, key);
                // Records waiting for a lost report are let in although they cannot be pushed,
                // since only then does the function above get to return their reason for the log.
                return odesila(udrzba) || cekaNaZtraceneHlaseni(ctx.local, udrzba).has_value();
            });
    });
}

// Pushes one record at once. A record that is missing or has to wait, a refused push and an
// exception all end in a warning and false.
bool SynchronizovatAktualniPraci(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel,
                                 const QString& key, const OdesilaniPrace& odesilani) {
    try {
        const std::optional<QVariantMap> udrzba = zaznam(local, key);
        if (!odesila(udrzba)) {
            core::showWarning(kTitulek, idsPrace(372));
            return false;
        }
        const std::optional<OdeslanaPrace> odeslana =
            odeslat(local, central, uzivatel, key, druhOdeslaniPrace(*udrzba));
        ukazatZpravu();
        if (!odeslana) {
            core::showWarning(kTitulek, idsPrace(372));
            return false;
        }
        // The slip's message comes first and only if one was issued; the message about the record
        // follows in either case.
        if (vydejkaPoOdeslani(local, central, *odeslana, odesilani))
            core::showInformation(kTitulek, idsPrace(361));
    } catch (const std::exception& e) {
        core::showWarning(kTitulek, idsPrace(372) + QStringLiteral("\n\r") + errorText(e));
        return false;
    }
    core::showInformation(kTitulek, idsPrace(370));
    return true;
}

// Finds the push key by machine, kind of maintenance and ProfPC. An empty result means no such
// record; a record whose PushKey is empty gets its key from pushKeyOf.
QString klicPrace(db::Database& local, const QString& evidCislo, const QString& druh, qint64 profPC) {
    const QList<QVariantMap> rows =
        readRows(local, udrzbyTerminalu(),
                 equals(f("EvidCisloStroje")) + QStringLiteral(" AND ") + equals(f("DruhUdrzby")) +
                     QStringLiteral(" AND ") + equals(f("ProfPC")),
                 {evidCislo, druh, profPC});
    if (rows.isEmpty())
        return {};
    const QString key = rows.first().value(f("PushKey")).toString();
    return key.isEmpty() ? pushKeyOf(local, f("m_Udrzby"), f("ProfPC"), profPC) : key;
}

} // namespace vtx::fieldclient
