/*
 * Narrows a store list to what one user may use. StoreList sets a record filter that asks
 * mayUseStore about the store number of a row, and the answer comes from the rights table of the
 * same side, central or local.
 */
#include "vtx/fieldclient/StoreRights.h"

#include "vtx/db/Catalogue.h"

namespace vtx::fieldclient {

namespace {

const db::TableDef& storeTable(StoreSide side, const QString& centralName) {
    return side == StoreSide::Central ? db::Catalogue::central().require(centralName)
                                      : db::Catalogue::local().require(QStringLiteral("m_") + centralName);
}

} // namespace

bool mayUseStore(db::Dataset& rights, const TPrihlaseni& user, const QVariant& cislo) {
    // Opened on first use, and before the type test, so the rights dataset is active even for
    // users of type 1, who need no rights row.
    if (!rights.isActive())
        rights.open();
    if (user.TypUIS == 1)
        return true;
    // Store numbers compare as the rights index does: Czech, whatever the case.
    return rights.locate({QStringLiteral("CisSklad"), QStringLiteral("KodUIS")}, {cislo, user.KodUIS},
                         {.caseInsensitive = true});
}

StoreList::StoreList(db::Database& db, StoreSide side, const TPrihlaseni& user)
    : stores_(db, storeTable(side, QStringLiteral("CisSklad"))),
      rights_(db, storeTable(side, QStringLiteral("SkladRights"))) {
    stores_.setIndexName(QStringLiteral("byCislo"));
    rights_.setIndexName(QStringLiteral("byDefault"));
    // The filter keeps references to this list and to the user, so both must stay in place while
    // it can run.
    stores_.setRecordFilter([this, &user](const db::Dataset& store) {
        return mayUseStore(rights_, user, store.value(QStringLiteral("Cislo")));
    });
    stores_.setFiltered(true);
}

} // namespace vtx::fieldclient
