#include "vtx/core/MessagingClient.h"

#include "vtx/db/ClientRegistry.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Error.h"

#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace vtx::core {

namespace {

constexpr qsizetype maxNameLength = 255;
const QString pushChannel = QStringLiteral("vtx_messages");

// A program without a registration is not seen by the others and gets no messages; that must not pass
// unnoticed.
void warn(const char* what, const Error& e) {
    qWarning("messaging: %s: %s", what, qPrintable(e.fullMessage()));
}

} // namespace

MessagingClient::MessagingClient(const db::Database& session, QObject* parent) : QObject(parent) {
    try {
        registry_ = db::ClientRegistry::open(session);
    } catch (const Error& e) {
        warn("no client registry", e);
        throw;
    }
    if (session.engine() != db::Engine::Postgres)
        return;
    listener_ = session.openSeparateConnection();
    QSqlQuery now = listener_->exec(QStringLiteral("SELECT clock_timestamp()"));
    if (now.next())
        listeningSince_ = now.value(0).toDateTime();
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
    try {
        registry_->registerClient(registered, flag);
    } catch (const Error& e) {
        warn("registration failed", e);
        throw;
    }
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
// delivered one way. Any role may notify the channel, so a notification counts only as the id of a message
// that the registry's sending function recorded since this client listens, and each id only once.
void MessagingClient::receivePush(const QString& payload) {
    bool isId = false;
    const qint64 id = payload.toLongLong(&isId);
    if (!isId || delivered_.contains(id))
        return;
    QSqlQuery q = listener_->exec(
        QStringLiteral("SELECT message_recipient, message_text, message_sent FROM vtx_message(?)"), {id});
    if (!q.next() || q.value(2).toDateTime() < listeningSince_)
        return;
    delivered_.insert(id);
    const QString recipient = q.value(0).toString();
    if (recipient.isEmpty() || recipient == registeredName_)
        EnqueueMessage(q.value(1).toString());
}

} // namespace vtx::core
