/*
 * Turns a comma-separated recipient text into name and address pairs, and such pairs back into
 * text. parseAddressList splits the text at commas outside quotes and angle brackets, trims the
 * pieces, drops blank ones and has the others parsed. One entry that fails the checks throws an
 * Error, so a caller gets the whole list or nothing.
 */
#include "vtx/appserver/MailAddresses.h"

#include "vtx/platform/Error.h"

#include <QStringList>
#include <algorithm>

namespace vtx::appserver {

namespace {

// Quotes count only outside brackets and brackets only outside quotes. The text `"X, Y" <a>, b`
// gives two entries, since its first comma is met while quoted is true.
QStringList splitEntries(const QString& list) {
    QStringList entries;
    QString current;
    bool quoted = false;
    bool bracketed = false;
    for (const QChar c : list) {
        if (c == QLatin1Char('"') && !bracketed)
            quoted = !quoted;
        else if (c == QLatin1Char('<') && !quoted)
            bracketed = true;
        else if (c == QLatin1Char('>') && !quoted)
            bracketed = false;
        if (c == QLatin1Char(',') && !quoted && !bracketed) {
            entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // No comma closes the last entry. Empty text or a trailing comma adds an empty one here, which
    // parseAddressList drops.
    entries << current;
    return entries;
}

bool isPlainAddress(const QString& address) {
    if (address.isEmpty())
        return false;
    for (const QChar c : address)
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(','))
            return false;
    return true;
}

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

MailAddress parseEntry(const QString& entry) {
    // Checks the whole entry, because isPlainAddress looks at the address alone and would let a
    // line break in the name through.
    if (hasControlCharacter(entry))
        throw Error(ErrorCode::General, QStringLiteral("Invalid mail address: %1").arg(entry.simplified()));
    MailAddress result;
    const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && entry.endsWith(QLatin1Char('>'))) {
        // For `X <a>` open is 2 and the size 5, so mid(3, 1) takes a.
        result.address = entry.mid(open + 1, entry.size() - open - 2).trimmed();
        result.name = entry.left(open).trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (result.name.size() >= 2 && result.name.startsWith(QLatin1Char('"')) &&
            result.name.endsWith(QLatin1Char('"')))
            result.name = result.name.mid(1, result.name.size() - 2);
    } else {
        result.address = entry;
    }
    if (!isPlainAddress(result.address))
        throw Error(ErrorCode::General, QStringLiteral("Invalid mail address: %1").arg(entry));
    return result;
}

} // namespace

QList<MailAddress> parseAddressList(const QString& list) {
    QList<MailAddress> addresses;
    for (const QString& entry : splitEntries(list))
        if (const QString trimmed = entry.trimmed(); !trimmed.isEmpty())
            addresses << parseEntry(trimmed);
    return addresses;
}

QString formatAddressList(const QList<MailAddress>& addresses) {
    QStringList entries;
    for (const MailAddress& a : addresses)
        entries << (a.name.isEmpty() ? a.address
                                     : a.name + QStringLiteral(" <") + a.address + QLatin1Char('>'));
    return entries.join(QStringLiteral(", "));
}

} // namespace vtx::appserver
