#pragma once

#include "vtx/fieldclient/GuardedRun.h"

#include <QApplication>

namespace vtx::fieldclient {

// The application object: an error that escapes an event handler or the creation of the long-lived objects
// goes to the installed handler instead of ending the program.
class KivoApplication : public QApplication {
public:
    KivoApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    void setErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }
    bool notify(QObject* receiver, QEvent* event) override;
    // Runs `step` with its errors going to the installed handler; until one is installed (there is no main
    // form yet) an error box shows them. False when the step raised.
    bool guarded(const std::function<void()>& step);

private:
    ErrorHandler handler_;
};

} // namespace vtx::fieldclient
