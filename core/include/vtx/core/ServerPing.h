#pragma once

#include "vtx/core/IcmpClient.h"
#include "vtx/db/Database.h"

#include <QString>
#include <QStringList>

namespace vtx::core {

// What one echo reply leaves behind: the lines of the ping memo and the reply's status name.
struct PingReport {
    QStringList memoLines;
    QString
        status; // "rsEcho", "rsError", "rsTimeOut", "rsErrorUnreachable", "rsErrorTTLExceeded", "No Status"
};

// A reply later than the receive time-out (or any reply under a negative time-out) counts as timed out.
PingReport reportReply(int receiveTimeoutMs, const IcmpReply& reply);

// The reachability check of the central server before a synchronisation. The field client's main form owns
// one, shows Memo_ping() in its memo and delegates its PingServer to it.
class ServerPing {
public:
    explicit ServerPing(const IcmpClient& client) : client_(client) {}

    // True when the central set's server answered; its server name is "name@host" or a bare host. A central
    // database on this computer (the embedded engine, or a local socket) is reachable without an echo, and
    // the memo says so. A failing echo shows "ping error!" and counts as no answer.
    bool PingServer(int installationCode, const db::ConnectionSettings& central);
    void IdIcmpClient1Reply(const IcmpReply& reply);

    const QStringList& Memo_ping() const { return memo_; }
    // Status name of the last reply.
    const QString& StavPingu() const { return stavPingu_; }
    // Host part of the server name of the last ping of a "name@host" server; kept over bare names.
    const QString& HostServeru() const { return hostServeru_; }

private:
    const IcmpClient& client_;
    QStringList memo_;
    QString stavPingu_;
    QString hostServeru_;
};

} // namespace vtx::core
