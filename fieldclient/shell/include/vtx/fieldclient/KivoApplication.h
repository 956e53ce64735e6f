#pragma once

#include "vtx/core/GuardedApplication.h"

#include <QApplication>

namespace vtx::fieldclient {

// The application object: an error that escapes an event handler or the creation of the long-lived objects
// goes to the installed handler instead of ending the program.
class KivoApplication : public core::GuardedApplication<QApplication> {
public:
    using GuardedApplication::GuardedApplication;
    // Runs `step` with its errors going to the installed handler; until one is installed (there is no main
    // form yet) an error box shows them. False when the step raised.
    bool guarded(const std::function<void()>& step);
};

} // namespace vtx::fieldclient
