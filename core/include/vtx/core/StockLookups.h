#pragma once

#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vtx::core {

// The central lookup tables that the stock calculated fields read, each on the index its key is found by.
// A lookup that is not given finds nothing.
struct StockLookups {
    db::Dataset* fftMatCisLU = nullptr;        // MatCis, byKodMat
    db::Dataset* fftSkladStavLU = nullptr;     // SkladStav, byKodMat (KodMat, CisSklad)
    db::Dataset* nxSkladStavUmistLU = nullptr; // SkladStavUmist, byDefault (KodMat, CisSklad, Umisteni)
    db::Dataset* nxCisSkladLU = nullptr;       // CisSklad, byCislo
    db::Dataset* nxCisSklUmistLU = nullptr;    // CisSklUmist, byDefault (Sklad, Kod)
    db::Dataset* nxCisDruhyMatLU = nullptr;    // CisDruhyMat, byDefault
    db::Dataset* nxCisSkupMatLU = nullptr;     // CisSkupMat, byDefault
    db::Dataset* nxCisDimenzeLU = nullptr;     // CisDimenze, byDim
    db::Dataset* nxDrPohUct = nullptr;         // DrPohUct, byDefault (DrP, SklUcet)
    db::Dataset* fftPartneriLU = nullptr;      // Partneri, byKod
    db::Dataset* fftStrojeLU = nullptr;        // Stroje, byEvidCisloAsc
};

// An exact key search on the lookup's index, opening it first when closed; false for a lookup not given or
// on no database.
bool findInLookup(db::Dataset* lookup, const QVariantList& key);

// Pairs of (calculated field of the row, field of the lookup).
using LookupFields = std::initializer_list<std::pair<const char*, const char*>>;

// Finds the key and copies the lookup's fields into the row's calculated fields; false when not found, and
// the row's fields are left as they were.
bool copyFromLookup(db::Dataset& row, db::Dataset* lookup, const QVariantList& key, LookupFields fields);

// Lookup tables of one's own on the central database, closed until first used.
class StockLookupTables {
public:
    explicit StockLookupTables(db::Database& central);
    ~StockLookupTables();
    StockLookupTables(const StockLookupTables&) = delete;
    StockLookupTables& operator=(const StockLookupTables&) = delete;

    const StockLookups& lookups() const { return lookups_; }

private:
    std::vector<std::unique_ptr<db::Dataset>> owned_;
    StockLookups lookups_;
};

} // namespace vtx::core
