#pragma once

#include <QString>
#include <QVariantMap>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// Writes the downtime of the new central `Udrzby` row `udrzba` into the machine's downtime log `StrSledPro`,
// one row per calendar day, in the caller's central transaction. Only a downtime (`Prostoj` positive) of a
// kind whose own `CisProstoj.JePorucha` says breakdown is logged. A day whose start the machine's log
// already holds is left as it is; a downtime ending at 00:00 writes no row for its end day. All rows or
// none: the rows go in a savepoint, so a failure leaves the caller's transaction usable. Returns false with
// the cause in `error` when the rows could not be written; the caller shows IDS_1122 after its commits and
// the push goes on.
bool ZapisMTBF(db::Database& central, const QVariantMap& udrzba, QString* error);

} // namespace vtx::fieldclient
