#pragma once

#include <QVariantMap>
#include <functional>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// The central writes a preventive record shares with a repair, given the record's kind (its row of
// `StupneUdrzby`): the central `Udrzby` row numbered by the plan line the record fulfils (`ProfPC` :=
// `MotoHodiny`), its materials (and the local issue slip), professions and workers, documents and totals, and
// the closing of its fault report; no downtime log. Returns the new central row as read back. May add a note
// to ZpravaSynch; raises on failure.
using ZapisPraceCentralne = std::function<QVariantMap(const QVariantMap& druh)>;

// The central side of the push of a preventive record `zaznam` (its local `m_Udrzby` row), in the caller's
// central transaction, after the machine's lock: the machine must be central (IDS_1000) and the plan line it
// fulfils must still be there and not skipped (IDS_1002); a kind missing from `StupneUdrzby` fails, naming
// it. Then `zapisPrace` writes the record with its details, which keeps its planned date and grade series;
// the machine's bookkeeping follows (a missing series fails: IDS_1040); the fulfilled plan line goes with its
// details; and the machine's next plan lines are marked (`UpravStupnovitouUdrzbu`), all in the same
// transaction. True when the caller may commit (ZpravaSynch may hold a note), with the central row in
// `udrzba`; false with the reason in ZpravaSynch ("Chyba zápisu prevence " and the cause for an error), after
// which the caller rolls back. A lost link raises.
bool zapsatProvedenouPrevenci(db::Database& central, const QVariantMap& zaznam,
                              const ZapisPraceCentralne& zapisPrace, QVariantMap* udrzba = nullptr);

} // namespace vtx::fieldclient
