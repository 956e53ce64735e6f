#pragma once

#include "vtx/fieldclient/WorkPush.h"

#include <QDateTime>

namespace vtx::fieldclient {

// Pushes the finished repair (m_Udrzby row with the push key `key`) through the work push frame: the central
// record Udrzby numbered under the machine's lock (the plan line's number, or the next number of machine and
// kind; a number already central is refused) with its material, professions, workers and photos, the totals
// (SoucetHodinProfesi), the fault report it answers closed with its history line and the machine's flags
// cleared when no other open report holds them, the downtime log (ZapisMTBF; a failure is noted with IDS_1122
// and the push goes on), and a fulfilled plan line removed with its details. nullopt when the record stays
// local (ZpravaSynch says why, with IDS_792 and the cause for a failed write); a lost link raises.
// ZpravaSynch may hold notes on success (a photo, the downtime log).
std::optional<OdeslanaPrace> SynchOprava(db::Database& local, db::Database& central,
                                         const TPrihlaseni& uzivatel, const QString& key);

// Pushes finished preventive work through the same frame: the central side of zapsatProvedenouPrevenci (the
// plan line and the machine checked, the bookkeeping, the plan line removed and the next lines marked) with
// the record written by zapsatPraciCentralne under its plan line's number.
std::optional<OdeslanaPrace> SynchProvedenaPrevence(db::Database& local, db::Database& central,
                                                    const TPrihlaseni& uzivatel, const QString& key);

// The central writes every work push shares, in the push's central transaction: the record under the kind
// `stupen` (its StupneUdrzby row) and the number `profPC` (raises when that number is taken), its material,
// professions and workers, photos, totals, and the closing of its fault report. Returns the record as
// written.
QVariantMap zapsatPraciCentralne(db::Database& central, const TPrihlaseni& uzivatel,
                                 const ZaznamPrace& zaznam, PushFiles& files, const QVariantMap& stupen,
                                 qint64 profPC);

// Totals the central record's professions (hours, minutes, worker rows) and its internal, material and
// downtime costs and man-hours; in the caller's central transaction.
void SoucetHodinProfesi(db::Database& central, const KlicUdrzby& klic);

// The history line of a report closed by a work record, after its separator: user, time, the work's note
// and IDS_782, each after a line feed.
QString radekVyrizeniPraci(const TPrihlaseni& uzivatel, const QDateTime& kdy, const QString& poznamka);

} // namespace vtx::fieldclient
