#include "vtx/core/StoreRights.h"

#include "vtx/core/StockLookups.h"

namespace vtx::core {

bool mayUseStore(db::Dataset& skladRights, const QVariant& cislo, int kodUIS, int typUIS) {
    return typUIS == 1 || findInLookup(&skladRights, {cislo, kodUIS});
}

} // namespace vtx::core
