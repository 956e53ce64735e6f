#pragma once

#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/StockUploadSteps.h"

namespace vtx::fieldclient {

// The store of a work record's issue slip among the central stores the user may take: the only one is taken
// without asking; otherwise the online store choice shows the record on its memo line and the record's local
// material rows, without the transfer page. Nothing when the choice was cancelled.
std::optional<QString> VyberSkladVydejkyUdrzby(db::Database& local, db::Database& central,
                                               const TPrihlaseni& uzivatel, const UdrzbaVydejky& udrzba);

} // namespace vtx::fieldclient
