#pragma once

#include <QString>
#include <optional>

namespace vtx {
class Clock;
}
namespace vtx::db {
class Database;
class Dataset;
} // namespace vtx::db

namespace vtx::appserver {

class EventLog;

// What a run of the mail queue (table Mail on the central database) works with.
struct MailQueue {
    db::Database& central;
    db::Dataset& Eparam;    // the SMTP settings
    db::Dataset& Message;   // internal messages about failed mails
    db::Dataset& MsgTarget; // their receivers
    EventLog& journal;
    const Clock& clock;
    QString attachFolder;           // attachments are written here before they are sent
    std::optional<int> MessageUIS1; // the user told about a mail's first failure; none: nobody
};

// Sends every unsent row (Send false or empty) in ID order over one SMTP connection. A sent row gets Send
// and DateTime; a row that fails stays queued with the time of its first failure, and that first failure is
// journalled and told to MessageUIS1 once. Rows are read one at a time, so a long queue costs no memory.
// At the end every sent row is deleted, also when the run ends early.
void SendMailQueue(const MailQueue& queue);

// "Attach" in the server's data folder; for a language other than Czech its subfolder of that number.
QString attachFolder();

// The attachment's name as a plain file name inside the attachment folder: folder parts dropped,
// characters no file name may hold replaced by "_"; "Attachment" when nothing usable is left.
QString safeAttachmentName(const QString& name);

} // namespace vtx::appserver
