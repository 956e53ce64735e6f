#pragma once

#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/Prihlaseni.h"

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// Which copy of the store tables: the central CisSklad and SkladRights, or the working copy's m_CisSklad and
// m_SkladRights.
enum class StoreSide { Central, Local };

// Whether the user may take the store numbered cislo: a user of type 1 any store, anyone else only a store
// for which rights (SkladRights or m_SkladRights) holds the row (cislo, the user's KodUIS). Opens rights when
// it is closed and moves its cursor.
bool mayUseStore(db::Dataset& rights, const TPrihlaseni& user, const QVariant& cislo);

// The store list of one side in store number order with its rights table; while the list is open it shows
// only the stores the user may take. The user is read at every refresh, so a new login needs a refresh.
class StoreList {
public:
    StoreList(db::Database& db, StoreSide side, const TPrihlaseni& user);

    db::Dataset& stores() { return stores_; }
    db::Dataset& rights() { return rights_; }

private:
    db::Dataset stores_;
    db::Dataset rights_;
};

} // namespace vtx::fieldclient
