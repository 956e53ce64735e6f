#pragma once

#include "vtx/fieldclient/NastaveniSpojeni.h"

#include <QDate>

namespace vtx::fieldclient {

class TDMcheckTableNX3;

// The main form's stored values, among them the data version (lVerze_Caption, lDatVerze_Caption).
inline const QString kKlicTfrmMain = kKlicKivoVTX + QStringLiteral("\\frmMain\\TfrmMain");

// Version of the local table structures: lVerze and lDatVerze of the main form's settings page.
struct VerzeDat {
    QString Verze;
    QDate Datum;

    // "19.03 (30.09.2019)", as the upgrade listing shows it.
    QString text() const;
    bool operator==(const VerzeDat&) const = default;
};

// The structures this program carries: "19.03" of 30 September 2019.
VerzeDat verzeProgramu();
// As stored under `key`. Absent or unreadable values give "16.03" / 15.07.2016, so that a first start checks
// the tables. The date is read in ISO form and in the short date form d.M.yyyy that older versions wrote.
VerzeDat nacistVerziDat(const QString& key);
// Stores the date in ISO form, which no change of the machine's locale can misread.
void ulozitVerziDat(const QString& key, const VerzeDat& verze);

// The start-up check of the data version: data that a newer program has upgraded end this one (through the
// module's terminate); older data, or any table missing or differing, have the tables checked and upgraded.
void KontrolaVerzeDat(TDMcheckTableNX3& kontrola);

} // namespace vtx::fieldclient
