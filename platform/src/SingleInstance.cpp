#include "vtx/platform/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vtx {

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name), lock_(lockPath(name)) {
    lock_.setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
}

SingleInstance::~SingleInstance() {
    if (held_)
        lock_.unlock();
}

QString SingleInstance::lockPath(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("Qorv-%1.lock").arg(name));
}

QString SingleInstance::serverName(const QString& name) {
    return QStringLiteral("Qorv-%1-%2").arg(name, QDir::home().dirName());
}

bool SingleInstance::acquire() {
    if (held_)
        return true;
    held_ = lock_.tryLock(0);
    if (!held_)
        return false;
    server_ = new QLocalServer(this);
    QLocalServer::removeServer(serverName(name_)); // a socket left behind by a crashed holder
    if (server_->listen(serverName(name_))) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_->nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    while (socket->canReadLine())
                        emit messageReceived(QString::fromUtf8(socket->readLine()).trimmed());
                });
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    return true;
}

bool SingleInstance::sendToFirst(const QString& name, const QString& message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message.toUtf8() + '\n');
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace vtx
