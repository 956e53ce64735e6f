#pragma once

#include "vtx/db/RowReader.h"

namespace vtx::db {

// The rows of one statement in libpq's single-row mode: they come as the server sends them, the whole result
// never in memory, each value in the type of its column. Any other statement on the connection first makes
// the stream take in the rows it has not given yet, so that the two cannot meet on the wire.
std::unique_ptr<RowReader> postgresStream(const Database& db, const QString& sql);

// The integers of the first column of a query's rows, read as one result of the engine: a key pass over a
// large table, where the driver would make a value of each.
QList<qint64> postgresKeys(const Database& db, const QString& sql, const QVariantList& params);

} // namespace vtx::db
