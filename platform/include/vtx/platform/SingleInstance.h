#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace vtx {

// The named single-instance lock of a program ("AppMutex", "VTXAPPSERV_SVC_MUTEX"): a lock file in the
// user's runtime folder, released when the process ends, even by a crash. The first instance also listens
// on a socket beside it for short messages from later ones (e.g. "show your window"); when it cannot, it
// says so as a warning and keeps the lock.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the lock; false when another live process holds it.
    bool acquire();
    bool isHolder() const { return held_; }

    // Sends a message to the instance that holds the lock; false when none answers.
    static bool sendToFirst(const QString& name, const QString& message, int timeoutMs = 2000);

signals:
    void messageReceived(const QString& message);

private:
    static QString runtimePath(const QString& name, const QString& suffix);
    QString name_;
    QLockFile lock_;
    bool held_ = false;
    QLocalServer* server_ = nullptr;
};

} // namespace vtx
