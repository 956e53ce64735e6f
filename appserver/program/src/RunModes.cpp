/*
 * Runs the server with or without a window, both modes sharing one start: the creation step either
 * succeeds and the event loop begins, or it yields an exit code that is returned before any loop
 * runs. The AppServer lives on the stack of the running mode, so it exists exactly as long as that
 * call.
 */
#include "RunModes.h"

#include "vtx/appserver/ExitCodes.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/appserver/ServiceUnit.h"
#include "vtx/appserver/TfrmMain.h"
#include "vtx/appserver/TfrmSplash.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/ServiceManager.h"
#include "vtx/platform/TerminationSignals.h"

#include <QApplication>
#include <optional>

namespace vtx::appserver {

namespace {

// The main form's creation: the exit code when the program has to end, nothing when it goes on. An error
// that escapes it (a table that cannot be opened) is shown.
std::optional<int> failedCreation(const AppServer& server, const std::function<bool()>& formCreate) {
    try {
        if (formCreate())
            return std::nullopt;
        // A plain false shows no box here; the exit code comes from the connection failure the
        // server has kept.
        return exitCodeOf(server.connectionFailure());
    } catch (const Error& e) {
        core::showError(kProgramName, e.fullMessage());
        return exitCodeOf(e.code());
    }
}

} // namespace

int runService(const AppServer::Options& options, EventLog& journal) {
    AppServer server(options, journal, nullptr);
    if (const std::optional<int> failed = failedCreation(server, [&server] { return server.FormCreate(); }))
        return *failed;
    // Sent only after creation succeeded, so systemd does not count a failed start as ready.
    notifyServiceManager("READY=1");
    const int result = QCoreApplication::exec();
    notifyServiceManager("STOPPING=1");
    server.FormClose();
    return result;
}

int runWindow(const AppServer::Options& options, EventLog& journal, DetectionChooser& chooser,
              SingleInstance& instance, TerminationSignals& stop) {
    // Only a warning: the start goes on after the box is closed.
    if (queryServiceState(serviceUnitFileName()) == ServiceState::Running)
        core::showWarning(kProgramName, QStringLiteral("Je současně spuštěná i služba VtxAppServ!"));
    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    // No event loop runs yet, so the splash needs this call to be painted before the creation
    // below blocks.
    QCoreApplication::processEvents();

    // Declared before the form, which keeps a reference to it and is therefore destroyed first.
    AppServer server(options, journal, &chooser);
    TfrmMain frmMain(server);
    frmMain.answerSecondInstances(instance);
    QObject::connect(&stop, &TerminationSignals::received, &frmMain, &QWidget::close);
    QObject::connect(&server, &AppServer::terminateRequested, &frmMain, &QWidget::close);
    const std::optional<int> failed = failedCreation(server, [&frmMain] { return frmMain.FormCreate(); });
    splash.reset();
    if (failed)
        return *failed;
    frmMain.show();
    return QApplication::exec();
}

} // namespace vtx::appserver
