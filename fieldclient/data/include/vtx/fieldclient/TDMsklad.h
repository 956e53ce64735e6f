#pragma once

#include "vtx/core/StockDocumentSums.h"
#include "vtx/core/StockLookups.h"
#include "vtx/core/StockParams.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/Prihlaseni.h"

#include <QObject>
#include <memory>

namespace vtx::fieldclient {

// Stock documents of the terminal; lives for the whole run, and so do its datasets. They are closed until a
// screen opens them; central ones refuse to open while no central database is connected.
//
// The central lookups of the calculated fields are the module's own copies (core::StockLookupTables), and
// the local material names come from its own tblMatCisLU on m_MatCis, so that the module depends on no other.
//
// The before-post and before-delete rules have no dataset event to run from: screens store and delete saved
// local documents through postSklDokHgrid, removeSklDokHgrid, postSklDokRgrid and removeSklDokRgrid.
class TDMsklad : public QObject {
    Q_OBJECT
public:
    explicit TDMsklad(const TPrihlaseni& prihlaseni, QObject* parent = nullptr);
    ~TDMsklad() override;

    // Points the datasets at the given databases (those that move close); central may be null. Reads Param.
    void bind(db::Database* local, db::Database* central);
    // Every table dataset of the module.
    QList<db::Dataset*> datasets() const;
    // Reads the stock switches of the central Param again (defaults without a central database).
    void readParam();
    core::StockParams Param;

    // Local (NxDbMain)
    std::unique_ptr<db::Dataset> tblCisSklad;    // m_CisSklad, byCislo, the stores the user may use
    std::unique_ptr<db::Dataset> m_CisSklUmist;  // byDefault
    std::unique_ptr<db::Dataset> tblDruhyPoh;    // m_DruhyPoh, byZn
    std::unique_ptr<db::Dataset> tblInvPoriz;    // m_InvPoriz, byDefault
    std::unique_ptr<db::Dataset> tblSkladRights; // m_SkladRights, byDefault
    std::unique_ptr<db::Dataset> tblSklDokH;     // m_SklDokH, byCDokl
    std::unique_ptr<db::Dataset> tblSklDokHgrid; // m_SklDokH, byCDokl: the saved documents
    std::unique_ptr<db::Dataset> tblSklDokR;     // m_SklDokR, rows of tblSklDokH
    std::unique_ptr<db::Dataset> tblSklDokRgrid; // m_SklDokR, rows of tblSklDokHgrid
    std::unique_ptr<db::Dataset> tblMatCisLU;    // m_MatCis, byKodMat: material names

    // Central (NxDbMain2)
    std::unique_ptr<db::Dataset> fftSklDokH, SklDokH, fftSklDokHAll;          // SklDokH, byCDokl
    std::unique_ptr<db::Dataset> fftSklDokR, SklDokR, tblSklDokRpor;          // SklDokR, rows of a header
    std::unique_ptr<db::Dataset> tblSklDokRminus, tblSklDokRminusLokace;      // SklDokR, of fftSklDokR
    std::unique_ptr<db::Dataset> fftSkladStavAll;                             // SkladStav, byKodMat
    std::unique_ptr<db::Dataset> nxSkladStavUmistAll;                         // SkladStavUmist
    std::unique_ptr<db::Dataset> fftMatCis, tblMatCisKontr;                   // MatCis, byKodMat
    std::unique_ptr<db::Dataset> fftCisSklad, tblCisSkladKontr, tblCisSklad2; // CisSklad, byCislo
    std::unique_ptr<db::Dataset> tblCisSklUmist;                              // CisSklUmist
    std::unique_ptr<db::Dataset> tblDruhyPoh2;                                // DruhyPoh, byZn
    std::unique_ptr<db::Dataset> fftSkladRightsAll, tblSkladRights2;          // SkladRights
    std::unique_ptr<db::Dataset> nxInvHl, nxInvRd, nxInvRdUmist;              // InvHl and its rows
    std::unique_ptr<db::Dataset> fftMessage, fftMsgTarget;                    // Message, MsgTarget

    // The lines of a document being entered (the layout of m_SklDokR).
    std::unique_ptr<db::Dataset> memSklDokR;

    // The money of the central document CDokl by movement kind.
    core::StockDocumentSums ffqSumFak(qint64 CDokl) const;

    // Calculated fields
    void fftMatCisCalcFields(db::Dataset& DataSet);
    void fftSklDokHCalcFields(db::Dataset& DataSet);
    void fftSklDokRCalcFields(db::Dataset& DataSet);
    void fftSkladStavAllCalcFields(db::Dataset& DataSet);
    void memSklDokRCalcFields(db::Dataset& DataSet);
    void tblSklDokRgridCalcFields(db::Dataset& DataSet);
    void tblInvPorizCalcFields(db::Dataset& DataSet);

    // New records
    void fftSklDokRNewRecord(db::Dataset& DataSet);
    void fftSklDokHNewRecord(db::Dataset& DataSet);

    // Record filters
    bool fftCisSkladFilterRecord(const db::Dataset& DataSet);
    bool tblCisSkladFilterRecord(const db::Dataset& DataSet);
    bool tblSklDokHgridFilterRecord(const db::Dataset& DataSet);

    // Rules before a saved local document changes; false: the change is abandoned (an edit is cancelled),
    // after the warning they show.
    bool tblSklDokHgridBeforeDelete(); // deletes the document's rows first
    bool tblSklDokRgridBeforeDelete();
    bool tblSklDokHgridBeforePost();
    bool tblSklDokRgridBeforePost();

    // Store or delete the current row of the grid datasets under their rule, in one local transaction;
    // false when the rule refused, or when the document or row shown is no longer the one stored under its
    // row id (the lists are then read again and nothing changes).
    bool postSklDokHgrid();
    bool removeSklDokHgrid();
    bool postSklDokRgrid();
    bool removeSklDokRgrid();

private:
    void createDatasets();
    const core::StockLookups& lookups() const;
    // NazevMatCalc and the unit of the material `kodField` from the local material table.
    void calcLocalMaterial(db::Dataset& DataSet, const QString& kodField, const QString& jednotkaField);
    void calcLocalRow(db::Dataset& DataSet);
    bool changeUnderRule(db::Dataset& dataset, bool (TDMsklad::*rule)(), void (db::Dataset::*change)());
    bool shownDocumentStored(const db::Dataset& dataset);

    const TPrihlaseni& prihlaseni_;
    db::Database* local_ = nullptr;
    db::Database* central_ = nullptr;
    std::unique_ptr<core::StockLookupTables> lookupTables_;
};

} // namespace vtx::fieldclient
