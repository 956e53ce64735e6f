#pragma once

#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/Prihlaseni.h"

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// The installation code and the worker-rights switch from the Param row of `paramTable` ("Param" centrally,
// "m_Param" in the working copy). False, and `instalace` unchanged, when the row has no code.
bool NacistInstalaci(db::Database& db, const QString& paramTable, TInstalace& instalace);

// The logged-in user's parameters from his m_UisParam row; a user without a row keeps the defaults.
void NacistParametryUzivatele(db::Database& local, TPrihlaseni& prihlaseni);

} // namespace vtx::fieldclient
