#pragma once

#include "vtx/appserver/TDMLookUp.h"
#include "vtx/core/StockDocumentSums.h"
#include "vtx/core/StockParams.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"

#include <QObject>

namespace vtx::appserver {

// The datasets the server's jobs share: stock documents of the imports, the views of the interface jobs,
// mail, mail rules and filters, internal messages. All work on the central database and live as long as the
// module; bind() points them at the database (closing them), and without one they refuse to open. Each job
// opens what it needs and closes it again.
//
// The handlers are the datasets' event rules, connected by bind and callable alone. Calculated fields find
// their keys in DMLookUp and are set only when the lookup finds a row.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(TDMLookUp& DMLookUp, QObject* parent = nullptr);

    // Points the datasets at `central` (null: none) and reads the stock switches of its Param.
    void bind(db::Database* central);
    // The database bound last; null while none is.
    db::Database* central() const { return central_; }
    // Reads the stock switches of Param again (the defaults without a database).
    void readParam();
    core::StockParams Param;

    // The money of the stock document CDokl by movement kind.
    core::StockDocumentSums ffqSumFak(qint64 CDokl) const;

    // Stock documents
    db::Dataset* fftSklDokH = nullptr;            // SklDokH, byCDokl
    db::Dataset* fftSklDokR = nullptr;            // SklDokR, rows of fftSklDokH
    db::Dataset* SklDokH = nullptr;               // SklDokH, byCDokl
    db::Dataset* SklDokR = nullptr;               // SklDokR, rows of SklDokH
    db::Dataset* tblSklDokRpor = nullptr;         // SklDokR, rows of fftSklDokH: the next Por
    db::Dataset* tblSklDokRminus = nullptr;       // SklDokR, the material of the current fftSklDokR row
    db::Dataset* tblSklDokRminusLokace = nullptr; // the same at its location
    db::Dataset* tblSklDokRexport = nullptr;      // SklDokR, byCdokl&KodPol, the issue rows
    db::Dataset* SklDokRdel = nullptr;            // SklDokR, the rows of the scratch document
    db::Dataset* fftSkladStavAll = nullptr;       // SkladStav, byKodMat
    db::Dataset* nxSkladStavUmistAll = nullptr;   // SkladStavUmist, byDefault
    db::Dataset* tblCisSklUmist = nullptr;        // CisSklUmist
    db::Dataset* tblCisSkladKontr = nullptr;      // CisSklad, byCislo
    db::Dataset* tblMatCisKontr = nullptr;        // MatCis, byKodMat
    db::Dataset* fftMatCis = nullptr;             // MatCis, byKodMat
    // Staging rows of the handheld terminals
    db::Dataset* tblPohybyFind = nullptr; // Pohyby, byDefault
    db::Dataset* tblPohybyDel = nullptr;  // Pohyby, filtered by the job
    db::Dataset* tblPohybyOzn = nullptr;  // Pohyby, the row (CISLO) of the current fftSklDokR row's Dim4
    // Maintenance export
    db::Dataset* tblUdrzbyExport = nullptr;     // Udrzby, byDatumAsc
    db::Dataset* tblUdrzbyPracExport = nullptr; // UdrzbyPrac, byUcastUIS, workers of tblUdrzbyExport
    db::Dataset* memUdrzbyPracExport = nullptr; // in memory: CisPracPri, OsobniCislo, Jmeno, Prijmeni
    // Internal messages, mail settings and the mail queue
    db::Dataset* fftMessage = nullptr;
    db::Dataset* fftMsgTarget = nullptr;
    db::Dataset* fftEparam = nullptr;
    db::Dataset* nxMail = nullptr;          // the queue writer's view
    db::Dataset* nxMailFiltr = nullptr;     // byID, the unsent mails
    db::Dataset* nxMailFiltrProc = nullptr; // the mail (ID) of nxMailFiltr
    db::Dataset* nxMailDel = nullptr;       // byID, the sent mails
    // Mail rules and recipients
    db::Dataset* nxSznPager = nullptr;
    db::Dataset* nxFiltrPager = nullptr;     // FiltrPager, byDefault
    db::Dataset* tblSznPager = nullptr;      // SznPager, recipients of nxFiltrPager
    db::Dataset* nxFiltrPagerPlan = nullptr; // FiltrPager, byDefault, the active plan rules
    db::Dataset* nxSznPagerPlan = nullptr;   // SznPager, active recipients of nxFiltrPagerPlan
    db::Dataset* nxUISposition = nullptr;    // UISposition, byDefault
    db::Dataset* nxUISgroupH = nullptr;      // UISgroupH
    db::Dataset* nxUISgroupR = nullptr;      // UISgroupR, members of nxUISgroupH
    db::Dataset* tblUIS = nullptr;           // Uis, byCeleJmeno
    db::Dataset* tblUisParam = nullptr;      // UisParam of tblUIS
    db::Dataset* tblPracovnici = nullptr;    // Pracovnici, byOsobniCislo
    // Saved filters, fault reports and plans
    db::Dataset* tblUISfiltr = nullptr;         // UISFiltr, byCis
    db::Dataset* UISfiltrVstupni = nullptr;     // UISFiltr, byFile
    db::Dataset* fftUISfiltr = nullptr;         // UISFiltr, byOsobniPor
    db::Dataset* tblHlaseniFiltr = nullptr;     // Hlaseni, byPorHlas: the test view of a rule's filter
    db::Dataset* fHlaseni = nullptr;            // Hlaseni: the new reports, with the daily-test list's fields
    db::Dataset* fPlan = nullptr;               // Plan, byDatum
    db::Dataset* tblHlaseniDenniTest = nullptr; // Hlaseni, byPorHlas: the daily-test report list
    // Report templates and the work records of a printed report
    db::Dataset* tblTemplate = nullptr;   // Template, byReport
    db::Dataset* tblUdrzbyHlas = nullptr; // Udrzby, byPorHlas2

