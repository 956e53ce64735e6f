#pragma once

#include <QList>
#include <QString>

namespace vtx::appserver {

struct MailAddress {
    QString name; // display name; may be empty
    QString address;
};

// An address list as the queue keeps it: entries separated by commas (the writers put ", ") outside quotes
// and angle brackets; an entry is "address", "Name <address>" or "\"Name\" <address>". Empty entries are
// skipped. Raises when an address is empty or holds blanks, control characters or brackets, which could
// otherwise smuggle commands into the SMTP dialogue.
QList<MailAddress> parseAddressList(const QString& list);
// The list written back, entries separated by ", ".
QString formatAddressList(const QList<MailAddress>& addresses);

} // namespace vtx::appserver
