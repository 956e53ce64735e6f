#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace vtx::test {

// A real SMTP server on 127.0.0.1 (aiosmtpd, tests/support/smtp_peer.py) that records what it receives.
// It listens on a free port until the object goes, and ends by itself after ten minutes at most.
class SmtpPeer {
public:
    struct Options {
        QString user; // AUTH succeeds only with this user and password; empty: every AUTH fails
        QString password;
        bool summaryOnly = false; // records the envelope and the size, not the decoded mail
        // STARTTLS offered with a throw-away certificate for 127.0.0.1 (certificate()), or offered and then
        // refused with 454.
        enum class Tls { None, StartTls, RefusedStartTls } tls = Tls::None;
    };
    SmtpPeer() : SmtpPeer(Options{}) {}
    explicit SmtpPeer(const Options& options);
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    int port() const { return port_; }
    // The mails received so far, in order: mail_from, rcpt_tos, auth_login, client_port, size, tls, and
    // unless summaryOnly from, to, subject, body, body_charset and attachments (filename, content in base64).
    QList<QJsonObject> received() const;
    // Every AUTH command received so far, in order: tls, whether the connection was under TLS by then.
    QList<QJsonObject> authCommands() const;
    // The PEM file of the peer's own certificate, which a client trusts as its CA; empty without TLS.
    QString certificate() const { return certificate_; }

    // A port on 127.0.0.1 where nothing listens.
    static int closedPort();

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    QString certificate_;
};

} // namespace vtx::test
