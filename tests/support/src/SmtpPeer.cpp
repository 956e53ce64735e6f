#include "vtx/testsupport/SmtpPeer.h"

#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <stdexcept>

namespace vtx::test {

namespace {

constexpr int kStartMs = 30000;
constexpr int kLifetimeSeconds = 600;

QString recordPath(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("received.jsonl"));
}

} // namespace

SmtpPeer::SmtpPeer(const Options& options) {
    QStringList arguments{QStringLiteral(VTX_SMTP_PEER_SCRIPT), QStringLiteral("--out"), recordPath(dir_),
                          QStringLiteral("--lifetime"), QString::number(kLifetimeSeconds)};
    if (!options.user.isEmpty())
        arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password")
                  << options.password;
    if (options.summaryOnly)
        arguments << QStringLiteral("--summary-only");
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process_.waitForStarted(kStartMs))
        throw std::runtime_error("the SMTP peer does not start");
    while (!process_.canReadLine() && process_.waitForReadyRead(kStartMs)) {
    }
    port_ = process_.readLine().trimmed().toInt();
    if (port_ <= 0)
        throw std::runtime_error("the SMTP peer names no port");
}

SmtpPeer::~SmtpPeer() {
    process_.closeWriteChannel(); // the peer ends when its input closes
    if (!process_.waitForFinished(kStartMs))
        process_.kill();
    process_.waitForFinished();
}

QList<QJsonObject> SmtpPeer::received() const {
    QFile file(recordPath(dir_));
    QList<QJsonObject> mails;
    if (!file.open(QIODevice::ReadOnly))
        return mails;
    while (!file.atEnd())
        if (const QByteArray line = file.readLine().trimmed(); !line.isEmpty())
            mails << QJsonDocument::fromJson(line).object();
    return mails;
}

int SmtpPeer::closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort(); // closed again when server goes
}

} // namespace vtx::test
