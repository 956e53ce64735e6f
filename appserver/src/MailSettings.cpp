/*
 * Reads the SMTP settings from the current row of a dataset and, separately, replaces Czech
 * accented letters by plain ones. If the dataset has no row, the caller gets the defaults of
 * MailSettings.
 */
#include "vtx/appserver/MailSettings.h"

#include "vtx/db/Dataset.h"

#include <QHash>

namespace vtx::appserver {

MailSettings readMailSettings(db::Dataset& Eparam) {
    // Settings changed elsewhere count from the next run on; an edit in progress stays as it is.
    if (!Eparam.isActive())
        Eparam.open();
    else if (Eparam.state() == db::DatasetState::Browse)
        Eparam.refresh();
    MailSettings settings;
    if (Eparam.isEmpty())
        return settings;
    const auto text = [&Eparam](const char* field) { return Eparam.value(QLatin1String(field)).toString(); };
    settings.SMTPhost = text("SMTPhost").trimmed();
    // A null port keeps the default; toInt would turn it into 0.
    if (!Eparam.isNull(QStringLiteral("SMTPport")))
        settings.SMTPport = Eparam.value(QStringLiteral("SMTPport")).toInt();
    settings.SMTPmail = text("SMTPmail").trimmed();
    // Unlike host and mail, these three texts are not trimmed, since spaces can belong to them.
    settings.SMTPname = text("SMTPname");
    settings.SMTPuserID = text("SMTPuserID");
    settings.SMTPpassword = text("SMTPpassword");
    settings.SMTPbezDiakritiky = Eparam.value(QStringLiteral("SMTPbezDiakritiky")).toBool();
    settings.SMTPaddAtach = Eparam.value(QStringLiteral("SMTPaddAtach")).toBool();
    return settings;
}

QString StripDiacritics(const QString& text) {
    static const QHash<QChar, QChar> plain = [] {
        // The two strings are paired by position, so a new letter must go into both at the same
        // index. "Žluť" becomes "Zlut"; characters without an entry stay as they are.
        const QString accented = QStringLiteral("ŠšŤťŽžÁáČčÉéĚěÍíĎďŇňÓóŘřŮůÚúÝý");
        const QString replaced = QStringLiteral("SsTtZzAaCcEeEeIiDdNnOoRrUuUuYy");
        QHash<QChar, QChar> table;
        for (qsizetype i = 0; i < accented.size(); ++i)
            table.insert(accented[i], replaced[i]);
        return table;
    }();
    QString result = text;
    for (QChar& c : result)
        c = plain.value(c, c);
    return result;
}

} // namespace vtx::appserver
