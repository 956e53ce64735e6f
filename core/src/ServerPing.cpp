#include "vtx/core/ServerPing.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/core/ServerLocality.h"
#include "vtx/core/WaitCursor.h"

#include <QCoreApplication>
#include <exception>

namespace vtx::core {

namespace {

// Installations that skip the check: their server always counts as reachable.
constexpr int installationsWithoutPing[] = {150884, 150802};

QString statusName(ReplyStatus status) {
    switch (status) {
    case ReplyStatus::Echo:
        return QStringLiteral("rsEcho");
    case ReplyStatus::Error:
        return QStringLiteral("rsError");
    case ReplyStatus::TimeOut:
        return QStringLiteral("rsTimeOut");
    case ReplyStatus::ErrorUnreachable:
        return QStringLiteral("rsErrorUnreachable");
    case ReplyStatus::ErrorTTLExceeded:
        return QStringLiteral("rsErrorTTLExceeded");
    }
    return QStringLiteral("No Status");
}

// The memo line of a central database that no echo has to reach.
QString onThisComputer(const db::ConnectionSettings& central) {
    const QString name = central.serverName.trimmed();
    return QStringLiteral("%1: centrální databáze na tomto počítači")
        .arg(name.isEmpty() ? QStringLiteral("local server") : name);
}

} // namespace

PingReport reportReply(int receiveTimeoutMs, const IcmpReply& reply) {
    if (receiveTimeoutMs < 0 || receiveTimeoutMs < reply.roundTripMs)
        return {{QStringLiteral("vypršel časový limit")}, QStringLiteral("rsTimeOut")}; // message IDS_384
    const QString name = statusName(reply.status);
    const QString time = reply.roundTripMs == 0 ? QStringLiteral(" Time<1ms")
                                                : QStringLiteral(" Time=%1ms").arg(reply.roundTripMs);
    // One pass over all values, so that a "%" in the host is never taken for a placeholder.
    return {
        {QStringLiteral("IP=%1: Bytes received=%2%3 TTL=%4 Status=%5")
             .arg(reply.host, QString::number(reply.bytesReceived), time, QString::number(reply.ttl), name)},
        name};
}

void ServerPing::IdIcmpClient1Reply(const IcmpReply& reply) {
    const PingReport report = reportReply(client_.receiveTimeout(), reply);
    memo_ = report.memoLines;
    stavPingu_ = report.status;
}

bool ServerPing::PingServer(int installationCode, const db::ConnectionSettings& central) {
    for (const int code : installationsWithoutPing)
        if (installationCode == code)
            return true;
    memo_.clear();
    // Protocol 1 reaches the server through this computer's socket folder, whatever host the name gives.
    if (central.isEmbedded() || central.protocol == 1) {
        memo_ << onThisComputer(central);
        return true;
    }
    const QString& serverName = central.serverName;
    const QString host = hostOfServerName(serverName);
    if (serverName.contains(QLatin1Char('@')))
        hostServeru_ = host;
    bool answered = false;
    bool failed = false;
    {
        const WaitCursor wait;
        try {
            IdIcmpClient1Reply(client_.ping(host));
            answered = stavPingu_ == QLatin1String("rsEcho");
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (failed)
        showInformation(QCoreApplication::applicationName(), QStringLiteral("ping error!"));
    QCoreApplication::processEvents();
    return answered;
}

} // namespace vtx::core
