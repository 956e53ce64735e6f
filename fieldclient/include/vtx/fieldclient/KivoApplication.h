#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace vtx::fieldclient {

// The application object: an error that escapes an event handler goes to the installed handler instead of
// ending the program.
class KivoApplication : public QApplication {
public:
    KivoApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    void setErrorHandler(std::function<void(const std::exception&)> handler) {
        handler_ = std::move(handler);
    }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<void(const std::exception&)> handler_;
};

} // namespace vtx::fieldclient
