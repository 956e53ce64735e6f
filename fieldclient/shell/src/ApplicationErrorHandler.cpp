/*
 * Handles errors that nothing else caught: a lost local link goes to LinkRecovery, anything else
 * to an error box.
 */
#include "vtx/fieldclient/ApplicationErrorHandler.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/LinkRecovery.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

ApplicationErrorHandler::ApplicationErrorHandler(LinkRecovery& recovery, std::function<bool()> testMode)
    : recovery_(recovery), testMode_(std::move(testMode)) {
}

void ApplicationErrorHandler::AplikaceChybaNx(const std::exception& e) {
    if (recovery_.ObnovaSpojeni)
        return;
    const QString message = errorText(e);
    const QString title = QStringLiteral("KivoVTX");
    // The box can run an event loop, so another error may arrive meanwhile; testBoxOpen_ stops a
    // second test box, but that error still continues below.
    if (testMode_ && testMode_() && !testBoxOpen_) {
        testBoxOpen_ = true;
        core::showWarning(title, QStringLiteral("Test mód:\n\r") + message);
        testBoxOpen_ = false;
    }
    if (LinkRecovery::isLostLocalLink(e)) {
        recovery_.recover();
        return;
    }
    core::showError(title, message);
}

} // namespace vtx::fieldclient
