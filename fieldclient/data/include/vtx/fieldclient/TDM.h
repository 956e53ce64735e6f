#pragma once

#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/platform/Clock.h"

#include <QLocale>
#include <QObject>
#include <QSqlQuery>
#include <functional>

namespace vtx::fieldclient {

// Maintenance data, users, parameters and inventories of the terminal; lives for the whole run.
//
// Table datasets read local tables m_X of the working copy (NxDbMain) or central tables X (NxDbMain2). They
// live as long as the module, closed until opened; bind() points them at the databases connected now, and a
// dataset whose database changed is closed (its views reset). A dataset without a database refuses to open.
// The handlers are the datasets' event rules; each is connected to its dataset and can be called alone.
class TDM : public QObject {
    Q_OBJECT
public:
    // What the handlers read of the running program; the main form supplies it once it exists.
    struct Environment {
        const TPrihlaseni* Prihlaseni = nullptr; // nullptr: nobody logged in
        const TInstalace* Instalace = nullptr;   // nullptr: a plain installation
        std::function<bool()> ParamHierStroje;   // the "machine tree" option of the settings
        const Clock* clock = &Clock::system();
        QLocale language = QLocale(QLocale::Czech, QLocale::CzechRepublic); // day names of the plans
    };

    explicit TDM(QObject* parent = nullptr);

    void setEnvironment(Environment environment);
    // Points the table datasets at the given databases; central may be null while not connected.
    void bind(db::Database* local, db::Database* central);

    // The tool-tip background of the application palette as a Windows colour number ($00BBGGRR): the colour
    // of a report whose type has none.
    static int toolTipColour();
    // A machine's name as its calculated `NazevCalc` shows it: "[EvidCislo] Nazev".
    static QString NazevStroje(const QString& evidCislo, const QString& nazev);

    // Queries whose SQL their users set (result fields KodMat, NazevMat); values are bound, never pasted.
    QSqlQuery qMatCis(const QString& sql, const QVariantList& params = {}) const;
    QSqlQuery qMatCis2(const QString& sql, const QVariantList& params = {}) const;
    // Machines of the inventory current in tblInvHl that are not inventoried yet.
    QStringList qInvRd() const;

    // In memory
    db::Dataset* memUdrzbyMat = nullptr;
    db::Dataset* memStroje = nullptr;

    // Local: users, rights, parameters
    db::Dataset* tblUIS = nullptr;
    db::Dataset* tblUISparam = nullptr;
    db::Dataset* tblUISparamPodr = nullptr;
    db::Dataset* tblParam = nullptr;
    db::Dataset* m_Pracovnici = nullptr;
    db::Dataset* tblPracRights = nullptr;
    db::Dataset* tblUiStRightFiltry = nullptr;
    db::Dataset* tblUISFiltr = nullptr;
    db::Dataset* tblDrUdrRightsVTX = nullptr;
    // Local: machines and what hangs on them
    db::Dataset* tblStroje = nullptr;
    db::Dataset* tblStrojeLU = nullptr;
    db::Dataset* tblStrojeHier = nullptr;
    db::Dataset* tblDokumenty = nullptr;
    db::Dataset* tblDokumentyS = nullptr;
    db::Dataset* tblSoucasti = nullptr;
    db::Dataset* tblSoucastiS = nullptr;
    db::Dataset* m_Partneri = nullptr;
    db::Dataset* tblPartneriLU = nullptr;
    db::Dataset* m_StrojePartneri = nullptr;
    db::Dataset* tblPartneriS = nullptr;
    db::Dataset* tblDGoStavy = nullptr;
    db::Dataset* tblDGoStavyS = nullptr;
    db::Dataset* tblDenikDg = nullptr;
    db::Dataset* tblDenikDGgrid = nullptr;
    db::Dataset* tblDGoOdecty = nullptr;
    db::Dataset* tblDGoOdectyGrid = nullptr;
    // Local: fault reports
    db::Dataset* tblHlaseni = nullptr;
    db::Dataset* tblHlaseniGrid = nullptr;
    db::Dataset* tblHlaseniUdr = nullptr;
    db::Dataset* tblDokumentyHla = nullptr;
    db::Dataset* tblDokumentyHlaAll = nullptr;
    db::Dataset* tblHlaseniVTX = nullptr;
    db::Dataset* tblNevyrHlas = nullptr;
    db::Dataset* tblDokumentyVTXHla = nullptr;
    db::Dataset* tblNevyrHlasDok = nullptr;
    // Local: code lists
    db::Dataset* tblTypHlas = nullptr;
    db::Dataset* tblTypHlasLU = nullptr;
    db::Dataset* tblCisTypRes = nullptr;
    db::Dataset* tblCisTypResLU = nullptr;
    db::Dataset* tblCisProstoj = nullptr;
    db::Dataset* tblCisDrPnastr = nullptr;
    db::Dataset* m_TypOpr1 = nullptr;
    db::Dataset* m_TypOpr2 = nullptr;
    db::Dataset* m_TypOpr3 = nullptr;
    db::Dataset* m_TypOpr4 = nullptr;
    db::Dataset* m_TypOpr5 = nullptr;
    db::Dataset* m_TypOpr6 = nullptr;
    db::Dataset* tblStupneUdrzby = nullptr;
    db::Dataset* tblStupneUdrzbyLU = nullptr;
    // Local: plans and work records
    db::Dataset* tblPlanVTX = nullptr;
    db::Dataset* tblOsobniPlan = nullptr;
    db::Dataset* tblPlanPracVTX = nullptr;
    db::Dataset* tblUdrzby = nullptr;
    db::Dataset* tblUdrzbyHotoveGrid = nullptr;
    db::Dataset* tblUdrzbyPreruseneGrid = nullptr;
    db::Dataset* tblUdrzbyMat = nullptr;
    db::Dataset* tblUdrzbyPrac = nullptr;
    db::Dataset* tblDokProvUdr = nullptr;
    db::Dataset* tblUdrzbyHotoveMatGrid = nullptr;
    db::Dataset* tblUdrzbyHotovePracGrid = nullptr;
    db::Dataset* tblDokProvUdrHotove = nullptr;
    db::Dataset* tblUdrzbyPreruseneMatGrid = nullptr;
    db::Dataset* tblUdrzbyPrerusenePracGrid = nullptr;
    db::Dataset* tblDokProvUdrPrerusene = nullptr;
    // Local: movements, materials, locations, inventories
    db::Dataset* tblPohNastr = nullptr;
    db::Dataset* tblPohNastrGrid = nullptr;
    db::Dataset* tblMatCis = nullptr;
    db::Dataset* tblMatCisLU = nullptr;
    db::Dataset* tblUmisteni = nullptr;
    db::Dataset* tblInvHl = nullptr;
    db::Dataset* tblInvHlPocty = nullptr;
    db::Dataset* tblInvRd = nullptr;

