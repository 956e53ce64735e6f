/*
 * Decides whether a synchronization may start. KontrolaPredSynchronizaci tests the local link,
 * pings the server, connects to the central database, registers the client and finally looks for a
 * lock on logins. A dead local link, a failed ping, a missing central connection or a lock ends
 * the check with false. The lock text comes from zpravaZamku, which needs the central connection,
 * so it has to come last.
 */
#include "vtx/fieldclient/SynchPreCheck.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/translations/MessageTable.h"

#include <QDateTime>

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

// A field as the lock's owner would read it in a grid.
QString zobrazeni(const db::Dataset& row, const QString& field) {
    const QVariant value = row.value(field);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss"));
    return value.toString();
}

} // namespace

// Having a row in ZamekG is what counts as locked, whatever its fields hold; nullopt means the
// table is empty.
std::optional<QString> zpravaZamku(db::Database& central) {
    db::Dataset zamek(central, db::Catalogue::central().require(QStringLiteral("ZamekG")));
    zamek.open();
    if (zamek.isEmpty())
        return std::nullopt;
    zamek.first();
    return QStringLiteral("Nelze nyní sesynchronizovat (bude uloženo)!\r\n"
                          "Vortanex je nyní uzamčen pro přihlašování nových uživatelů\r\n"
                          "Zamkl ho uživatel: ") +
           zobrazeni(zamek, QStringLiteral("KdoZamkKod")) + QLatin1Char(' ') +
           zobrazeni(zamek, QStringLiteral("KdoZamkCeleJmeno")) + QStringLiteral(" v ") +
           zobrazeni(zamek, QStringLiteral("KdyZamknuto")) + QStringLiteral("\r\n") +
           QStringLiteral("Předpokládaný čas odemknutí v ") + zobrazeni(zamek, QStringLiteral("DoKdy"));
}

bool KontrolaPredSynchronizaci(SynchSpojeni& spojeni, bool zprava) {
    // The check fails even if ObnovitLokalniDB brings the link back, so the user has to start
    // again.
    if (!spojeni.lokalniSpojeniZije()) {
        core::showInformation(kTitle, ids(52));
        spojeni.ObnovitLokalniDB();
        return false;
    }
    if (!spojeni.PingServer()) {
        // zprava silences this one warning only; the other messages of the check appear
        // regardless.
        if (zprava)
            core::showWarning(kTitle, ids(53) + QStringLiteral("\n\r") + spojeni.ServerName2());
        return false;
    }
    if (!spojeni.PripojitServerDB())
        core::showWarning(kTitle, ids(56)); // the registration below may still reach it
    spojeni.PrihlasitKlientaZprav();
    db::Database* central = spojeni.centralniSpojeni();
    if (!central) {
        core::showWarning(kTitle, ids(56));
        return false;
    }
    if (const std::optional<QString> zamek = zpravaZamku(*central)) {
        core::showWarning(QStringLiteral("VORTANEX"), *zamek);
        return false;
    }
    return true;
}

} // namespace vtx::fieldclient
