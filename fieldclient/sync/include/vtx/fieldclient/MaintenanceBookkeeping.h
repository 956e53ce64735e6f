#pragma once

#include <QString>
#include <QVariantMap>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// How the bookkeeping of a performed maintenance ended.
struct EvidenceUdrzby {
    enum Stav {
        Zapsana,    // the machine's bookkeeping shows the maintenance
        PlanSmazan, // an ungraded kind the machine does not have: its plan line is already deleted
        Chyba,      // nothing may be committed: `zprava` says why
    } stav = Zapsana;
    QString zprava;
};

// Records a performed maintenance in the machine's central bookkeeping, for the new central `Udrzby` row
// `udrzba` (as read back after its insert), in the caller's transaction. By the kind's control (`RidU`) and
// grade (`Stupen`): the kind's row in `StrojeProf`, the grades of the machine's series in `StrojeRadyStup`
// or of the machine row, or the diagnostic slots of the machine row; performing a grade counts as performing
// the lower grades. The record's real interval (`IntervalReal`, days since the previous time) is written to
// it; without a previous date it stays empty. Planned counts do not go below 0, and a `StrojeProf` row's
// lock flag stays as it was. Fails (nothing written that the caller may keep) for a kind missing from
// `StupneUdrzby`, naming it, and for a series the machine does not have (IDS_1040). Raises what the
// database raised.
EvidenceUdrzby zapsatEvidenciUdrzby(db::Database& central, const QVariantMap& udrzba);

// The message of a push whose maintenance kind the central `StupneUdrzby` does not hold.
QString zpravaChybiDruhUdrzby(const QString& druh);

} // namespace vtx::fieldclient
