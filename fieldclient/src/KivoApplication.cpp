/*
 * Passes events to Qt and gives standard exceptions to the handler; with no handler set they
 * propagate.
 */
#include "vtx/fieldclient/KivoApplication.h"

namespace vtx::fieldclient {

bool KivoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (!handler_)
            throw;
        handler_(e);
        return false;
    }
}

} // namespace vtx::fieldclient
