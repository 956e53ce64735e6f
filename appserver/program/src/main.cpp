#include "RunModes.h"
#include "StartSteps.h"
#include "vtx/appserver/CommandLine.h"
#include "vtx/appserver/ConnectionIni.h"
#include "vtx/appserver/DatabaseServerStart.h"
#include "vtx/appserver/ExitCodes.h"
#include "vtx/appserver/JournalMessageBoxes.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/core/GuardedApplication.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/ProgramSetup.h"
#include "vtx/core/ServerLocality.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/KeyboardState.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/platform/SingleInstance.h"
#include "vtx/platform/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <memory>
#include <optional>

using namespace vtx;
using namespace vtx::appserver;

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The start after the mode is known: control code, start-up database choice, local database server,
// single-instance lock, then the run itself.
int start(const CommandLine& commandLine, RunMode mode, const QString& programFolder, EventLog& journal,
          TerminationSignals& stop) {
    const ConnectionIniChoice connectionIni = LoadConnectionIni(programFolder, commandLine.parameters);
    if (!admitBackupSection(connectionIni, mode))
        return kExitFailure;

    const AppServer::Options options{mode, programFolder, commandLine.parameters, sessionCredentials(),
                                     dataFolder()};
    std::optional<DetectionDialogChooser> chooser;
    if (mode == RunMode::Window) {
        chooser.emplace(options.dataFolder, options.credentials);
        if (!connectionIni.ConnectionIniFound && (commandLine.selectDatabase || isF10Held()))
            ChooseDatabaseAtStart(*chooser, programFolder);
    }

    StartDatabaseServer(databaseServerCommand(), LoadServerIni(programFolder, commandLine.parameters),
                        [] { return core::IsServerWindowPresent(); });

    SingleInstance instance(kInstanceMutex);
    if (!instance.acquire())
        return endAsSecondInstance(mode);
    return mode == RunMode::Service ? runService(options, journal)
                                    : runWindow(options, journal, *chooser, instance, stop);
}

} // namespace

int main(int argc, char** argv) {
    restrictNewFilesToOwner();
    CommandLine commandLine;
    try {
        commandLine = CommandLine::parse(argumentsOf(argc, argv));
    } catch (const Error& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return kExitUsage;
    }
    if (commandLine.help) {
        QTextStream(stdout) << commandLineUsage();
        return kExitSuccess;
    }
    if (commandLine.hashControlCode)
        return printControlCodeHash();

    const RunMode mode = runModeOf(commandLine, QProcessEnvironment::systemEnvironment());
    const ServiceSwitch serviceSwitch = serviceSwitchOf(commandLine.parameters);
    // The service and the install switches need no display: they never create a widget. The service draws
    // the mails' PDF reports, and fonts need a GUI application: it runs on the platform without a display.
    std::unique_ptr<QCoreApplication> app;
    // An error escaping any event handler is shown (journalled in the service) instead of ending the server.
    const core::ErrorHandler showError = [](const std::exception& e) {
        core::showError(kProgramName, errorText(e));
    };
    const auto guarded = [&]<class Application>() {
        auto application = std::make_unique<core::GuardedApplication<Application>>(argc, argv);
        application->setErrorHandler(showError);
        app = std::move(application);
    };
    if (serviceSwitch != ServiceSwitch::None) {
        guarded.operator()<QCoreApplication>();
    } else if (mode == RunMode::Service) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        guarded.operator()<QGuiApplication>();
    } else {
        guarded.operator()<QApplication>();
    }
    core::setUpProgram(*app, kProgramName);
    // SIGTERM and SIGINT end every event loop; the run modes then close as usual. A dialog shown before the
    // main loop runs (the control code, an error box) does not heed quit, so it is closed.
    TerminationSignals stop;
    QObject::connect(&stop, &TerminationSignals::received, app.get(), [] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    const QString programFolder = commandLine.iniDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                               : QDir(commandLine.iniDir).absolutePath();

    // Installing asks for no control code: it connects nowhere, and it must work without a display.
    if (serviceSwitch != ServiceSwitch::None)
        return runServiceSwitch(serviceSwitch, commandLine, programFolder);

    EventLog journal(EventLog::EventLogPath(programFolder));
    std::optional<JournalMessageBoxes> serviceBoxes;
    if (mode == RunMode::Service) {
        journal.copyToStandardError();
        serviceBoxes.emplace(journal);
    } else {
        journal.onOpenFailure = [](const QString& error) { core::showError(kProgramName, error); };
    }
    try {
        return start(commandLine, mode, programFolder, journal, stop);
    } catch (const Error& e) {
        core::showError(kProgramName, e.fullMessage());
        return exitCodeOf(e.code());
    }
}
