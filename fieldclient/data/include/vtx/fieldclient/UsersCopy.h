#pragma once

#include "vtx/db/Database.h"

namespace vtx::fieldclient {

// The users of the working copy, taken from the central database at start and on request from the login.
// Each copy replaces its local table in one local transaction and raises on failure, leaving the former
// rows in place.

// m_Uis := the central users marked JeKivo, every field copied by name, HESLO as protectedPassword gives it
// from the central value and the user's former local HESLO (the key is the user's "KivoVTX" secret key)
// and Domena := the profession (KodProfs) of the user's worker (Pracovnici by OsobniCislo = OsCis) when the
// worker has one.
void KopirovatUzivatele(db::Database& central, db::Database& local);

// m_UisParam := the central UisParam row of each local user that has one, every field copied by name.
void KopirovatParametryUzivatelu(db::Database& central, db::Database& local);

// Both copies, each on its own; a failure of either is swallowed. True when neither failed.
bool ObnovitUzivatele(db::Database& central, db::Database& local);

} // namespace vtx::fieldclient
