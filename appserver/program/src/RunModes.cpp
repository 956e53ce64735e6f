#include "RunModes.h"

#include "vtx/appserver/ProgramName.h"
#include "vtx/appserver/ServiceUnit.h"
#include "vtx/appserver/TfrmMain.h"
#include "vtx/appserver/TfrmSplash.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/ServiceManager.h"
#include "vtx/platform/TerminationSignals.h"

#include <QApplication>

namespace vtx::appserver {

namespace {

// The main form's creation; an error that escapes it (a table that cannot be opened) ends the start.
bool created(const std::function<bool()>& formCreate) {
    try {
        return formCreate();
    } catch (const Error& e) {
        core::showError(kProgramName, e.fullMessage());
        return false;
    }
}

} // namespace

int runService(const AppServer::Options& options, EventLog& journal) {
    AppServer server(options, journal, nullptr);
    if (!created([&server] { return server.FormCreate(); }))
        return 1;
    notifyServiceManager("READY=1");
    const int result = QCoreApplication::exec();
    notifyServiceManager("STOPPING=1");
    server.FormClose();
    return result;
}

int runWindow(const AppServer::Options& options, EventLog& journal, DetectionChooser& chooser,
              SingleInstance& instance, TerminationSignals& stop) {
    if (queryServiceState(serviceUnitFileName()) == ServiceState::Running)
        core::showWarning(kProgramName, QStringLiteral("Je současně spuštěná i služba VtxAppServ!"));
    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    QCoreApplication::processEvents();

    AppServer server(options, journal, &chooser);
    TfrmMain frmMain(server);
    frmMain.answerSecondInstances(instance);
    QObject::connect(&stop, &TerminationSignals::received, &frmMain, &QWidget::close);
    QObject::connect(&server, &AppServer::terminateRequested, &frmMain, &QWidget::close);
    const bool ok = created([&frmMain] { return frmMain.FormCreate(); });
    splash.reset();
    if (!ok)
        return 1;
    frmMain.show();
    return QApplication::exec();
}

} // namespace vtx::appserver
