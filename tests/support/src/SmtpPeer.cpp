/*
 * Starts a Python SMTP server as a child process, learns its port from the first line it prints,
 * and stops it by closing its input. Mails and AUTH commands are recorded in two files in a
 * temporary folder, one JSON object per line, and the accessors read those files anew on each
 * call. Failures while starting are thrown from the constructor.
 */
#include "vtx/testsupport/SmtpPeer.h"

#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <stdexcept>

namespace vtx::test {

namespace {

// Bounds each single wait, for openssl as well as for the server's start and end.
constexpr int kStartMs = 30000;
constexpr int kLifetimeSeconds = 600;

QString recordPath(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("received.jsonl"));
}

QString authPath(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("auth.jsonl"));
}

QList<QJsonObject> jsonLines(const QString& path) {
    QFile file(path);
    QList<QJsonObject> objects;
    // No file yet means nothing was recorded: the result is an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return objects;
    while (!file.atEnd())
        if (const QByteArray line = file.readLine().trimmed(); !line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

// A self-signed certificate for 127.0.0.1 and its key, valid for a day.
void makeCertificate(const QString& certificate, const QString& key) {
    QProcess openssl;
    // -nodes leaves the key unencrypted, so no passphrase is asked for; the alternative name is
    // there because clients check an IP address against it.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
    if (!openssl.waitForFinished(kStartMs) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl makes no certificate: " +
                                 openssl.readAllStandardError().toStdString());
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
    arguments << QStringLiteral("--auth-out") << authPath(dir_);
    if (options.tls != Options::Tls::None) {
        certificate_ = dir_.filePath(QStringLiteral("peer.pem"));
        const QString key = dir_.filePath(QStringLiteral("peer.key"));
        makeCertificate(certificate_, key);
        arguments << QStringLiteral("--tls-cert") << certificate_ << QStringLiteral("--tls-key") << key;
        if (options.tls == Options::Tls::RefusedStartTls)
            arguments << QStringLiteral("--refuse-starttls");
    }
    // Errors of the script show up in the test's own error output and stay out of the channel the
    // port is read from.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process_.waitForStarted(kStartMs))
        throw std::runtime_error("the SMTP peer does not start");
    // Waits for a whole line; waitForReadyRead returns false on a timeout or when the process
    // ends, which leaves the loop too.
    while (!process_.canReadLine() && process_.waitForReadyRead(kStartMs)) {
    }
    port_ = process_.readLine().trimmed().toInt();
    // An empty or non-numeric line converts to 0 and ends here.
    if (port_ <= 0)
        throw std::runtime_error("the SMTP peer names no port");
}

SmtpPeer::~SmtpPeer() {
    process_.closeWriteChannel(); // the peer ends when its input closes
    // A server that does not end in time is killed, and the wait after that lets it go before dir_
    // is removed.
    if (!process_.waitForFinished(kStartMs))
        process_.kill();
    process_.waitForFinished();
}

QList<QJsonObject> SmtpPeer::received() const {
    return jsonLines(recordPath(dir_));
}

QList<QJsonObject> SmtpPeer::authCommands() const {
    return jsonLines(authPath(dir_));
}

int SmtpPeer::closedPort() {
    QTcpServer server;
    // Without a port argument the system picks a free one.
    server.listen(QHostAddress::LocalHost);
    return server.serverPort(); // closed again when server goes
}

} // namespace vtx::test
