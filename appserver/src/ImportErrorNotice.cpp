/*
 * Sends an internal message about a failed import to the configured user and to the user behind a
 * terminal's code. The code is looked up in the Uis table, by a column that depends on the
 * installation, and the collected recipients go to writeInternalMessage. When neither a configured
 * user nor a code is given, nothing is written.
 */
#include "vtx/appserver/ImportErrorNotice.h"

#include "vtx/appserver/InternalMessage.h"
#include "vtx/db/Database.h"

#include <QStringList>

namespace vtx::appserver {

// The code is trimmed first, so "150953 " matches as well.
bool terminalCodesAreUsers(const QString& installationCode) {
    static const QStringList codes = {QStringLiteral("150953"), QStringLiteral("200001"),
                                      QStringLiteral("150998"), QStringLiteral("200008"),
                                      QStringLiteral("150841"), QStringLiteral("200012")};
    return codes.contains(installationCode.trimmed());
}

namespace {

// Text that is not a whole number ends here without a query: " 42 " is looked up as 42, while
// "42a" gives no user. An unknown number gives none either.
std::optional<int> userOfCode(const db::Database& central, const QString& installationCode,
                              const QString& userCode) {
    bool whole = false;
    const qint64 code = userCode.trimmed().toLongLong(&whole);
    if (!whole)
        return std::nullopt;
    const QString column =
        terminalCodesAreUsers(installationCode) ? QStringLiteral("KODUIS") : QStringLiteral("OsCis");
    QSqlQuery q =
        central.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(db::SqlDialect::quote(QStringLiteral("KODUIS")),
                              db::SqlDialect::quote(QStringLiteral("Uis")), db::SqlDialect::quote(column)),
                     {code});
    return q.next() ? std::optional(q.value(0).toInt()) : std::nullopt;
}

} // namespace

void NotifyImportError(const db::Database& central, db::Dataset& Message, db::Dataset& MsgTarget,
                       const ImportErrorAudience& audience, const QString& text, const QString& userCode,
                       const QDateTime& now) {
    if (!audience.MessageUIS1 && userCode.isEmpty())
        return;
    InternalMessage message{kImportErrorSubject, text, {}};
    if (audience.MessageUIS1)
        message.recipients.append(*audience.MessageUIS1);
    // The configured user may be the one at the terminal; if both are user 5, the list holds 5
    // once and one message row is written for them.
    if (!userCode.isEmpty())
        if (const std::optional<int> user = userOfCode(central, audience.installationCode, userCode);
            user && !message.recipients.contains(*user))
            message.recipients.append(*user);
    writeInternalMessage(Message, MsgTarget, message, now);
}

} // namespace vtx::appserver
