#pragma once

#include "vtx/core/GuardedRun.h"

#include <QEvent>
#include <QObject>

namespace vtx::core {

// An application object (QCoreApplication, QGuiApplication or QApplication) whose event dispatch hands an
// exception escaping any event handler or slot to the installed handler, instead of ending the program.
template <class Application> class GuardedApplication : public Application {
public:
    GuardedApplication(int& argc, char** argv) : Application(argc, argv) {}
    void setErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }
    const ErrorHandler& errorHandler() const { return handler_; }

    bool notify(QObject* receiver, QEvent* event) override {
        if (!handler_)
            return Application::notify(receiver, event);
        bool handled = false;
        runGuarded([&] { handled = Application::notify(receiver, event); }, handler_);
        return handled;
    }

private:
    ErrorHandler handler_;
};

} // namespace vtx::core
