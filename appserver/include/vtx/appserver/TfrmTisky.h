#pragma once

#include "vtx/appserver/TDMLookUp.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"

#include <QObject>
#include <QSet>

namespace vtx::appserver {

// The datasets of the master-data export for the handheld terminals, with the calculated columns of its
// files. They live as long as the object, closed until opened; bind() points them at the database, and without
// one they refuse to open. Material data and user names are found in DMLookUp; a lookup that finds nothing leaves its columns
// empty.
class TfrmTisky : public QObject {
    Q_OBJECT
public:
    explicit TfrmTisky(TDMLookUp& DMLookUp, QObject* parent = nullptr);

    void bind(db::Database* central);

    db::Dataset* tblSkladStavExport = nullptr;      // SkladStav, byKodMat: a card per stock row
    db::Dataset* tblMatCisExport = nullptr;         // MatCis, byKodMat: the materials without stock
    db::Dataset* tblCisSkladExport = nullptr;       // CisSklad, byCislo
    db::Dataset* tblCisSklUmistExport = nullptr;    // CisSklUmist, byDefault
    db::Dataset* tblSkladStavUmistExport = nullptr; // SkladStavUmist, byDefault
    db::Dataset* tblSkladRightsExport = nullptr;    // SkladRights, byKODUIS

    // POLSKL: "0" for a store with a single location, else "1".
    void tblCisSkladExportCalcFields(db::Dataset& DataSet);
    // The card columns from the material of the stock row.
    void tblSkladStavExportCalcFields(db::Dataset& DataSet);
    // The card columns of a material without stock; its store column KODSKL is "MatCis".
    void tblMatCisExportCalcFields(db::Dataset& DataSet);
    // The columns of the stock per location from its material.
    void tblSkladStavUmistExportCalcFields(db::Dataset& DataSet);
    // NAZUZV: the user's full name.
    void tblSkladRightsExportCalcFields(db::Dataset& DataSet);
    // A material counts only when no store holds stock of it.
    bool tblMatCisExportFilterRecord(const db::Dataset& DataSet) const;

    // Before each storekeeper line: true for the first row of a user since resetSkladnici, false for his
    // later rows.
    bool SMExportToTextSKLADNICIBeforeRecord(const db::Dataset& DataSet);
    // Forgets the users written, before the storekeepers' file.
    void resetSkladnici();

private:
    TDMLookUp& DMLookUp_;
    QSet<qlonglong> skladniciWritten_;
};

} // namespace vtx::appserver
