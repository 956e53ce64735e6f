#pragma once

#include <QObject>

class QSocketNotifier;

namespace vtx {

// Turns SIGTERM and SIGINT into a Qt signal on the thread that created the object, so that a request to
// stop (systemctl stop, Ctrl+C) takes the program's normal close path. One per process; the default
// handling returns when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vtx
