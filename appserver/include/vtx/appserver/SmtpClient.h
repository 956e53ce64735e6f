#pragma once

#include "vtx/appserver/MailSettings.h"

#include <QString>
#include <memory>

namespace vtx {
class Clock;
}

namespace vtx::appserver {

// One mail as the sender hands it over.
struct OutgoingMail {
    QString recipients; // an address list (MailAddresses.h)
    QString subject;
    QString body;
    QString attachmentPath; // empty: none
};

// The SMTP client of the mail jobs, on libcurl: From and sender from the settings, subject, display names
// and the plain-text body in ISO-8859-2 where the text fits it, else in UTF-8 (subject and body without Czech
// accents when SMTPbezDiakritiky is set) (subject and names as encoded words, the body quoted-printable), an
// attachment in base64. The connection opens with the first mail and serves the following ones until the
// client goes. STARTTLS whenever the server offers it, the certificate verified against the system's trust
// store (or the file VTX_SMTP_CA_FILE names); a STARTTLS that fails fails the mail before anything, AUTH
// included, is sent. AUTH LOGIN only when the settings hold a user name or a password. libcurl greets with
// EHLO, which a server needs before it takes AUTH or STARTTLS.
class SmtpClient {
public:
    static constexpr int kConnectTimeoutMs = 10060;

    SmtpClient(MailSettings settings, const Clock& clock);
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // Raises an Error with the server's or the link's reason; a refused recipient fails the whole mail.
    // Returns the recipient list as written into the mail.
    QString send(const OutgoingMail& mail);

private:
    struct Session;
    MailSettings settings_;
    const Clock& clock_;
    std::unique_ptr<Session> session_;
};

} // namespace vtx::appserver