    // Central: users, rights, parameters
    db::Dataset* tblUIS2 = nullptr;
    db::Dataset* tblUISparam2 = nullptr;
    db::Dataset* tblParam2 = nullptr;
    db::Dataset* tblPracovniciUIS = nullptr;
    db::Dataset* fftPracovniciLU = nullptr;
    db::Dataset* tblPracovnici = nullptr;
    db::Dataset* tblPracRights2 = nullptr;
    db::Dataset* tblUiStRightFiltry2 = nullptr;
    db::Dataset* tblUISFiltr2 = nullptr;
    db::Dataset* tblDrUdrRights2 = nullptr;
    db::Dataset* tblZamekG = nullptr;
    // Central: machines
    db::Dataset* tblStroje2 = nullptr;
    db::Dataset* tblStrojeFind2 = nullptr;
    db::Dataset* tblStrojeDenikDG2 = nullptr;
    db::Dataset* tblStrojePohNastr2 = nullptr;
    db::Dataset* tblStrojeHlas2 = nullptr;
    db::Dataset* tblStrojeHlas22 = nullptr;
    db::Dataset* tblStrojeInventura = nullptr;
    // Central: fault reports
    db::Dataset* tblHlaseni2 = nullptr;
    db::Dataset* tblHlaseniVTX2 = nullptr;
    db::Dataset* tblHlaseniFiltr2 = nullptr;
    db::Dataset* fftHlaseniLU = nullptr;
    db::Dataset* tblHlaseniUdr2 = nullptr;
    db::Dataset* tblDokumentyHla2 = nullptr;
    db::Dataset* tblDokumentyVTX2Hla = nullptr;
    // Central: code lists and machine data
    db::Dataset* tblTypHlas2 = nullptr;
    db::Dataset* tblCisTypRes2 = nullptr;
    db::Dataset* tblCisProstoj2 = nullptr;
    db::Dataset* tblCisDrPnastr2 = nullptr;
    db::Dataset* tblTypOpr1 = nullptr;
    db::Dataset* tblTypOpr2 = nullptr;
    db::Dataset* tblTypOpr3 = nullptr;
    db::Dataset* tblTypOpr4 = nullptr;
    db::Dataset* tblTypOpr5 = nullptr;
    db::Dataset* tblTypOpr6 = nullptr;
    db::Dataset* tblDokumenty2 = nullptr;
    db::Dataset* tblSoucasti2 = nullptr;
    db::Dataset* tblPartneri = nullptr;
    db::Dataset* tblStrojePartneri = nullptr;
    db::Dataset* tblUmisteni2 = nullptr;
    db::Dataset* tblMatCis2 = nullptr;
    db::Dataset* fftMatCisLU = nullptr;
    // Central: diagnostics and movements
    db::Dataset* tblDenikDg2 = nullptr;
    db::Dataset* tblDGoOdecty2 = nullptr;
    db::Dataset* tblDGoStavy2 = nullptr;
    db::Dataset* tblStrojeDGoStavy2 = nullptr;
    db::Dataset* tblPohNastr2 = nullptr;
    // Central: work records and maintenance kinds
    db::Dataset* fftUdrzbyVTX = nullptr;
    db::Dataset* tblUdrzbyVTXAll = nullptr;
    db::Dataset* fftUdrzbyMat2 = nullptr;
    db::Dataset* fftUdrzbyProfs2 = nullptr;
    db::Dataset* fftUdrzbyPrac2 = nullptr;
    db::Dataset* tblDokProvUdr2 = nullptr;
    db::Dataset* fftStupneUdrzbyVTX = nullptr;
    db::Dataset* fftStupneUdrzbyLU = nullptr;
    db::Dataset* tblStupneUdrzby2 = nullptr;
    db::Dataset* fftStupneUdrzbyProfs2 = nullptr;
    db::Dataset* fftStupneUdrzbyPrac2 = nullptr;
    // Central: plans
    db::Dataset* tblPlanVTX2 = nullptr;
    db::Dataset* tblPlanDetail = nullptr;
    db::Dataset* PlanDetail = nullptr;
    db::Dataset* tblPlanPracVTX2 = nullptr;
    db::Dataset* fftPlanPracForm = nullptr;
    db::Dataset* fftPlanProfsForm = nullptr;
    db::Dataset* fftPlanMatForm = nullptr;
    db::Dataset* fftStrojeProf = nullptr;
    db::Dataset* StrojeProf = nullptr;
    db::Dataset* tblStrojeRadyStup = nullptr;
    db::Dataset* StrojeRadyStup = nullptr;
    db::Dataset* fftStrSledPro = nullptr;

