#pragma once

#include "vtx/db/CopyByName.h"

namespace vtx::fieldclient {

// The users of the working copy, taken from the central database at start, on request from the login and by
// the synchronisation. Each copy replaces its local table in one local transaction (a savepoint inside the
// caller's when one is open) and raises on failure, leaving the former rows in place. afterRow is told of
// every central row read.

// m_Uis := the central users marked JeKivo, every field copied by name, HESLO as protectedPassword gives it
// from the central value and the user's former local HESLO (the key is the user's "KivoVTX" secret key)
// and Domena := the profession (KodProfs) of the user's worker (Pracovnici by OsobniCislo = OsCis) when the
// worker has one.
void KopirovatUzivatele(db::Database& central, db::Database& local, const db::RowTicker& afterRow = {});

// localTable := for each local user (m_Uis) the first central row of the twin table whose userField holds the
// user's KODUIS, every field copied by name; a user without one gets none.
db::CopyReport KopirovatPrvniRadekUzivatelu(db::Database& central, db::Database& local,
                                            const QString& localTable, const QString& userField,
                                            const db::RowTicker& afterRow = {});

// m_UisParam := the first central UisParam row of each local user that has one.
void KopirovatParametryUzivatelu(db::Database& central, db::Database& local,
                                 const db::RowTicker& afterRow = {});

// Both copies, each on its own; a failure of either is swallowed. True when neither failed.
bool ObnovitUzivatele(db::Database& central, db::Database& local);

} // namespace vtx::fieldclient
