#pragma once

#include "vtx/core/StockLookups.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"

#include <QObject>

namespace vtx::appserver {

// Read-only lookup tables of the central database that the calculated fields of the server's data modules
// find their keys in, each on the index its key is found by. They live as long as the module, closed until
// their first lookup opens them; bind() points them at the database, and without one they refuse to open.
class TDMLookUp : public QObject {
    Q_OBJECT
public:
    explicit TDMLookUp(QObject* parent = nullptr);

    void bind(db::Database* central);

    // The lookups of the stock calculated fields.
    core::StockLookups stockLookups() const;

    // Stock
    db::Dataset* fftMatCisLU = nullptr;        // MatCis, byKodMat
    db::Dataset* fftSkladStavLU = nullptr;     // SkladStav, byKodMat
    db::Dataset* nxSkladStavUmistLU = nullptr; // SkladStavUmist, byDefault
    db::Dataset* nxCisSkladLU = nullptr;       // CisSklad, byCislo
    db::Dataset* nxCisSklUmistLU = nullptr;    // CisSklUmist, byDefault
    db::Dataset* nxCisDruhyMatLU = nullptr;    // CisDruhyMat, byDefault
    db::Dataset* nxCisSkupMatLU = nullptr;     // CisSkupMat, byDefault
    db::Dataset* nxCisDimenzeLU = nullptr;     // CisDimenze, byDim
    db::Dataset* nxDrPohUct = nullptr;         // DrPohUct, byDefault
    db::Dataset* fftPartneriLU = nullptr;      // Partneri, byKod
    // Machines, people and fault reports
    db::Dataset* fftStrojeLU = nullptr;     // Stroje, byEvidCisloAsc
    db::Dataset* fftPracovniciLU = nullptr; // Pracovnici, byOsobniCislo, with CeleJmenoCalc
    db::Dataset* fftUISLU = nullptr;        // Uis, ByJmeno
    db::Dataset* nxUISkodLU = nullptr;      // Uis, by its primary key KODUIS
    db::Dataset* nxUisParamLU = nullptr;    // UisParam, byDefault
    db::Dataset* nxTypHlasLU = nullptr;     // TypHlas, byTyp
    db::Dataset* nxCisTypResLU = nullptr;   // CisTypRes, byTyp

    // CeleJmenoCalc := Jmeno + " " + Prijmeni.
    void fftPracovniciLUCalcFields(db::Dataset& DataSet);
};

} // namespace vtx::appserver
