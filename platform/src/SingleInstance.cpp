#include "vtx/platform/SingleInstance.h"

#include "vtx/platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vtx {

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name), lock_(runtimePath(name, QStringLiteral("lock"))) {
    lock_.setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
}

SingleInstance::~SingleInstance() {
    if (held_)
        lock_.unlock();
}

// The user's own runtime folder, which no other user can enter, so that nobody else can take the names
// first; a private folder in the user's cache folder when there is none.
QString SingleInstance::runtimePath(const QString& name, const QString& suffix) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/Qorv/runtime");
    makePrivateFolder(folder);
    return QDir(folder).filePath(QStringLiteral("Qorv-%1.%2").arg(name, suffix));
}

bool SingleInstance::acquire() {
    if (held_)
        return true;
    held_ = lock_.tryLock(0);
    if (!held_)
        return false;
    QFile::setPermissions(lock_.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString socket = runtimePath(name_, QStringLiteral("socket"));
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socket); // a socket left behind by a crashed holder
    if (!server_->listen(socket)) {
        // The lock holds without it; only later instances cannot reach this one.
        qWarning("single instance %s: cannot listen on %s: %s", qPrintable(name_), qPrintable(socket),
                 qPrintable(server_->errorString()));
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine())
                    emit messageReceived(QString::fromUtf8(socket->readLine()).trimmed());
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

bool SingleInstance::sendToFirst(const QString& name, const QString& message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(runtimePath(name, QStringLiteral("socket")));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message.toUtf8() + '\n');
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace vtx
