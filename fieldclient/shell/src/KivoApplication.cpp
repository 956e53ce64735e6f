#include "vtx/fieldclient/KivoApplication.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/platform/Error.h"

namespace vtx::fieldclient {

bool KivoApplication::notify(QObject* receiver, QEvent* event) {
    if (!handler_)
        return QApplication::notify(receiver, event);
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); }, handler_);
    return handled;
}

bool KivoApplication::guarded(const std::function<void()>& step) {
    // The handler is looked up when an error comes: the step itself may install it.
    return runGuarded(step, [this](const std::exception& e) {
        if (handler_) {
            handler_(e);
        } else {
            qCritical("%s", qPrintable(errorText(e)));
            core::showError(QStringLiteral("KivoVTX"), errorText(e));
        }
    });
}

} // namespace vtx::fieldclient
