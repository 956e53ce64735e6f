/*
 * Reads the time of a database server and words a warning when it and the local time are more than
 * two minutes apart. The two functions do not call each other: serverTime fetches a moment, and
 * clockWarning only compares the two it is given.
 */
#include "vtx/fieldclient/ClockCheck.h"

#include "vtx/db/Database.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QSqlQuery>
#include <cstdlib>

namespace vtx::fieldclient {

std::optional<QString> clockWarning(const QDateTime& local, const QDateTime& server, int language) {
    // Milliseconds: whole seconds would let 120.9 s pass as two minutes.
    constexpr qint64 kTwoMinutes = 120 * 1000;
    // The sign is dropped, so a clock ahead counts like one behind. Exactly 120000 ms still
    // passes; 120001 ms warns.
    if (std::abs(local.msecsTo(server)) <= kTwoMinutes)
        return std::nullopt;
    const QString format = QStringLiteral("d.M.yyyy H:mm:ss");
    const QString first =
        language == translations::Czech
            ? QStringLiteral("Rozdílný čas oproti serveru! Nastavte si aktuální čas.")
            : QStringLiteral("Local time is different form server time! Set up the correct time.");
    return first + QStringLiteral("\r\nServer time: ") + server.toLocalTime().toString(format) +
           QStringLiteral("\r\nLocal time: ") + local.toString(format);
}

QDateTime serverTime(const db::Database& central) {
    // Seconds since the epoch, so that the server's time zone plays no part.
    const QString sql = central.engine() == db::Engine::Sqlite
                            ? QStringLiteral("SELECT (julianday('now') - 2440587.5) * 86400.0")
                            : QStringLiteral("SELECT extract(epoch FROM clock_timestamp())");
    QSqlQuery q = central.exec(sql);
    if (!q.next())
        throw Error(ErrorCode::Sql, QStringLiteral("%1 did not tell its time").arg(central.description()));
    // The fraction of a second survives: 1.5 becomes 1500 ms, and the cast drops only what is
    // below a millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(q.value(0).toDouble() * 1000.0));
}

} // namespace vtx::fieldclient
