/*
 * Carries out the steps taken before the main form exists, each called on its own from the
 * program's start. Most report through a return value that decides whether and how the start goes
 * on. Errors raised by the backup section check or the database choice pass to the caller, while
 * the service switch turns them into an exit code itself.
 */
#include "StartSteps.h"

#include "vtx/appserver/ControlCode.h"
#include "vtx/appserver/ExitCodes.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/appserver/ServiceUnit.h"
#include "vtx/appserver/TfrmXLogin.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PasswordHash.h"
#include "vtx/platform/ServiceManager.h"
#include "vtx/platform/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>
#include <pwd.h>
#include <unistd.h>

namespace vtx::appserver {

namespace {

// The account of the effective user, or an empty string when it has no passwd entry. Under sudo
// this is normally root, which is why the caller passes SUDO_USER as well.
QString installingUser() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

} // namespace

int printControlCodeHash() {
    QTextStream in(stdin);
    QTextStream(stdout) << hashPassword(in.readLine()) << Qt::endl;
    return 0;
}

int runServiceSwitch(ServiceSwitch serviceSwitch, const CommandLine& commandLine,
                     const QString& programFolder) {
    QTextStream out(stdout);
    // main calls this step outside its own try block, so an Error has to become a message and an
    // exit code here.
    try {
        if (serviceSwitch == ServiceSwitch::Install) {
            const QString user =
                serviceAccount(commandLine.user, qEnvironmentVariable("SUDO_USER"), installingUser());
            const QString path = installService(commandLine.unitDir, QCoreApplication::applicationFilePath(),
                                                programFolder, user);
            out << "Service unit written: " << path << " (runs as " << user
                << ")\nStart it with: systemctl daemon-reload && systemctl enable --now " << kServiceName
                << Qt::endl;
        } else if (const ServiceState state = queryServiceState(serviceUnitFileName());
                   state == ServiceState::Running || state == ServiceState::StartPending ||
                   isServiceEnabled(serviceUnitFileName())) {
            // Nothing is removed in this branch. A stopped unit that is still enabled ends up here
            // too, because it would start again at boot.
            QTextStream(stderr) << kServiceName << " is running or enabled; stop and disable it first: "
                                << "systemctl disable --now " << kServiceName << Qt::endl;
            return kExitFailure;
        } else if (uninstallService(commandLine.unitDir)) {
            out << "Service unit removed; run: systemctl daemon-reload" << Qt::endl;
        } else {
            // Finding nothing to remove still ends with kExitSuccess, so removing twice does no
            // harm.
            out << "No service unit to remove." << Qt::endl;
        }
        return kExitSuccess;
    } catch (const Error& e) {
        QTextStream(stderr) << e.fullMessage() << Qt::endl;
        return exitCodeOf(e.code());
    }
}

bool admitBackupSection(const ConnectionIniChoice& connectionIni, RunMode mode) {
    if (!connectionIni.backup)
        return true;
    // Checked before the mode, so a clear-text code is refused in the window as well as in the
    // service. An empty stored code counts as None and passes on.
    if (storedControlCodeOf(connectionIni.storedControlCode) == StoredControlCode::ClearText)
        throw Error(ErrorCode::Configuration,
                    QStringLiteral("Kontrolní kód oddílu [%1] v %2 není uložen jako hash; uložte místo něj "
                                   "výstup příkazu \"VtxAppServ --hash-control-code\".")
                        .arg(connectionIni.section, kTelvaDbIni));
    // Must come before the dialog: the service runs without a display and nobody could answer.
    if (mode == RunMode::Service)
        throw Error(ErrorCode::Configuration,
                    QStringLiteral("Záložní databázový server [%1]: služba nemůže zadat kontrolní kód, "
                                   "program končí.")
                        .arg(connectionIni.section));
    TfrmXLogin login(connectionIni.storedControlCode);
    return login.exec() == QDialog::Accepted;
}

int endAsSecondInstance(RunMode mode) {
    // Sent in both modes, before the mode decides the message and the exit code.
    SingleInstance::sendToFirst(kInstanceMutex, kShowMainFormMessage);
    if (mode == RunMode::Window)
        return kExitSuccess;
    core::showError(kProgramName,
                    QStringLiteral("Program VtxAppServ už běží pod tímto uživatelem, druhá instance služby "
                                   "končí."));
    return kExitAlreadyRunning;
}

void ChooseDatabaseAtStart(DetectionChooser& chooser, const QString& programFolder) {
    chooser.detect(std::nullopt);
    // A cancelled dialog leaves the INI file untouched. The start reads that file afterwards, so a
    // saved choice takes effect in the same run.
    if (const std::optional<ServerConnection> choice = chooser.choose())
        SaveServerIni(programFolder, *choice);
}

} // namespace vtx::appserver
