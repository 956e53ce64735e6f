/*
 * Gets the local database link working again after it is lost. TimerKontrolaSpojeniTimer starts
 * recover() when the link is found dead, and isLostLocalLink tells a caller whether an exception
 * means the same loss. The ObnovaSpojeni flag is up while an attempt runs, and a call that comes
 * meanwhile returns at once.
 */
#include "vtx/fieldclient/LinkRecovery.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

const QString LinkRecovery::kLostComLocalDB = QStringLiteral("LostComLocalDB");

LinkRecovery::LinkRecovery(DatabaseConnections& connections, ScreenHost& host)
    : connections_(connections), host_(host) {
}

bool LinkRecovery::isLostLocalLink(const std::exception& e) {
    return JeChyba11276(e) || QString::fromUtf8(e.what()) == kLostComLocalDB;
}

void LinkRecovery::recover() {
    if (ObnovaSpojeni)
        return;
    // Each failed attempt warns and tries again at once, until the link is back.
    for (;;) {
        ObnovaSpojeni = true;
        host_.hideScreen(AktualniZalozka);
        connections_.ObnovitLokalniDB();
        host_.showMenuPanel();
        // The flag drops before the screen is reopened, so a loss during the reopening can start a
        // recovery of its own.
        if (connections_.lokalniSpojeniZije()) {
            ObnovaSpojeni = false;
            host_.reopenScreen(AktualniZalozka);
            return;
        }
        const QString form = QStringLiteral("TfrmMain");
        core::showWarning(QStringLiteral("KivoVTX"),
                          translations::IDS(form, 13) + QLatin1Char('\n') + translations::IDS(form, 14));
        ObnovaSpojeni = false;
        if (connections_.lokalniSpojeniZije())
            return;
    }
}

void LinkRecovery::TimerKontrolaSpojeniTimer() {
    if (!ObnovaSpojeni && !connections_.lokalniSpojeniZije())
        recover();
}

} // namespace vtx::fieldclient
