/*
 * Sets up one database for the length of a run: the constructor creates or opens it, callers work
 * through `db`, and the destructor closes it. On PostgreSQL a separate connection to the
 * `postgres` database issues CREATE and DROP, since a server neither creates nor drops a database
 * from a session inside it. A SQLite file stays in its folder, whose owner clears it away.
 */
#include "ScratchCentral.h"

#include "vtx/db/SqlDialect.h"

#include <QCoreApplication>
#include <QDir>

namespace vtx::bench {

ScratchCentral::ScratchCentral(bool onPostgres, const QString& folder, const QString& name)
    : postgres(onPostgres), host_(qEnvironmentVariable("VTX_TEST_PGHOST", QStringLiteral("127.0.0.1"))),
      port_(qEnvironmentVariableIntValue("VTX_TEST_PGPORT")), credentials_{
                                                                  qEnvironmentVariable("VTX_TEST_PGUSER"),
                                                                  {}} {
    if (postgres) {
        pgName_ = QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
        admin()->exec(QStringLiteral("CREATE DATABASE ") + db::SqlDialect::quote(pgName_)).finish();
        db = db::Database::openPostgres(host_, port_, pgName_, credentials_);
        db->ensurePrepared();
    } else {
        sqliteFile_ = QDir(folder).filePath(name + QStringLiteral(".db"));
        db = db::Database::openSqliteFile(sqliteFile_);
    }
}

ScratchCentral::~ScratchCentral() {
    // The own connection closes before the drop; FORCE then ends sessions still open on the
    // database, such as a raw side's.
    db.reset();
    if (postgres)
        admin()
            ->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(db::SqlDialect::quote(pgName_)))
            .finish();
}

QByteArray ScratchCentral::pgConninfo() const {
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(host_)
        .arg(port_)
        .arg(pgName_, credentials_.user)
        .toUtf8();
}

std::unique_ptr<db::Database> ScratchCentral::admin() const {
    return db::Database::openPostgres(host_, port_, QStringLiteral("postgres"), credentials_);
}

} // namespace vtx::bench
