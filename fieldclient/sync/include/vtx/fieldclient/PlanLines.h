#pragma once

#include <QString>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// The central plan line (machine, kind, number) is there and not skipped.
bool jeRadekPlanu(db::Database& central, const QString& stroj, const QString& druhUdrzby, qint64 pc);

// Deletes the central plan line (machine, kind, number; not skipped) with its planned workers (those under
// its planned professions), its planned professions and its planned material. Writes in the caller's
// transaction.
void smazatRadekPlanu(db::Database& central, const QString& stroj, const QString& druhUdrzby, qint64 pc);

// Marks the machine's central plan lines that are next to be recorded (`JeKzapisu`), so that the next run
// copies them into the terminals' plans: in date order among the lines not skipped, the first graded line
// outside any series, the first line of each of the machine's grade series, and the first line of each
// ungraded kind assigned to the machine. Marks are only set, never cleared. Writes in the caller's
// transaction, the one that pushes the record, so that no committed push lacks its next line.
void UpravStupnovitouUdrzbu(db::Database& central, const QString& stroj);

} // namespace vtx::fieldclient
