#pragma once

#include "vtx/fieldclient/CentralPush.h"

namespace vtx::fieldclient {

struct TPrihlaseni;

// The message that a push or a posting leaves for its caller; empty: nothing to report. Cleared by every
// push.
extern QString ZpravaSynch;
// The central number of the new report pushed last; the report and work-record screens read it and set it to
// 0.
extern int PosledniSynchHlaseni;

// What a row of m_Hlaseni asks of the central database.
enum class AkceHlaseni { NoveHlaseni, Prevzeti, Odsunuti };
AkceHlaseni druhAkce(const QVariantMap& hlaseni);

// Who pushes: the screen right after saving, or the run (which repoints a work record that was made with the
// report and does not fill the pending list, as the run downloads it anew).
enum class OdesilaHlaseni { Obrazovka, Beh };

// Pushes the m_Hlaseni row with the push key `key` through the push frame (pushRow): a new report gets its
// central number and its photos move into its folder; an action writes its history line into the central
// report's description. nullopt when the action does not apply (the central report is gone, already taken
// over, or resolved and the action is no return): nothing is written and the row stays. ZpravaSynch names
// what did not go (a folder not made, a photo not copied). Raises when the row could not go; it then stays
// local.
std::optional<PushResult> odeslatHlaseni(db::Database& local, db::Database& central,
                                         const TPrihlaseni& uzivatel, const QString& key, OdesilaHlaseni kdo);

// The immediate push of the local report or action number `porHlas` (its local PorHlas), with the outcome in
// message boxes. True when it went.
bool SynchHlaseni(db::Database& local, db::Database& central, const TPrihlaseni& uzivatel, int porHlas);

// The time of a history line as stored: the Czech date and time form, whatever the terminal's locale.
QString casHistorie(const QDateTime& kdy);

// The history line appended to a central report's description by an action of `uzivatel` at `kdy`.
QString radekHistorie(const TPrihlaseni& uzivatel, const QDateTime& kdy, const QString& textAkce,
                      const QString& poznamka);

} // namespace vtx::fieldclient
