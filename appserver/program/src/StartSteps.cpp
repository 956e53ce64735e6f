#include "StartSteps.h"

#include "vtx/appserver/ControlCode.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/appserver/ServiceUnit.h"
#include "vtx/appserver/TfrmXLogin.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PasswordHash.h"

#include <QCoreApplication>
#include <QTextStream>
#include <pwd.h>
#include <unistd.h>

namespace vtx::appserver {

namespace {

// The account the service runs as: whoever installs it (through sudo: the user who called sudo); root
// leaves the unit without a User line.
QString installingUser() {
    QString user = qEnvironmentVariable("SUDO_USER");
    if (user.isEmpty())
        if (const passwd* entry = getpwuid(geteuid()))
            user = QString::fromLocal8Bit(entry->pw_name);
    return user == QLatin1String("root") ? QString() : user;
}

} // namespace

int printControlCodeHash() {
    QTextStream in(stdin);
    QTextStream(stdout) << hashPassword(in.readLine()) << Qt::endl;
    return 0;
}

int runServiceSwitch(ServiceSwitch serviceSwitch, const QString& unitDir, const QString& programFolder) {
    QTextStream out(stdout);
    try {
        if (serviceSwitch == ServiceSwitch::Install) {
            const QString path = installService(unitDir, QCoreApplication::applicationFilePath(),
                                                programFolder, installingUser());
            out << "Service unit written: " << path << "\nStart it with: systemctl daemon-reload && "
                << "systemctl enable --now " << kServiceName << Qt::endl;
        } else if (uninstallService(unitDir)) {
            out << "Service unit removed; run: systemctl daemon-reload" << Qt::endl;
        } else {
            out << "No service unit to remove." << Qt::endl;
        }
        return 0;
    } catch (const Error& e) {
        QTextStream(stderr) << e.fullMessage() << Qt::endl;
        return 1;
    }
}

bool admitBackupSection(const ConnectionIniChoice& connectionIni, RunMode mode) {
    if (!connectionIni.backup)
        return true;
    if (storedControlCodeOf(connectionIni.storedControlCode) == StoredControlCode::ClearText) {
        core::showError(
            kProgramName,
            QStringLiteral("Kontrolní kód oddílu [%1] v %2 není uložen jako hash; uložte místo něj "
                           "výstup příkazu \"VtxAppServ --hash-control-code\".")
                .arg(connectionIni.section, kTelvaDbIni));
        return false;
    }
    if (mode == RunMode::Service) {
        core::showError(kProgramName,
                        QStringLiteral("Záložní databázový server [%1]: služba nemůže zadat kontrolní kód, "
                                       "program končí.")
                            .arg(connectionIni.section));
        return false;
    }
    TfrmXLogin login(connectionIni.storedControlCode);
    return login.exec() == QDialog::Accepted;
}

void ChooseDatabaseAtStart(DetectionChooser& chooser, const QString& programFolder) {
    chooser.detect(std::nullopt);
    if (const std::optional<ServerConnection> choice = chooser.choose())
        SaveServerIni(programFolder, *choice);
}

} // namespace vtx::appserver
