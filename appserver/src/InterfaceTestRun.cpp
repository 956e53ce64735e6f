/*
 * Runs a test job under a wait cursor and turns an exception into a warning box and a false
 * result. Only exceptions derived from std::exception are handled.
 */
#include "InterfaceTestRun.h"

#include "vtx/appserver/AppServer.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WaitCursor.h"

namespace vtx::appserver {

bool runInterfaceTest(AppServer& server, const QString& failureLine, const std::function<void()>& job) {
    QString message;
    try {
        // Ends with the try block, so the normal cursor is back before the box opens.
        core::WaitCursor wait;
        job();
        return true;
    } catch (const std::exception& e) {
        message = errorText(e);
    }
    const QString cesta = server.tblVtxAppServ()
                              ? server.tblVtxAppServ()->value(QStringLiteral("Cesta")).toString()
                              : QString();
    core::showWarning(kTestFailureCaption, testFailureText(failureLine, cesta, message));
    return false;
}

} // namespace vtx::appserver
