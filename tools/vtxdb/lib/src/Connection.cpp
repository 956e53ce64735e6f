/*
 * Turns connection text into database settings and opens the database they describe.
 * parseConnection splits the text and rejects an empty alias or a bad port; openTarget takes the
 * finished settings with credentials and data folder, and adds advice when a server cannot be
 * reached. Both report trouble as Error.
 */
#include "vtx/vtxdbcore/Connection.h"

#include "vtx/platform/Error.h"

namespace vtx::vtxdb {

db::ConnectionSettings parseConnection(const QString& text) {
    db::ConnectionSettings settings;
    settings.serverName = QStringLiteral("local server");
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    QString alias = text.trimmed();
    if (slash >= 0) {
        settings.serverName = text.left(slash).trimmed();
        alias = text.mid(slash + 1).trimmed();
        // A port is looked for only after a slash: "db1/plant:5433" gives server db1, alias plant
        // and port 5433, while a lone "plant:5433" keeps the colon in its alias. Without a colon
        // the port keeps its default.
        const qsizetype colon = alias.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            bool ok = false;
            settings.port = alias.mid(colon + 1).toInt(&ok);
            if (!ok || settings.port < 1 || settings.port > 65535)
                throw Error(ErrorCode::General,
                            QStringLiteral("\"%1\": the port must be a number from 1 to 65535").arg(text));
            alias = alias.left(colon).trimmed();
        }
    }
    if (alias.isEmpty())
        throw Error(ErrorCode::General,
                    QStringLiteral("\"%1\" names no database: use ALIAS or SERVER/ALIAS[:PORT]").arg(text));
    settings.alias = alias;
    return settings;
}

std::unique_ptr<db::Database> openTarget(const Target& target) {
    try {
        return db::Database::open(target.settings, target.credentials, target.dataFolder);
    } catch (const Error& e) {
        // The advice below fits only a failed server connection, so other errors and those of an
        // embedded database pass on unchanged.
        if (target.settings.isEmbedded() || e.code() != ErrorCode::ConnectionFailed)
            throw;
        throw Error(
            ErrorCode::ConnectionFailed,
            QStringLiteral("cannot reach the PostgreSQL database \"%1\" on %2 port %3. vtxdb does not create "
                           "PostgreSQL databases: create it first (e.g. createdb %1) and check the user and "
                           "password.")
                .arg(target.settings.alias, target.settings.serverName)
                .arg(target.settings.port),
            std::current_exception());
    }
}

} // namespace vtx::vtxdb
