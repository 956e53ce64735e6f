/*
 * Sends the unsent rows of the Mail table one by one and records the outcome in the same rows.
 * SendMailQueue collects the ids first; sendOne then reads each row anew, stores its attachment in
 * a folder, hands the mail to the one SmtpClient of the run and marks the row sent. A failed send
 * leaves the row unsent for the next run and is reported only while its DateTime is still empty.
 * Rows marked sent are deleted at the end, also when an exception ends the run.
 */
#include "vtx/appserver/MailQueue.h"

#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/InternalMessage.h"
#include "vtx/appserver/MailSettings.h"
#include "vtx/appserver/SmtpClient.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/translations/MessageTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace vtx::appserver {

namespace {

const QString kFailureSubject = QStringLiteral("Chyba zaslání mailu z VtxAppServ !!!");

// One queue row as the sender needs it.
struct QueuedMail {
    qint64 id = 0;
    QString recipients;
    QString subject;
    QString body;
    QString attachment;
    QByteArray file;
    bool failedBefore = false; // DateTime is set
};

// Field values pass through the dialect in both directions, with the field definition from the
// catalogue, so the SQL here assumes nothing about how the database stores booleans and
// date-times.
class QueueTable {
public:
    explicit QueueTable(db::Database& central)
        : db_(central), table_(db::Catalogue::central().require(QStringLiteral("Mail"))) {}

    QList<qint64> unsentIds() const {
        // A null Send counts as unsent just like a stored false. The marker %3 occurs twice but
        // takes one argument.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NULL OR %3 = ? ORDER BY %1")
                                   .arg(name("ID"), name("Mail"), name("Send")),
                               {sendValue(false)});
        QList<qint64> ids;
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }

    // Nothing when the row went meanwhile (deleted on the mail settings form).
    std::optional<QueuedMail> read(qint64 id) const {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 = ?")
                                   .arg(name("Recipients"), name("Subject"), name("Body"), name("Attachment"),
                                        name("File"), name("DateTime"), name("Mail"), name("ID")),
                               {id});
        if (!q.next())
            return std::nullopt;
        // The column is the position in the SELECT above and the field name picks the definition
        // for the conversion, so both must change together when a column is added.
        const auto value = [&](int column, const char* field) {
            return db_.dialect().fromStorage(fieldDef(field), q.value(column));
        };
        QueuedMail mail;
        mail.id = id;
        mail.recipients = value(0, "Recipients").toString();
        mail.subject = value(1, "Subject").toString();
        mail.body = value(2, "Body").toString();
        mail.attachment = value(3, "Attachment").toString();
        mail.file = value(4, "File").toByteArray();
        mail.failedBefore = !value(5, "DateTime").isNull();
        return mail;
    }

    // DateTime has two meanings: the time of sending once Send is true, and the time of the first
    // failure before that. This overwrites a failure time.
    void markSent(qint64 id, const QDateTime& now) const {
        db_.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                     .arg(name("Mail"), name("Send"), name("DateTime"), name("ID")),
                 {sendValue(true), dateTime(now), id});
    }

    // Send is left alone, so unsentIds returns the mail again in the next run. The DateTime set
    // here is what read turns into failedBefore.
    void markFirstFailure(qint64 id, const QDateTime& now) const {
        db_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                     .arg(name("Mail"), name("DateTime"), name("ID")),
                 {dateTime(now), id});
    }

    // Deletes by the flag and not by the ids of the run, so rows that were marked earlier but not
    // yet deleted go too.
    void deleteSent() const {
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(name("Mail"), name("Send")),
                 {sendValue(true)});
    }

private:
    static QString name(const char* identifier) { return db::SqlDialect::quote(QLatin1String(identifier)); }
    const db::FieldDef& fieldDef(const char* field) const {
        for (const db::FieldDef& f : table_.fields)
            if (f.name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return f;
        throw Error(ErrorCode::Catalogue, QStringLiteral("Mail has no field %1").arg(QLatin1String(field)));
    }
    QVariant sendValue(bool sent) const { return db_.dialect().toStorage(fieldDef("Send"), sent); }
    QVariant dateTime(const QDateTime& now) const {
        return db_.dialect().toStorage(fieldDef("DateTime"), now);
    }

    db::Database& db_;
    const db::TableDef& table_;
};

