#pragma once

#include <QSqlDatabase>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace vtx::db {

// The driver's native connection of a PostgreSQL database; nullptr for other drivers.
PGconn* postgresHandle(const QSqlDatabase& db);

} // namespace vtx::db
