#include "ProcessIdentity.h"
#include "RegistryStore.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Error.h"

#include <QSqlQuery>

namespace vtx::db {

namespace {

const QString tableName = QStringLiteral("vtx_client_registry");

// A row is live while its backend runs. The backend's start time tells it from a later backend that got the
// same pid; PostgreSQL shows that time of other roles' sessions only to privileged roles, so there the pid
// alone decides (and rows of ended backends are dropped at every listing, which keeps that window short).
const QString liveRow = QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = r.backend_pid "
                                       "AND (a.backend_start IS NULL OR a.backend_start = r.backend_start))");

// Rows live on the registry's own autocommit connection: they are visible at once, whatever transaction
// the program holds open on its main connection, and they are keyed by that connection's backend, so
// they die with it.
class PostgresRegistryStore : public RegistryStore {
public:
    explicit PostgresRegistryStore(std::unique_ptr<Database> connection)
        : db_(std::move(connection)), table_(SqlDialect::quote(tableName)) {
        createTableIfMissing();
    }

    void put(const QString& name, bool flag) override {
        const ProcessIdentity self = ProcessIdentity::current();
        db_->exec(
            QStringLiteral("INSERT INTO %1 (backend_pid, backend_start, name, flag, host, process_id, "
                           "registered_at) VALUES (pg_backend_pid(), (SELECT backend_start FROM "
                           "pg_stat_activity WHERE pid = pg_backend_pid()), ?, ?, ?, ?, now()) "
                           "ON CONFLICT (backend_pid) DO UPDATE SET backend_start = excluded.backend_start, "
                           "name = excluded.name, flag = excluded.flag, host = excluded.host, "
                           "process_id = excluded.process_id, registered_at = excluded.registered_at")
                .arg(table_),
            {name, flag, self.host, self.pid});
    }

    void remove() override {
        db_->exec(QStringLiteral("DELETE FROM %1 WHERE backend_pid = pg_backend_pid()").arg(table_));
    }

    QList<ClientEntry> list() const override {
        db_->exec(QStringLiteral("DELETE FROM %1 r WHERE NOT (%2)").arg(table_, liveRow));
        QSqlQuery q = db_->exec(QStringLiteral("SELECT name, flag, host, process_id, backend_pid, "
                                               "(extract(epoch FROM registered_at) * 1000)::bigint "
                                               "FROM %1 r WHERE %2 ORDER BY registered_at, backend_pid")
                                    .arg(table_, liveRow));
        QList<ClientEntry> result;
        while (q.next())
            result.append({q.value(0).toString(), q.value(1).toBool(), q.value(2).toString(),
                           q.value(3).toLongLong(), q.value(4).toLongLong(),
                           QDateTime::fromMSecsSinceEpoch(q.value(5).toLongLong(), Qt::UTC)});
        return result;
    }

private:
    void createTableIfMissing() {
        try {
            db_->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (backend_pid integer PRIMARY KEY, "
                                     "backend_start timestamptz NOT NULL, name text NOT NULL, "
                                     "flag boolean NOT NULL, host text NOT NULL, process_id bigint NOT NULL, "
                                     "registered_at timestamptz NOT NULL)")
                          .arg(table_));
        } catch (const Error&) {
            // two programs creating it at once: one of them fails on the catalogue's unique index
            if (!db_->tableExists(tableName))
                throw;
        }
    }

    std::unique_ptr<Database> db_;
    const QString table_;
};

} // namespace

std::unique_ptr<RegistryStore> openPostgresRegistryStore(const Database& db) {
    return std::make_unique<PostgresRegistryStore>(db.openSeparateConnection());
}

} // namespace vtx::db
