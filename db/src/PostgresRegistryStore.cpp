#include "ProcessIdentity.h"
#include "RegistryStore.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Error.h"

#include <QSqlQuery>

namespace vtx::db {

namespace {

// Rows live on the registry's own autocommit connection: they are visible at once, whatever transaction
// the program holds open on its main connection, and they are keyed by that connection's backend, so
// they die with it. The rows are reached only through the functions that the central database's set-up
// created.
class PostgresRegistryStore : public RegistryStore {
public:
    explicit PostgresRegistryStore(std::unique_ptr<Database> connection) : db_(std::move(connection)) {
        QSqlQuery q = db_->exec(QStringLiteral(
            "SELECT to_regprocedure('vtx_register_client(text, boolean, text, bigint)') IS NULL"));
        if (q.next() && q.value(0).toBool())
            throw Error(
                ErrorCode::NotFound,
                QStringLiteral("%1 has no client registry; create it with \"vtxdb init --if-missing\"")
                    .arg(db_->description()));
    }

    void put(const QString& name, bool flag) override {
        const ProcessIdentity self = ProcessIdentity::current();
        db_->exec(QStringLiteral("SELECT vtx_register_client(?, ?, ?, ?)"),
                  {name, flag, self.host, self.pid});
    }

    void remove() override { db_->exec(QStringLiteral("SELECT vtx_unregister_client()")); }

    QList<ClientEntry> list() const override {
        QSqlQuery q = db_->exec(QStringLiteral(
            "SELECT client_name, client_flag, client_host, client_process, client_backend, "
            "(extract(epoch FROM client_since) * 1000)::bigint FROM vtx_registered_clients()"));
        QList<ClientEntry> result;
        while (q.next())
            result.append({q.value(0).toString(), q.value(1).toBool(), q.value(2).toString(),
                           q.value(3).toLongLong(), q.value(4).toLongLong(),
                           QDateTime::fromMSecsSinceEpoch(q.value(5).toLongLong(), Qt::UTC)});
        return result;
    }

private:
    std::unique_ptr<Database> db_;
};

} // namespace

std::unique_ptr<RegistryStore> openPostgresRegistryStore(const Database& db) {
    return std::make_unique<PostgresRegistryStore>(db.openSeparateConnection());
}

} // namespace vtx::db
