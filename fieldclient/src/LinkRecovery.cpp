/*
 * Restores a lost connection to the local database, hiding the current screen meanwhile and
 * reopening it after a successful attempt. A periodic check starts it, and ObnovaSpojeni keeps a
 * second recovery from starting inside the first.
 */
#include "vtx/fieldclient/LinkRecovery.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/DatabaseConnections.h"

namespace vtx::fieldclient {

const QString LinkRecovery::kLostComLocalDB = QStringLiteral("LostComLocalDB");

namespace {
const QString IDS_13 = QStringLiteral("Nepodařilo se obnovit spojení na lokální DB KivoVTX!");
const QString IDS_14 = QStringLiteral("Nyní dojde k dalšímu pokusu o obnovení spojení.");
} // namespace

LinkRecovery::LinkRecovery(DatabaseConnections& connections, ScreenHost& host)
    : connections_(connections), host_(host) {}

bool LinkRecovery::isLostLocalLink(const std::exception& e) {
    // Besides the database error itself, an exception whose whole text equals the constant counts
    // as a lost link.
    return JeChyba11276(e) || QString::fromUtf8(e.what()) == kLostComLocalDB;
}

void LinkRecovery::recover() {
    if (ObnovaSpojeni)
        return;
    // Each failed attempt warns and tries again at once, until the link is back.
    for (;;) {
        // Stays set while the warning is open, because its event loop lets the periodic check
        // tick.
        ObnovaSpojeni = true;
        host_.hideScreen(AktualniZalozka);
        connections_.ObnovitLokalniDB();
        host_.showMenuPanel();
        if (connections_.lokalniSpojeniZije()) {
            ObnovaSpojeni = false;
            host_.reopenScreen(AktualniZalozka);
            return;
        }
        core::showWarning(QStringLiteral("KivoVTX"), IDS_13 + QLatin1Char('\n') + IDS_14);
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
