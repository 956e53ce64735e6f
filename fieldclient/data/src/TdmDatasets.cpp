/*
 * Describes the datasets of TDM as one constant table and hands it to the shared functions that
 * create and bind them. createTableDatasets() has to come first, because bind() works on the
 * members it fills; bind() can then be given the local and the central database. Creation and
 * binding read the same table, so a new entry takes part in both. Many entries are details that
 * follow the current row of another dataset, in places a central detail behind a local master, so
 * moving in one list can change what several others show.
 */
#include "vtx/db/ModuleDatasets.h"
#include "vtx/fieldclient/TDM.h"

namespace vtx::fieldclient {

namespace {

// Fills in TDM as the class, so an entry has to name only its member, and is undefined again after
// the table to keep so short a name out of the rest of the code. The parts written after it are
// designated initialisers, which C++ accepts only in the order the structure declares them: table,
// index or orderFields, master, masterFields, detailFields, filtered. What an entry leaves out
// keeps its default.
#define DS(dataset) VTX_DATASET(TDM, dataset)

// The keys of the work record's details: machine, maintenance kind, record number.
constexpr const char* kUdrzbaKey = "EvidCisloStroje;DruhUdrzby;ProfPC";
// Paired with kUdrzbaKey and kPlanKey by position, not by name: IDstroje takes EvidCisloStroje,
// IDprof takes DruhUdrzby, and ProfPC takes ProfPC or, from a plan line, PC. A work record with
// EvidCisloStroje M1, DruhUdrzby D2 and ProfPC 3 therefore shows the details with IDstroje M1,
// IDprof D2 and ProfPC 3. Reordering one list without the other two would compare the wrong
// columns. The local details of work records also use this list as their orderFields.
constexpr const char* kDetailKey = "IDstroje;IDprof;ProfPC";
// A plan line names the same key with PC.
constexpr const char* kPlanKey = "EvidCisloStroje;DruhUdrzby;PC";

// One table may serve several entries, as m_Stroje does for tblStroje, tblStrojeLU and
// tblStrojeHier, so that each has its own position and filter. The masterFields and detailFields
// of an entry must hold equally many names in matching order. Where orderFields stands in place of
// an index, it repeats detailFields. A master may be listed after its detail, as tblStupneUdrzby2
// is after tblDrUdrRights2. Links also form chains: fftUdrzbyVTX leads fftUdrzbyProfs2, which
// leads fftUdrzbyPrac2. An entry marked filtered gives no condition here, so that has to be set
// elsewhere.
const db::DatasetSpec<TDM> kDatasets[] = {
    // Local: users, rights, parameters
    {DS(tblUIS), .table = "m_Uis", .index = "ByJmeno"},
    {DS(tblUISparam), .table = "m_UisParam", .index = "byDefault"},
    {DS(tblUISparamPodr), .table = "m_UisParam", .orderFields = "KodUIS", .master = &TDM::tblUIS,
     .masterFields = "KODUIS", .detailFields = "KodUIS"},
    {DS(tblParam), .table = "m_Param"},
    {DS(m_Pracovnici), .table = "m_Pracovnici", .index = "byOsobniCislo", .filtered = true},
    {DS(tblPracRights), .table = "m_PracRights", .index = "byKODUIS"},
    {DS(tblUiStRightFiltry), .table = "m_UiStRightFiltry", .index = "byDefault"},
    {DS(tblUISFiltr), .table = "m_UISFiltr", .index = "byFile"},
    {DS(tblDrUdrRightsVTX), .table = "m_DrUdrRights", .index = "FF$PRIMARY"},
    // Local: machines and what hangs on them
    {DS(tblStroje), .table = "m_Stroje", .index = "byEvidCisloAsc", .filtered = true},
    {DS(tblStrojeLU), .table = "m_Stroje", .index = "byEvidCisloAsc"},
    {DS(tblStrojeHier), .table = "m_Stroje", .index = "byEvidCisloAsc", .filtered = true},
    {DS(tblDokumenty), .table = "m_Dokumenty", .index = "byEvidCisloStroje", .master = &TDM::tblStroje,
     .masterFields = "EvidCislo", .detailFields = "EvidCisloStroje"},
    {DS(tblDokumentyS), .table = "m_Dokumenty", .index = "byEvidCisloStroje"},
    {DS(tblSoucasti), .table = "m_Soucasti", .index = "byEvidCislo", .master = &TDM::tblStroje,
     .masterFields = "EvidCislo", .detailFields = "EvidCisloStroje"},
    {DS(tblSoucastiS), .table = "m_Soucasti", .index = "byEvidCislo"},
    {DS(m_Partneri), .table = "m_Partneri", .index = "byKod"},
    {DS(tblPartneriLU), .table = "m_Partneri", .index = "byKod"},
    {DS(m_StrojePartneri), .table = "m_StrojePartneri", .index = "byDefault"},
    {DS(tblPartneriS), .table = "m_StrojePartneri", .index = "byDefault", .master = &TDM::tblStroje,
     .masterFields = "EvidCislo", .detailFields = "EvidCisloStroje"},
    {DS(tblDGoStavy), .table = "m_DGoStavy", .index = "byDefault"},
    {DS(tblDGoStavyS), .table = "m_DGoStavy", .index = "byDefault", .master = &TDM::tblStroje,
     .masterFields = "EvidCislo", .detailFields = "EvidCislo"},
    {DS(tblDenikDg), .table = "m_DenikDg", .index = "byEvidCislo"},
    {DS(tblDenikDGgrid), .table = "m_DenikDg", .index = "byEvidCislo"},
    {DS(tblDGoOdecty), .table = "m_DGoOdecty", .index = "byDefault"},
    {DS(tblDGoOdectyGrid), .table = "m_DGoOdecty", .index = "byDefault"},
    // Local: fault reports
    {DS(tblHlaseni), .table = "m_Hlaseni", .index = "byPorHlas"},
    {DS(tblHlaseniGrid), .table = "m_Hlaseni", .index = "byPorHlas"},
    {DS(tblHlaseniUdr), .table = "m_Hlaseni", .index = "byPorHlas"},
    {DS(tblDokumentyHla), .table = "m_DokumentyHla", .index = "byPorHlas", .master = &TDM::tblHlaseni,
     .masterFields = "PorHlas", .detailFields = "PorHlas"},
    {DS(tblDokumentyHlaAll), .table = "m_DokumentyHla", .index = "byPorHlas"},
    {DS(tblHlaseniVTX), .table = "m_HlaseniVTX", .index = "byPorHlas"},
    {DS(tblNevyrHlas), .table = "m_HlaseniVTX", .index = "byPorHlas", .filtered = true},
    {DS(tblDokumentyVTXHla), .table = "m_DokumentyVTXHla", .index = "byPorHlas"},
    {DS(tblNevyrHlasDok), .table = "m_DokumentyVTXHla", .index = "byPorHlas", .master = &TDM::tblNevyrHlas,
     .masterFields = "PorHlas", .detailFields = "PorHlas"},
    // Local: code lists
    {DS(tblTypHlas), .table = "m_TypHlas", .index = "byTyp"},
    {DS(tblTypHlasLU), .table = "m_TypHlas", .index = "byTyp"},
    {DS(tblCisTypRes), .table = "m_CisTypRes", .index = "byTyp"},
    {DS(tblCisTypResLU), .table = "m_CisTypRes", .index = "byTyp"},
    {DS(tblCisProstoj), .table = "m_CisProstoj", .index = "byDefault"},
    {DS(tblCisDrPnastr), .table = "m_CisDrPnastr", .index = "byDefault"},
    {DS(m_TypOpr1), .table = "m_TypOpr1", .index = "byTyp"},
    {DS(m_TypOpr2), .table = "m_TypOpr2", .index = "byTyp"},
    {DS(m_TypOpr3), .table = "m_TypOpr3", .index = "byTyp"},
    {DS(m_TypOpr4), .table = "m_TypOpr4", .index = "byTyp"},
    {DS(m_TypOpr5), .table = "m_TypOpr5", .index = "byTyp"},
    {DS(m_TypOpr6), .table = "m_TypOpr6", .index = "byTyp"},
    {DS(tblStupneUdrzby), .table = "m_StupneUdrzby", .index = "byNazevAsc"},
    {DS(tblStupneUdrzbyLU), .table = "m_StupneUdrzby", .index = "byNazevAsc"},
    // Local: plans and work records
    {DS(tblPlanVTX), .table = "m_Plan", .index = "byDatumAsc"},
    {DS(tblOsobniPlan), .table = "m_Plan", .index = "byDatumAsc", .filtered = true},
    {DS(tblPlanPracVTX), .table = "m_PlanPrac", .index = "byUcastUIS"},
    {DS(tblUdrzby), .table = "m_Udrzby", .index = "byMDplan"},
    {DS(tblUdrzbyHotoveGrid), .table = "m_Udrzby", .index = "byDatumZapisu", .filtered = true},
    {DS(tblUdrzbyPreruseneGrid), .table = "m_Udrzby", .index = "byDatumZapisu", .filtered = true},
    {DS(tblUdrzbyMat), .table = "m_UdrzbyMat", .orderFields = kDetailKey, .master = &TDM::tblUdrzby,
     .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(tblUdrzbyPrac), .table = "m_UdrzbyPrac", .orderFields = kDetailKey, .master = &TDM::tblUdrzby,
     .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(tblDokProvUdr), .table = "m_DokProvUdr", .orderFields = kDetailKey, .master = &TDM::tblUdrzby,
     .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(tblUdrzbyHotoveMatGrid), .table = "m_UdrzbyMat", .orderFields = kDetailKey,
     .master = &TDM::tblUdrzbyHotoveGrid, .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(tblUdrzbyHotovePracGrid), .table = "m_UdrzbyPrac", .orderFields = kDetailKey,
     .master = &TDM::tblUdrzbyHotoveGrid, .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(tblDokProvUdrHotove), .table = "m_DokProvUdr", .orderFields = kDetailKey,
     .master = &TDM::tblUdrzbyHotoveGrid, .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(tblUdrzbyPreruseneMatGrid), .table = "m_UdrzbyMat", .orderFields = kDetailKey,
     .master = &TDM::tblUdrzbyPreruseneGrid, .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(tblUdrzbyPrerusenePracGrid), .table = "m_UdrzbyPrac", .orderFields = kDetailKey,
     .master = &TDM::tblUdrzbyPreruseneGrid, .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(tblDokProvUdrPrerusene), .table = "m_DokProvUdr", .orderFields = kDetailKey,
     .master = &TDM::tblUdrzbyPreruseneGrid, .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    // Local: movements, materials, locations, inventories
    {DS(tblPohNastr), .table = "m_PohNastr", .index = "byPorPoh"},
    {DS(tblPohNastrGrid), .table = "m_PohNastr", .index = "byPorPoh"},
    {DS(tblMatCis), .table = "m_MatCis", .index = "byKodMat"},
    {DS(tblMatCisLU), .table = "m_MatCis", .index = "byKodMat"},
    {DS(tblUmisteni), .table = "m_Umisteni", .index = "byKod"},
    {DS(tblInvHl), .table = "m_InvHl", .index = "byDefault"},
    {DS(tblInvHlPocty), .table = "m_InvHl", .index = "byDefault"},
    {DS(tblInvRd), .table = "m_InvRd", .orderFields = "PorInv", .master = &TDM::tblInvHl,
     .masterFields = "PorInv", .detailFields = "PorInv"},

    // Central: users, rights, parameters
    {DS(tblUIS2), .table = "Uis"},
    {DS(tblUISparam2), .table = "UisParam"},
    {DS(tblParam2), .table = "Param"},
    {DS(tblPracovniciUIS), .table = "Pracovnici", .orderFields = "OsobniCislo", .master = &TDM::tblUIS2,
     .masterFields = "OsCis", .detailFields = "OsobniCislo"},
    {DS(fftPracovniciLU), .table = "Pracovnici", .index = "byOsobniCislo"},
    {DS(tblPracovnici), .table = "Pracovnici", .index = "byOsobniCislo"},
    {DS(tblPracRights2), .table = "PracRights"},
    {DS(tblUiStRightFiltry2), .table = "UiStRightFiltry"},
    {DS(tblUISFiltr2), .table = "UISFiltr"},
    {DS(tblDrUdrRights2), .table = "DrUdrRights", .orderFields = "IDprof", .master = &TDM::tblStupneUdrzby2,
     .masterFields = "Nazev", .detailFields = "IDprof"},
    {DS(tblZamekG), .table = "ZamekG"},
    // Central: machines; the detail copies show the machine of their master's row
    {DS(tblStroje2), .table = "Stroje", .index = "byEvidCisloAsc"},
    {DS(tblStrojeFind2), .table = "Stroje", .index = "byEvidCisloAsc"},
    {DS(tblStrojeDenikDG2), .table = "Stroje", .index = "byEvidCisloAsc", .master = &TDM::tblDenikDg2,
     .masterFields = "EvidCislo", .detailFields = "EvidCislo"},
    {DS(tblStrojePohNastr2), .table = "Stroje", .index = "byEvidCisloAsc", .master = &TDM::tblPohNastr2,
     .masterFields = "EvidCislo", .detailFields = "EvidCislo"},
    {DS(tblStrojeHlas2), .table = "Stroje", .index = "byEvidCisloAsc", .master = &TDM::tblNevyrHlas,
     .masterFields = "EvidCislo", .detailFields = "EvidCislo"},
    {DS(tblStrojeHlas22), .table = "Stroje", .index = "byEvidCisloAsc", .master = &TDM::tblHlaseni2,
     .masterFields = "EvidCislo", .detailFields = "EvidCislo"},
    {DS(tblStrojeInventura), .table = "Stroje", .index = "byEvidCisloAsc", .master = &TDM::tblInvRd,
     .masterFields = "EvidCislo", .detailFields = "EvidCislo"},
    // Central: fault reports
    {DS(tblHlaseni2), .table = "Hlaseni", .index = "byPorHlas"},
    {DS(tblHlaseniVTX2), .table = "Hlaseni", .index = "byPorHlas", .filtered = true},
    {DS(tblHlaseniFiltr2), .table = "Hlaseni", .index = "byPorHlas"},
    {DS(fftHlaseniLU), .table = "Hlaseni", .index = "byPorHlas"},
    {DS(tblHlaseniUdr2), .table = "Hlaseni", .orderFields = "PorHlas", .master = &TDM::fftUdrzbyVTX,
     .masterFields = "PorHlas", .detailFields = "PorHlas"},
    {DS(tblDokumentyHla2), .table = "DokumentyHla", .index = "byPorHlas", .master = &TDM::tblHlaseni2,
     .masterFields = "PorHlas", .detailFields = "PorHlas"},
    {DS(tblDokumentyVTX2Hla), .table = "DokumentyHla", .index = "byPorHlas", .master = &TDM::tblHlaseniVTX2,
     .masterFields = "PorHlas", .detailFields = "PorHlas", .filtered = true},
    // Central: code lists and machine data
    {DS(tblTypHlas2), .table = "TypHlas"},
    {DS(tblCisTypRes2), .table = "CisTypRes"},
    {DS(tblCisProstoj2), .table = "CisProstoj"},
    {DS(tblCisDrPnastr2), .table = "CisDrPnastr"},
    {DS(tblTypOpr1), .table = "TypOpr1", .index = "byTyp"},
    {DS(tblTypOpr2), .table = "TypOpr2", .index = "byTyp"},
    {DS(tblTypOpr3), .table = "TypOpr3", .index = "byTyp"},
    {DS(tblTypOpr4), .table = "TypOpr4", .index = "byTyp"},
    {DS(tblTypOpr5), .table = "TypOpr5", .index = "byTyp"},
    {DS(tblTypOpr6), .table = "TypOpr6", .index = "byTyp"},
    {DS(tblDokumenty2), .table = "Dokumenty"},
    {DS(tblSoucasti2), .table = "Soucasti"},
    {DS(tblPartneri), .table = "Partneri", .index = "byKod"},
    {DS(tblStrojePartneri), .table = "StrojePartneri"},
    {DS(tblUmisteni2), .table = "Umisteni", .index = "byKod"},
    {DS(tblMatCis2), .table = "MatCis", .index = "byKodMat"},
    {DS(fftMatCisLU), .table = "MatCis", .index = "byKodMat"},
    // Central: diagnostics and movements
    {DS(tblDenikDg2), .table = "DenikDg"},
    {DS(tblDGoOdecty2), .table = "DGoOdecty"},
    {DS(tblDGoStavy2), .table = "DGoStavy"},
    {DS(tblStrojeDGoStavy2), .table = "DGoStavy", .orderFields = "EvidCislo;Diagnostika",
     .master = &TDM::tblDGoOdecty2, .masterFields = "EvidCislo;Diagnostika",
     .detailFields = "EvidCislo;Diagnostika"},
    {DS(tblPohNastr2), .table = "PohNastr"},
    // Central: work records and maintenance kinds
    {DS(fftUdrzbyVTX), .table = "Udrzby"},
    {DS(tblUdrzbyVTXAll), .table = "Udrzby"},
    {DS(fftUdrzbyMat2), .table = "UdrzbyMat", .index = "byDefault", .master = &TDM::fftUdrzbyVTX,
     .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(fftUdrzbyProfs2), .table = "UdrzbyProfs", .index = "byDefault", .master = &TDM::fftUdrzbyVTX,
     .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(fftUdrzbyPrac2), .table = "UdrzbyPrac", .index = "byDefault", .master = &TDM::fftUdrzbyProfs2,
     .masterFields = "IDstroje;IDprof;ProfPC;KodProfs", .detailFields = "IDstroje;IDprof;ProfPC;KodProfs"},
    {DS(tblDokProvUdr2), .table = "DokProvUdr", .index = "byDefault", .master = &TDM::fftUdrzbyVTX,
     .masterFields = kUdrzbaKey, .detailFields = kDetailKey},
    {DS(fftStupneUdrzbyVTX), .table = "StupneUdrzby", .index = "byNazevAsc"},
    {DS(fftStupneUdrzbyLU), .table = "StupneUdrzby", .index = "byNazevAsc"},
    {DS(tblStupneUdrzby2), .table = "StupneUdrzby", .index = "byNazevAsc"},
    {DS(fftStupneUdrzbyProfs2), .table = "StupneUdrzbyProfs", .index = "byDefault",
     .master = &TDM::fftStupneUdrzbyVTX, .masterFields = "Nazev", .detailFields = "IDprof"},
    {DS(fftStupneUdrzbyPrac2), .table = "StupneUdrzbyPrac", .index = "byDefault",
     .master = &TDM::fftStupneUdrzbyProfs2, .masterFields = "IDprof;KodProfs",
     .detailFields = "IDprof;KodProfs"},
    // Central: plans
    {DS(tblPlanVTX2), .table = "Plan", .filtered = true},
    {DS(tblPlanDetail), .table = "Plan", .index = "byEvidCislo&Datum", .master = &TDM::tblUdrzby,
     .masterFields = "EvidCisloStroje", .detailFields = "EvidCisloStroje", .filtered = true},
    {DS(PlanDetail), .table = "Plan", .index = "byEvidCislo&Datum", .master = &TDM::fftUdrzbyVTX,
     .masterFields = "EvidCisloStroje", .detailFields = "EvidCisloStroje", .filtered = true},
    {DS(tblPlanPracVTX2), .table = "PlanPrac", .index = "byDefault", .master = &TDM::tblPlanVTX2,
     .masterFields = kPlanKey, .detailFields = kDetailKey, .filtered = true},
    {DS(fftPlanPracForm), .table = "PlanPrac", .index = "byDefault", .master = &TDM::tblPlanDetail,
     .masterFields = kPlanKey, .detailFields = kDetailKey},
    {DS(fftPlanProfsForm), .table = "PlanProfs", .index = "byDefault", .master = &TDM::tblPlanDetail,
     .masterFields = kPlanKey, .detailFields = kDetailKey},
    {DS(fftPlanMatForm), .table = "PlanMat", .index = "byDefault", .master = &TDM::tblPlanDetail,
     .masterFields = kPlanKey, .detailFields = kDetailKey},
    {DS(fftStrojeProf), .table = "StrojeProf"},
    {DS(StrojeProf), .table = "StrojeProf", .filtered = true},
    {DS(tblStrojeRadyStup), .table = "StrojeRadyStup", .index = "byDefault", .master = &TDM::fftUdrzbyVTX,
     .masterFields = "EvidCisloStroje", .detailFields = "EvidCislo"},
    {DS(StrojeRadyStup), .table = "StrojeRadyStup", .index = "byDefault", .master = &TDM::fftUdrzbyVTX,
     .masterFields = "EvidCisloStroje", .detailFields = "EvidCislo"},
    {DS(fftStrSledPro), .table = "StrSledPro", .index = "byVyrDat", .master = &TDM::tblStroje,
     .masterFields = "EvidCislo", .detailFields = "EvidCisStroje"},
};

#undef DS

} // namespace

// The datasets are created before the handlers are connected, because until then the members hold
// nothing a handler could be attached to. No database is passed in, so this can run before any
// connection exists. A dataset added to kDatasets needs no line here unless it also wants a
// handler, which belongs in the connect method for its side.
void TDM::createTableDatasets() {
    db::createDatasets<TDM>(*this, kDatasets);
    connectLocalHandlers();
    connectCentralHandlers();
}

// Both pointers are kept as given and not owned, so a database has to stay alive until another
// bind() replaces it. Every call covers the whole of kDatasets, and both databases are passed each
// time: to change just one of them, the caller has to pass the other again. Nothing is caught
// here, so an error raised while binding reaches the caller with local_ and central_ already set
// to the new values.
void TDM::bind(db::Database* local, db::Database* central) {
    local_ = local;
    central_ = central;
    db::bindDatasets<TDM>(*this, kDatasets, local, central);
}

} // namespace vtx::fieldclient
