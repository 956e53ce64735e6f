#pragma once

#include "vtx/db/Dataset.h"

namespace vtx::core {

// Whether a user may use the store `cislo`: a user of type 1 every store, anyone else the stores that
// `skladRights` (SkladRights or its local copy) holds for his code.
// The rights table is opened when closed.
bool mayUseStore(db::Dataset& skladRights, const QVariant& cislo, int kodUIS, int typUIS);

} // namespace vtx::core
