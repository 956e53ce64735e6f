#pragma once

#include "vtx/fieldclient/WorkPush.h"

namespace vtx::fieldclient {

// The key of a new central work record of machine `stroj` and kind `druh`, in the caller's central
// transaction: the machine's lock (lockMachine) is taken first, so that two pushes for one machine and kind
// never read the same highest number; then one above the highest of the kind's plan lines of the machine
// that are not skipped and of its central work records, 1 when there are neither. Every push that numbers a
// record by itself takes its number here.
KlicUdrzby dalsiKlicPrace(db::Database& central, const QString& stroj, const QString& druh);

// Whether the central database holds the work record of the key.
bool jeZaznamPrace(db::Database& central, const KlicUdrzby& klic);

// Records are never merged: the message of a number already taken, naming the work order that has it.
QString pouzityPrikaz(const KlicUdrzby& klic);

// The central work record's row number, by which a push key names it (no later change of its fields moves
// it). Raises when the record is not there.
QVariant cisloRadkuPrace(db::Database& central, const KlicUdrzby& klic);

} // namespace vtx::fieldclient
