#pragma once

#include <QString>

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

// The company's SMTP settings, the one row of Eparam.
struct MailSettings {
    QString SMTPhost;
    int SMTPport = 25;
    QString SMTPmail; // sender and From address
    QString SMTPname; // sender and From display name
    QString SMTPuserID;
    QString SMTPpassword;
    bool SMTPbezDiakritiky = false;
    bool SMTPaddAtach = false; // the daily and plan mails carry their PDF reports

    // AUTH LOGIN only when a user name or a password is set.
    bool authenticates() const { return !SMTPuserID.isEmpty() || !SMTPpassword.isEmpty(); }
};

// The current row of Eparam (opened when closed; the first row); the defaults without one.
MailSettings readMailSettings(db::Dataset& Eparam);

// Replaces the Czech accented letters by plain ones (Š -> S, ů -> u, ...); every other character stays.
QString StripDiacritics(const QString& text);

} // namespace vtx::appserver
