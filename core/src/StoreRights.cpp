#include "vtx/core/StoreRights.h"

#include "vtx/core/StockLookups.h"

namespace vtx::core {

bool mayUseStore(db::Dataset& skladRights, const QVariant& cislo, int kodUIS, int typUIS) {
    if (typUIS == 1)
        return true;
    if (!skladRights.isActive())
        skladRights.open();
    // By field, not by the dataset's index, and store numbers without regard to case, as the key compares.
    return skladRights.locate({QStringLiteral("CisSklad"), QStringLiteral("KodUIS")}, {cislo, kodUIS},
                              {.caseInsensitive = true});
}

} // namespace vtx::core
