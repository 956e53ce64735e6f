/*
 * Shows the wait cursor while an object lives; Qt stacks override cursors, so objects may nest.
 */
#include "vtx/core/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace vtx::core {

WaitCursor::WaitCursor() {
    // The cast gives null without an application or with a console one, so no cursor is set there.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

} // namespace vtx::core
