#include "vtx/core/MessagingClient.h"

#include "vtx/db/ClientRegistry.h"
#include "vtx/db/Database.h"

#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>

namespace vtx::core {

namespace {

constexpr qsizetype maxNameLength = 255;
const QString pushChannel = QStringLiteral("vtx_messages");

struct Push {
    QString recipient; // empty: every client
    QString message;
};

Push parsePush(const QString& payload) {
    const qsizetype lineEnd = payload.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0)
        return {QString(), payload};
    return {payload.left(lineEnd), payload.mid(lineEnd + 1)};
}

} // namespace

MessagingClient::MessagingClient(const db::Database& session, QObject* parent)
    : QObject(parent), registry_(db::ClientRegistry::open(session)) {
    if (session.engine() != db::Engine::Postgres)
        return;
    listener_ = session.openSeparateConnection();
    QSqlDriver* driver = listener_->connection().driver();
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString&, QSqlDriver::NotificationSource, const QVariant& payload) {
                receivePush(payload.toString());
            });
    if (!driver->subscribeToNotification(pushChannel))
        listener_->raise(driver->lastError(), QStringLiteral("LISTEN ") + pushChannel);
}

MessagingClient::~MessagingClient() = default;

int MessagingClient::SendClientInfo(const QString& name, bool flag) {
    const QString registered = name.left(maxNameLength);
    registry_->registerClient(registered, flag);
    registeredName_ = registered;
    return resultOk;
}

int MessagingClient::GetRegisteredClients(RegisteredClientList& list) const {
    for (const db::ClientEntry& entry : registry_->clients())
        list.append({entry.backendPid != 0 ? entry.backendPid : entry.processId, entry.name, entry.flag});
    return resultOk;
}

void MessagingClient::EnqueueMessage(const QString& message) {
    QMutexLocker locker(&queueLock_);
    queue_.enqueue(message);
    if (deliveryPending_)
        return;
    deliveryPending_ = true;
    QMetaObject::invokeMethod(this, &MessagingClient::ProcessQueuedMessages, Qt::QueuedConnection);
}

void MessagingClient::ProcessQueuedMessages() {
    QQueue<QString> taken;
    {
        QMutexLocker locker(&queueLock_);
        taken.swap(queue_);
        deliveryPending_ = false;
    }
    for (const QString& message : std::as_const(taken))
        emit OnProcessMessage(message);
}

// Notifications arrive on the main thread already; they take the queue all the same, so every push is
// delivered one way.
void MessagingClient::receivePush(const QString& payload) {
    const Push push = parsePush(payload);
    if (push.recipient.isEmpty() || push.recipient == registeredName_)
        EnqueueMessage(push.message);
}

} // namespace vtx::core
