#pragma once

#include "vtx/fieldclient/WorkPush.h"

#include <QDateTime>

namespace vtx::fieldclient {

// The downtime log of a pushed repair, written inside the push's central transaction from the central
// Udrzby row just written: false (with the reason) when it could not be written, which does not stop the
// push.
using ZapisDoMTBF = std::function<bool(db::Database& central, const QVariantMap& udrzba, QString* error)>;

// Pushes the finished repair (m_Udrzby row with the push key `key`) through the work push frame: the central
// record Udrzby numbered under the machine's lock with its material, professions, workers and photos, the
// totals (SoucetHodinProfesi), the fault report it answers closed with its history line and the machine's
// flags cleared when no other open report holds them, the downtime log (when the record's own downtime kind
// is a breakdown), and a fulfilled plan line removed with its details. A record whose report is still only
// local (SprazenoSpc) is not pushed. nullopt when the record stays local (ZpravaSynch says why); raises, with
// IDS_792 and the cause, when a write failed. ZpravaSynch may hold notes on success (a photo, the log).
std::optional<OdeslanaPrace> SynchOprava(db::Database& local, db::Database& central,
                                         const TPrihlaseni& uzivatel, const QString& key,
                                         const ZapisDoMTBF& zapisMTBF = {});

// Totals the central record's professions (hours, minutes, worker rows) and its internal, material and
// downtime costs and man-hours; in the caller's central transaction.
void SoucetHodinProfesi(db::Database& central, const KlicUdrzby& klic);

// The history line of a report closed by a work record, after its separator: user, time, the work's note
// and IDS_782, each after a line feed.
QString radekVyrizeniPraci(const TPrihlaseni& uzivatel, const QDateTime& kdy, const QString& poznamka);

} // namespace vtx::fieldclient
