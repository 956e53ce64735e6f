#include "vtx/appserver/SmtpClient.h"

#include "vtx/appserver/MailAddresses.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <curl/curl.h>
#include <mutex>

namespace vtx::appserver {

namespace {

const QByteArray kCharset = QByteArrayLiteral("ISO-8859-2");

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value on one line: a line break in it would start a header of its own.
QString oneLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Text in the mails' code page (ISO-8859-2) where it holds every character, else in UTF-8, so that nothing
// turns into "?".
struct MailBytes {
    QByteArray bytes;
    QByteArray charset;
};

MailBytes mailBytes(const QString& text) {
    bool fits = false;
    QByteArray latin2 = toIso88592(text, &fits);
    return fits ? MailBytes{std::move(latin2), kCharset}
                : MailBytes{text.toUtf8(), QByteArrayLiteral("UTF-8")};
}

// Encoded words of at most 75 characters, as headers carry non-ASCII text; a UTF-8 character is never split
// between two words.
QByteArray encodedWords(const QString& text) {
    const MailBytes encoded = mailBytes(text);
    const bool utf8 = encoded.charset != kCharset;
    constexpr qsizetype kBytesPerWord = 42;
    QByteArrayList words;
    for (qsizetype at = 0; at < encoded.bytes.size();) {
        qsizetype end = std::min(at + kBytesPerWord, encoded.bytes.size());
        while (utf8 && end < encoded.bytes.size() && end > at + 1 &&
               (static_cast<unsigned char>(encoded.bytes.at(end)) & 0xC0) == 0x80)
            --end; // back to the first byte of the character
        words << "=?" + encoded.charset + "?B?" + encoded.bytes.mid(at, end - at).toBase64() + "?=";
        at = end;
    }
    return words.join(' ');
}

QByteArray headerText(const QString& text) {
    const QString line = oneLine(text);
    return isAscii(line) ? line.toLatin1() : encodedWords(line);
}

QByteArray displayName(const QString& name) {
    const QString line = oneLine(name);
    if (!isAscii(line))
        return encodedWords(line);
    QString quoted = line;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + '"';
}

QByteArray addressHeader(const MailAddress& address) {
    const QByteArray bracketed = '<' + address.address.toUtf8() + '>';
    return address.name.isEmpty() ? bracketed : displayName(address.name) + ' ' + bracketed;
}

QByteArray addressListHeader(const QList<MailAddress>& addresses) {
    QByteArrayList entries;
    for (const MailAddress& a : addresses)
        entries << addressHeader(a);
    return entries.join(", ");
}

// RFC 5322 form, in English whatever the machine's locale.
QByteArray dateHeader(const QDateTime& now) {
    const int offsetMinutes = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offsetMinutes) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offsetMinutes) % 60, 2, 10, QLatin1Char('0'));
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           zone.toLatin1();
}

QString crlfText(const QString& text) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return normalized;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

void append(Slist& list, const QByteArray& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (!grown)
        throw Error(ErrorCode::General, QStringLiteral("Out of memory"));
    (void)list.release();
    list.reset(grown);
}

struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

} // namespace

struct SmtpClient::Session {
    CURL* handle = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    bool startTlsOffered = false; // by the server's greeting on the connection made last
    bool clear = false;           // the server offers no STARTTLS: its mails go without TLS
    Session() : handle(curl_easy_init()) {
        if (!handle)
            throw Error(ErrorCode::General, QStringLiteral("Cannot start the SMTP client"));
    }
    ~Session() { curl_easy_cleanup(handle); }

    // Sees the server's replies (never what the client sends, which holds the password) for the greeting's
    // STARTTLS.
    static int seeServerLine(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        if (type == CURLINFO_HEADER_IN) {
            const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed().toUpper();
            if (line.startsWith("250") && line.mid(4).startsWith("STARTTLS"))
                static_cast<Session*>(self)->startTlsOffered = true;
        }
        return 0;
    }
};

SmtpClient::SmtpClient(MailSettings settings, const Clock& clock)
    : settings_(std::move(settings)), clock_(clock) {
    initCurlOnce();
}

SmtpClient::~SmtpClient() = default;

QString SmtpClient::send(const OutgoingMail& mail) {
    const QList<MailAddress> recipients = parseAddressList(mail.recipients);
    if (recipients.isEmpty())
        throw Error(ErrorCode::General, QStringLiteral("No recipient"));
    const MailAddress from{settings_.SMTPname, settings_.SMTPmail};

    if (!session_)
        session_ = std::make_unique<Session>();
    CURL* curl = session_->handle;
    session_->error[0] = '\0';

    Slist rcpt;
    for (const MailAddress& r : recipients)
        append(rcpt, '<' + r.address.toUtf8() + '>');
    const auto plain = [this](const QString& text) {
        return settings_.SMTPbezDiakritiky ? StripDiacritics(text) : text;
    };
    Slist headers;
    append(headers, "Date: " + dateHeader(clock_.now()));
    append(headers, "From: " + addressHeader(from));
    append(headers, "To: " + addressListHeader(recipients));
    append(headers, "Subject: " + headerText(plain(mail.subject)));

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const MailBytes body = mailBytes(crlfText(plain(mail.body)));
    curl_mime_data(text, body.bytes.constData(), static_cast<size_t>(body.bytes.size()));
    const QByteArray type = "text/plain; charset=" + body.charset;
    curl_mime_type(text, type.constData());
    curl_mime_encoder(text, "quoted-printable");
    if (!mail.attachmentPath.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(file, QFile::encodeName(mail.attachmentPath).constData()) != CURLE_OK)
            throw Error(ErrorCode::Io, QStringLiteral("Cannot attach %1").arg(mail.attachmentPath));
        curl_mime_encoder(file, "base64");
    }

    const QByteArray url =
        QStringLiteral("smtp://%1:%2").arg(settings_.SMTPhost).arg(settings_.SMTPport).toUtf8();
    const QByteArray sender = '<' + from.address.toUtf8() + '>';
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, session_->error);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    // STARTTLS whenever the server offers it, its certificate verified: CURLUSESSL_ALL never goes on without
    // TLS, so no password is sent over a connection whose STARTTLS failed. Only a server that offers no
    // STARTTLS at all is spoken to in clear, as it always was.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(session_->clear ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    const QByteArray caFile = qgetenv("VTX_SMTP_CA_FILE");
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Session::seeServerLine);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, session_.get());
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    if (settings_.authenticates()) {
        const QByteArray user = settings_.SMTPuserID.toUtf8();
        const QByteArray password = settings_.SMTPpassword.toUtf8();
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    session_->startTlsOffered = false;
    CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_USE_SSL_FAILED && !session_->startTlsOffered) {
        session_->clear = true; // refused before MAIL FROM: nothing of the mail went out yet
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
        result = curl_easy_perform(curl);
    }
    // The handle keeps the connection for the next mail, not the lists and parts of this one.
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    if (result != CURLE_OK) {
        const QString reason = session_->error[0] ? QString::fromUtf8(session_->error)
                                                  : QString::fromUtf8(curl_easy_strerror(result));
        throw Error(ErrorCode::General, reason);
    }
    return formatAddressList(recipients);
}

} // namespace vtx::appserver