    // Handlers. Lookups find an exact key on the lookup dataset's index, opening it when closed; a lookup
    // that finds nothing leaves its calculated field empty.
    void tblStrojeCalcFields(db::Dataset& DataSet);
    void tblDenikDgDavkaDgChange(db::Dataset& DataSet);
    void tblDGoOdectyDavkaDgChange(db::Dataset& DataSet);
    void tblDenikDgStavDgChange(db::Dataset& DataSet);
    void tblDGoOdectyStavDgChange(db::Dataset& DataSet);
    void tblDenikDg2DavkaDgChange(db::Dataset& DataSet);
    void tblDGoOdecty2DavkaDgChange(db::Dataset& DataSet);
    void tblDenikDg2StavDgChange(db::Dataset& DataSet);
    void tblDGoOdecty2StavDgChange(db::Dataset& DataSet);
    bool tblUdrzbyPreruseneGridFilterRecord(const db::Dataset& DataSet) const;
    bool tblUdrzbyHotoveGridFilterRecord(const db::Dataset& DataSet) const;
    void tblUdrzbyEvidCisloStrojeChange(db::Dataset& DataSet);
    void tblUdrzbyPracHodinyChange(db::Dataset& DataSet);
    void tblUdrzbyPracCasOdChange(db::Dataset& DataSet);
    void tblUdrzbyPracCasDoChange(db::Dataset& DataSet);
    void fftUdrzbyMat2CalcFields(db::Dataset& DataSet);
    void memUdrzbyMatCalcFields(db::Dataset& DataSet);
    void tblUdrzbyHotoveMatGridCalcFields(db::Dataset& DataSet);
    void tblUdrzbyPreruseneMatGridCalcFields(db::Dataset& DataSet);
    void tblPartneriSCalcFields(db::Dataset& DataSet);
    void fftUdrzbyVTXCalcFields(db::Dataset& DataSet);
    void fftStrojeProfCalcFields(db::Dataset& DataSet);
    void fftUdrzbyPrac2CalcFields(db::Dataset& DataSet);
    void fftUdrzbyPrac2OsobniCisloChange(db::Dataset& DataSet);
    bool tblPlanDetailFilterRecord(const db::Dataset& DataSet) const;
    bool PlanDetailFilterRecord(const db::Dataset& DataSet) const;
    bool StrojeProfFilterRecord(const db::Dataset& DataSet) const;
    void tblPlanVTXCalcFields(db::Dataset& DataSet);
    void tblOsobniPlanCalcFields(db::Dataset& DataSet);
    bool tblOsobniPlanFilterRecord(const db::Dataset& DataSet);
    bool tblNevyrHlasFilterRecord(const db::Dataset& DataSet) const;
    // Colours are Windows colour numbers ($00BBGGRR), as the Color fields store them; a type without a colour
    // gives toolTipColour().
    void tblNevyrHlasCalcFields(db::Dataset& DataSet);
    void tblInvRdJeInvChange(db::Dataset& DataSet);
    void tblStrojeHierAfterOpen(db::Dataset& DataSet);
    bool m_PracovniciFilterRecord(const db::Dataset& DataSet);

signals:
    // tblStrojeHier opened while the machine tree is in use: a tree list without a data source takes it.
    void strojeHierOpened(vtx::db::Dataset* dsStrojeHier);

private:
    void createTableDatasets();
    void connectLocalHandlers();
    void connectCentralHandlers();
    const TPrihlaseni& prihlaseni() const;
    const TInstalace& instalace() const;

    Environment environment_;
    db::Database* local_ = nullptr;
    db::Database* central_ = nullptr;
};

} // namespace vtx::fieldclient
