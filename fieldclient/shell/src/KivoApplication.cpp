#include "vtx/fieldclient/KivoApplication.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

bool KivoApplication::guarded(const std::function<void()>& step) {
    // The handler is looked up when an error comes: the step itself may install it.
    return core::runGuarded(step, [this](const std::exception& e) {
        if (errorHandler()) {
            errorHandler()(e);
        } else {
            qCritical("%s", qPrintable(errorText(e)));
            core::showError(QStringLiteral("KivoVTX"), errorText(e));
        }
    });
}

} // namespace vtx::fieldclient
