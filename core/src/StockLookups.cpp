/*
 * Sets up the lookup datasets over the central tables and searches them by key. The constructor
 * only names each dataset and picks its index; findInLookup() opens it at the first search, so a
 * lookup nobody uses is never opened by this code. copyFromLookup() builds on that search to fill
 * fields of another row.
 */
#include "vtx/core/StockLookups.h"

#include "vtx/db/Catalogue.h"

namespace vtx::core {

bool findInLookup(db::Dataset* lookup, const QVariantList& key) {
    // A missing lookup, or one without a database, counts as not found, so callers need no check
    // of their own.
    if (!lookup || !lookup->database())
        return false;
    if (!lookup->isActive())
        lookup->open();
    return lookup->findKey(key);
}

bool copyFromLookup(db::Dataset& row, db::Dataset* lookup, const QVariantList& key, LookupFields fields) {
    // A key that is not found leaves the target row untouched; it does not clear the fields.
    if (!findInLookup(lookup, key))
        return false;
    for (const auto& [target, source] : fields)
        row.setValue(QString::fromLatin1(target), lookup->value(QString::fromLatin1(source)));
    return true;
}

StockLookupTables::StockLookupTables(db::Database& central) {
    struct Lookup {
        db::Dataset* StockLookups::*member;
        const char* name;
        const char* table;
        const char* index;
    };
    // Each line ties a member of StockLookups to its table and index, so a new lookup needs only
    // one more line here.
    static const Lookup tables[] = {
        {&StockLookups::fftMatCisLU, "fftMatCisLU", "MatCis", "byKodMat"},
        {&StockLookups::fftSkladStavLU, "fftSkladStavLU", "SkladStav", "byKodMat"},
        {&StockLookups::nxSkladStavUmistLU, "nxSkladStavUmistLU", "SkladStavUmist", "byDefault"},
        {&StockLookups::nxCisSkladLU, "nxCisSkladLU", "CisSklad", "byCislo"},
        {&StockLookups::nxCisSklUmistLU, "nxCisSklUmistLU", "CisSklUmist", "byDefault"},
        {&StockLookups::nxCisDruhyMatLU, "nxCisDruhyMatLU", "CisDruhyMat", "byDefault"},
        {&StockLookups::nxCisSkupMatLU, "nxCisSkupMatLU", "CisSkupMat", "byDefault"},
        {&StockLookups::nxCisDimenzeLU, "nxCisDimenzeLU", "CisDimenze", "byDim"},
        {&StockLookups::nxDrPohUct, "nxDrPohUct", "DrPohUct", "byDefault"},
        {&StockLookups::fftPartneriLU, "fftPartneriLU", "Partneri", "byKod"},
        {&StockLookups::fftStrojeLU, "fftStrojeLU", "Stroje", "byEvidCisloAsc"},
    };
    for (const Lookup& lookup : tables) {
        auto dataset = std::make_unique<db::Dataset>(
            central, db::Catalogue::central().require(QString::fromLatin1(lookup.table)));
        dataset->setObjectName(QString::fromLatin1(lookup.name));
        dataset->setIndexName(QString::fromLatin1(lookup.index));
        // The member gets a plain pointer, taken before the move; `owned_` keeps the dataset
        // alive.
        lookups_.*lookup.member = dataset.get();
        owned_.push_back(std::move(dataset));
    }
}

StockLookupTables::~StockLookupTables() = default;

} // namespace vtx::core
