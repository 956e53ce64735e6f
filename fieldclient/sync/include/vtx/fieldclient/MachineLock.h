#pragma once

#include <QString>
#include <QVariant>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// How long a push waits for another terminal's push of the same machine before it gives up as Busy.
inline constexpr int kMachineLockWaitMs = 10000;

// Takes the machine's row of the central Stroje for the current central transaction alone: a row lock on
// PostgreSQL; on SQLite the immediate transaction already holds the file. Every push that reads and then
// writes a machine's numbering, plan lines, counters or flags takes it first, so that two terminals pushing
// for one machine follow one another. Raises Busy when the wait runs out.
void lockMachine(db::Database& central, const QString& evidCislo);

// The same for one central fault report (Hlaseni by PorHlas), taken after the machine.
void lockReport(db::Database& central, const QVariant& porHlas);

} // namespace vtx::fieldclient