QString writeAttachment(const QString& folder, const QueuedMail& mail) {
    const QString path = QDir(folder).filePath(safeAttachmentName(mail.attachment));
    QSaveFile file(path);
    // QSaveFile puts the file under its final name only in commit, so a failed or short write
    // leaves no partial attachment there.
    if (!file.open(QIODevice::WriteOnly) || file.write(mail.file) != mail.file.size() || !file.commit())
        throw Error(ErrorCode::Io, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return path;
}

void reportFirstFailure(const MailQueue& queue, const QueuedMail& mail, const QString& reason) {
    queue.journal.writeGroup({kFailureSubject + QStringLiteral(" ID %1: ").arg(mail.id) + reason});
    // The journal entry above is written in every case; the internal message needs a user in
    // MessageUIS1.
    if (queue.MessageUIS1)
        writeInternalMessage(queue.Message, queue.MsgTarget,
                             {kFailureSubject,
                              reason + QStringLiteral("\n\r==========\n\r") + mail.subject,
                              {*queue.MessageUIS1}},
                             queue.clock.now());
}

// False when the attachment folder cannot be made, which ends the run.
bool sendOne(const MailQueue& queue, const QueueTable& table, SmtpClient& client, qint64 id) {
    // Events handled here may delete a row or start another run that sends and deletes it. The
    // mail is therefore read after them and not together with the ids.
    QCoreApplication::processEvents();
    const std::optional<QueuedMail> mail = table.read(id);
    if (!mail)
        return true;
    OutgoingMail outgoing{mail->recipients, mail->subject, mail->body, {}};
    if (!mail->attachment.isEmpty()) {
        if (!makePrivateFolder(queue.attachFolder)) {
            core::showError(QStringLiteral("VtxAppServ"),
                            QStringLiteral("Cannot create directory : Attach!"));
            return false;
        }
        // An exception from here is outside the try below and ends the run, whereas a failed send
        // only moves on to the next mail.
        outgoing.attachmentPath = writeAttachment(queue.attachFolder, *mail);
    }
    try {
        client.send(outgoing);
    } catch (const std::exception& e) {
        // The report comes before the mark: if reporting throws, DateTime stays empty and a later
        // failure is still treated as the first.
        if (!mail->failedBefore) {
            reportFirstFailure(queue, *mail, errorText(e));
            table.markFirstFailure(id, queue.clock.now());
        }
        return true;
    }
    // Marked before other events may run: a run started meanwhile must not send the mail again.
    table.markSent(id, queue.clock.now());
    QCoreApplication::processEvents();
    return true;
}

} // namespace

void SendMailQueue(const MailQueue& queue) {
    const QueueTable table(queue.central);
    const QList<qint64> ids = table.unsentIds();
    // With nothing to send, the settings are not read and no client is made.
    if (ids.isEmpty())
        return;
    core::WaitCursor wait;
    SmtpClient client(readMailSettings(queue.Eparam), queue.clock);
    try {
        for (const qint64 id : ids)
            if (!sendOne(queue, table, client, id))
                break;
    } catch (...) {
        // Mails sent before the exception are removed before it goes on to the caller.
        table.deleteSent();
        throw;
    }
    table.deleteSent();
}

QString attachFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/Qorv/VtxAppServ/Attach");
    const int language = translations::LanguageDispatcher::instance().activeLanguage();
    // Czech uses the Attach folder itself; another language gets a subfolder named after its
    // number.
    if (translations::languageOf(language) != translations::Czech)
        folder += QLatin1Char('/') + QString::number(language);
    return folder;
}

// Keeps what follows the last slash of either kind and replaces characters that file names may not
// hold: `C:\tmp\a:b?.pdf` becomes `a_b_.pdf`. Without a slash both searches give -1, so mid(0)
// keeps the whole name.
QString safeAttachmentName(const QString& name) {
    QString plain =
        name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    static const QString forbidden = QStringLiteral(":*?\"<>|");
    for (QChar& c : plain)
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            c = QLatin1Char('_');
    plain = plain.trimmed();
    // A name ending in a slash leaves nothing, and the two dot names would mean a folder, so these
    // get a fixed name.
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QStringLiteral("Attachment");
    return plain;
}

} // namespace vtx::appserver