    // Stock calculated fields and new records, as the field client has them
    void fftMatCisCalcFields(db::Dataset& DataSet);
    void fftSklDokHCalcFields(db::Dataset& DataSet);
    void fftSklDokRCalcFields(db::Dataset& DataSet);
    void fftSkladStavAllCalcFields(db::Dataset& DataSet);
    void fftSklDokRNewRecord(db::Dataset& DataSet);
    void fftSklDokHNewRecord(db::Dataset& DataSet);

    // Record filters
    bool nxMailFiltrFilterRecord(const db::Dataset& DataSet) const;      // Send = false
    bool nxMailDelFilterRecord(const db::Dataset& DataSet) const;        // Send = true
    bool nxFiltrPagerPlanFilterRecord(const db::Dataset& DataSet) const; // active "DenniTestPlan" rules
    bool nxSznPagerPlanFilterRecord(const db::Dataset& DataSet) const;   // JeAkt
    bool tblSklDokRexportFilterRecord(const db::Dataset& DataSet) const; // Zn = "V"
    bool SklDokRdelFilterRecord(const db::Dataset& DataSet) const;       // CDokl = 1230000000

    // Calculated fields
    void SklDokRCalcFields(db::Dataset& DataSet);        // the header's Zapsal, date and time of DatCasFixace
    void nxSznPagerPlanCalcFields(db::Dataset& DataSet); // MailCalc of the user KODUIS
    void nxUISpositionCalcFields(db::Dataset& DataSet);  // MailCalc and CeleJmenoCalc of the holder
    void nxUISgroupRCalcFields(db::Dataset& DataSet);    // the same of the member
    void tblPohybyFindCalcFields(db::Dataset& DataSet);  // the worker KODUZV, the material EANKOD
    void tblUdrzbyPracExportCalcFields(db::Dataset& DataSet); // Jmeno, Prijmeni of the worker
    // The machine, report type, author, responsible people and resolution type of a report (fHlaseni too).
    void tblHlaseniDenniTestCalcFields(db::Dataset& DataSet);

signals:
    // bind() pointed the datasets at the database connected now (or at none).
    void bound();

private:
    void connectHandlers();
    // MailCalc and CeleJmenoCalc of the user KODUIS of the row.
    void calcUserMail(db::Dataset& DataSet, bool withName);

    TDMLookUp& DMLookUp_;
    db::Database* central_ = nullptr;
};

// The number of the imports' scratch stock document; SklDokRdel shows its rows.
inline constexpr qint64 kScratchDocument = 1230000000;

} // namespace vtx::appserver
