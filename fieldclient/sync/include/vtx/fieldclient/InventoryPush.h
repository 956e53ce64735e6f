#pragma once

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/CentralPush.h"

#include <functional>

namespace vtx::fieldclient {

struct TPrihlaseni;

// Where the push of the inventories tells the user something; the screens and the run pass the message boxes
// (zpravyVOknech), tests a recorder.
using ZpravaInventury = std::function<void(core::MessageIcon icon, const QString& text)>;

// The message boxes of the field client, with its caption.
ZpravaInventury zpravyVOknech();

// What a push of the finished inventories did.
struct VysledekInventury {
    int ukoncenych = 0;    // finished inventories found at its start (the run's log line shows it)
    int odeslanych = 0;    // rows pushed
    int zustalo = 0;       // rows that failed and stay local
    QString posledniChyba; // why the last row that stayed did not go
};

// Pushes the row of m_InvRd with the push key `key` (a row of a finished inventory) through pushRow, in a
// central transaction of its own: the central work record of the user's personal repair kind (Udrzby,
// numbered by dalsiKlicPrace under the machine's lock) when the kind is in StupneUdrzby, then the asset's
// machine row (Stroje: discarded, count, dates, location, found or missing); the local row goes after the
// central commit. A key already central only deletes the local row. Raises when the row cannot go (no
// personal repair kind, the asset not in the central Stroje, a number already taken, a database error); both
// sides are then rolled back and the row stays.
PushResult odeslatRadekInventury(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel,
                                 const QString& key);

// Pushes every row of every finished inventory of the working copy, each on its own (SynchInventury of the
// screens and of the run). Without the personal repair kind: IDS_760 and nothing pushed. A row that fails
// stays, IDS_1250 with the inventory number, IDS_1251 and the cause go to `zprava`, and the next row
// follows; an inventory left without rows is deleted. When `ZobrazitZpravu` and a row went: IDS_1253. An
// error outside the rows: IDS_1255 and the cause. A lost link ends the push after its message and raises, so
// that the field client's recovery (or the run) takes over. Refreshes nothing on the screens: the caller
// refreshes the counts.
VysledekInventury SynchInventury(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel,
                                 bool ZobrazitZpravu, const ZpravaInventury& zprava);

} // namespace vtx::fieldclient
