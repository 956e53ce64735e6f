#pragma once

#include "vtx/db/Database.h"

#include <QVariantMap>

namespace vtx::core {

// The material of a performed maintenance after its issue slip cDokl was posted: for each row of the slip the
// first material row of the maintenance (UdrzbyMat) with the row's material gets the row's price and the
// slip's number; then the maintenance (Udrzby, found by EvidCisloStroje, DruhUdrzby, ProfPC) gets the cost
// of all its material rows, each quantity times price counted to four decimals.
void priceMaintenanceMaterial(db::Database& central, const QVariantList& maintenance,
                              const QList<QVariantMap>& slipRows, qint64 cDokl);

} // namespace vtx::core
