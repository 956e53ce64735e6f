#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <memory>

namespace vtx::db {
class ClientRegistry;
class Database;
} // namespace vtx::db

namespace vtx::core {

// One client as the registry lists it.
struct RegisteredClientItem {
    qint64 id = 0; // PostgreSQL: the backend of its registration; SQLite: the registering program's process
    QString name;
    bool flag = false;
};
using RegisteredClientList = QList<RegisteredClientItem>;

// The messaging client of both programs (the field client's main form holds `RemoteMessagingPlugin` and
// `RemoteMessagingPlugin2`): registers the program under a display name in the client registry of its
// session's database, lists who is registered, and hands messages pushed to it to the main thread.
//
// Pushes: on PostgreSQL, messages sent with the registry's function "vtx_send_message(recipient, text)",
// which records them with the sending role and notifies the channel "vtx_messages" with the message's id; an
// empty recipient reaches every client. A notification that names no such message is ignored. They are
// received on a connection of the client's own, so neither the session's transaction nor its queries hold
// them back. SQLite has no push; there the client registers and lists only.
class MessagingClient : public QObject {
    Q_OBJECT
public:
    static constexpr int resultOk = 0;

    // Opens the registry of the session's database and, on PostgreSQL, starts listening. The session is not
    // kept. Raises, with a warning, when the database or its registry cannot be reached.
    explicit MessagingClient(const db::Database& session, QObject* parent = nullptr);
    // Unregisters.
    ~MessagingClient() override;

    // Registers this client under name, cut at 255 characters, replacing its earlier registration. Returns
    // resultOk; a database error raises, with a warning.
    int SendClientInfo(const QString& name, bool flag);
    // Appends one item per registered client, oldest registration first, without clearing list first.
    // Returns resultOk; a database error raises.
    int GetRegisteredClients(RegisteredClientList& list) const;

    // Callable from any thread: queues message and schedules its delivery on this object's thread, once for
    // all messages queued until then.
    void EnqueueMessage(const QString& message);
    // Takes every queued message and emits each as OnProcessMessage; without a receiver it is dropped.
    void ProcessQueuedMessages();

signals:
    void OnProcessMessage(const QString& message);

private:
    void receivePush(const QString& payload);

    std::unique_ptr<db::ClientRegistry> registry_;
    std::unique_ptr<db::Database> listener_; // PostgreSQL only
    QString registeredName_;
    QDateTime listeningSince_; // server time; older messages were not meant for this client
    QSet<qint64> delivered_;   // ids of messages taken, so that a repeated notification is ignored

    QMutex queueLock_;
    QQueue<QString> queue_;        // guarded by queueLock_
    bool deliveryPending_ = false; // guarded by queueLock_
};

} // namespace vtx::core
