/*
 * Offers a list of stores, central or local, narrowed by a record filter to those the signed-in
 * user may use.
 */
#include "vtx/fieldclient/StoreRights.h"

#include "vtx/core/StoreRights.h"
#include "vtx/db/Catalogue.h"

namespace vtx::fieldclient {

namespace {

// A local table has the central name with a prefix: "CisSklad" is looked up as "m_CisSklad".
const db::TableDef& storeTable(StoreSide side, const QString& centralName) {
    return side == StoreSide::Central ? db::Catalogue::central().require(centralName)
                                      : db::Catalogue::local().require(QStringLiteral("m_") + centralName);
}

} // namespace

bool mayUseStore(db::Dataset& rights, const TPrihlaseni& user, const QVariant& cislo) {
    return core::mayUseStore(rights, cislo, user.KodUIS, user.TypUIS);
}

StoreList::StoreList(db::Database& db, StoreSide side, const TPrihlaseni& user)
    : stores_(db, storeTable(side, QStringLiteral("CisSklad"))),
      rights_(db, storeTable(side, QStringLiteral("SkladRights"))) {
    stores_.setIndexName(QStringLiteral("byCislo"));
    rights_.setIndexName(QStringLiteral("byDefault"));
    // The filter holds this object's address and a reference to the user, so the list must not be
    // moved in memory and the user must outlive it.
    stores_.setRecordFilter([this, &user](const db::Dataset& store) {
        return mayUseStore(rights_, user, store.value(QStringLiteral("Cislo")));
    });
    stores_.setFiltered(true);
}

} // namespace vtx::fieldclient
