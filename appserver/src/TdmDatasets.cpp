/*
 * Describes the datasets of TDM in one table, and creates, links and binds them from it. The
 * constructor creates the objects and then attaches calculated fields, new-record defaults and
 * filters, once for their whole life. bind can run many times: it points the same objects at
 * another database or at none, reloads the stock parameters and emits bound for listeners such as
 * TabZubra. The names of the calculated fields added here must match those the handlers write.
 */
#include "vtx/appserver/TDM.h"
#include "vtx/core/StockCalcFields.h"
#include "vtx/db/ModuleDatasets.h"
#include "vtx/platform/Error.h"

namespace vtx::appserver {

namespace {

// Shortens the entries below by filling in TDM as the owner; it is undefined again right after the
// table.
#define DS(dataset) VTX_DATASET(TDM, dataset)

// A row belongs to a header only when all three fields agree. The fields have the same names in
// both tables, so this one string serves as master and as detail key.
constexpr const char* kDocumentRowKey = "CDokl;Zn;Sklad";

// Several entries open the same table, each with its own order, link and current row, so moving
// one leaves the others in place. Master and detail fields pair up by position: EvidCisloStroje is
// matched with IDstroje, DruhUdrzby with IDprof, and ProfPC with ProfPC. Each master stands above
// its details. An entry marked filtered gets its record filter in connectHandlers, so a new one
// needs a line there as well.
const db::DatasetSpec<TDM> kDatasets[] = {
    // Stock documents; byCDokl orders a document's rows by Por.
    {DS(fftSklDokH), .table = "SklDokH", .index = "byCDokl"},
    {DS(fftSklDokR), .table = "SklDokR", .index = "byCDokl", .master = &TDM::fftSklDokH,
     .masterFields = kDocumentRowKey, .detailFields = kDocumentRowKey},
    {DS(SklDokH), .table = "SklDokH", .index = "byCDokl"},
    {DS(SklDokR), .table = "SklDokR", .index = "byCDokl", .master = &TDM::SklDokH,
     .masterFields = kDocumentRowKey, .detailFields = kDocumentRowKey},
    {DS(tblSklDokRpor), .table = "SklDokR", .index = "byCDokl", .master = &TDM::fftSklDokH,
     .masterFields = kDocumentRowKey, .detailFields = kDocumentRowKey},
    {DS(tblSklDokRminus), .table = "SklDokR", .index = "byCdokl&KodPol", .master = &TDM::fftSklDokR,
     .masterFields = "CDokl;KodPol", .detailFields = "CDokl;KodPol"},
    {DS(tblSklDokRminusLokace), .table = "SklDokR", .index = "byLokace", .master = &TDM::fftSklDokR,
     .masterFields = "CDokl;KodPol;Umisteni", .detailFields = "CDokl;KodPol;Umisteni"},
    {DS(tblSklDokRexport), .table = "SklDokR", .index = "byCdokl&KodPol", .filtered = true},
    {DS(SklDokRdel), .table = "SklDokR", .filtered = true},
    {DS(fftSkladStavAll), .table = "SkladStav", .index = "byKodMat"},
    {DS(nxSkladStavUmistAll), .table = "SkladStavUmist", .index = "byDefault"},
    {DS(tblCisSklUmist), .table = "CisSklUmist"},
    {DS(tblCisSkladKontr), .table = "CisSklad", .index = "byCislo"},
    {DS(tblMatCisKontr), .table = "MatCis", .index = "byKodMat"},
    {DS(fftMatCis), .table = "MatCis", .index = "byKodMat"},
    // Staging rows of the handheld terminals
    {DS(tblPohybyFind), .table = "Pohyby", .index = "byDefault"},
    {DS(tblPohybyDel), .table = "Pohyby", .index = "byDefault"},
    {DS(tblPohybyOzn), .table = "Pohyby", .index = "byDefault", .master = &TDM::fftSklDokR,
     .masterFields = "Dim4", .detailFields = "CISLO"},
    // Maintenance export
    {DS(tblUdrzbyExport), .table = "Udrzby", .index = "byDatumAsc"},
    {DS(tblUdrzbyPracExport), .table = "UdrzbyPrac", .index = "byUcastUIS", .master = &TDM::tblUdrzbyExport,
     .masterFields = "EvidCisloStroje;DruhUdrzby;ProfPC", .detailFields = "IDstroje;IDprof;ProfPC"},
    // Internal messages, mail settings and the mail queue
    {DS(fftMessage), .table = "Message"},
    {DS(fftMsgTarget), .table = "MsgTarget"},
    {DS(fftEparam), .table = "Eparam"},
    {DS(nxMail), .table = "Mail"},
    {DS(nxMailFiltr), .table = "Mail", .index = "byID", .filtered = true},
    {DS(nxMailFiltrProc), .table = "Mail", .index = "byID", .master = &TDM::nxMailFiltr, .masterFields = "ID",
     .detailFields = "ID"},
    {DS(nxMailDel), .table = "Mail", .index = "byID", .filtered = true},
    // Mail rules and recipients
    {DS(nxSznPager), .table = "SznPager", .index = "byDefault"},
    {DS(nxFiltrPager), .table = "FiltrPager", .index = "byDefault"},
    {DS(tblSznPager), .table = "SznPager", .index = "byDefault", .master = &TDM::nxFiltrPager,
     .masterFields = "PorFP", .detailFields = "PorFP"},
    {DS(nxFiltrPagerPlan), .table = "FiltrPager", .index = "byDefault", .filtered = true},
    {DS(nxSznPagerPlan), .table = "SznPager", .index = "byDefault", .master = &TDM::nxFiltrPagerPlan,
     .masterFields = "PorFP", .detailFields = "PorFP", .filtered = true},
    {DS(nxUISposition), .table = "UISposition", .index = "byDefault"},
    {DS(nxUISgroupH), .table = "UISgroupH"},
    {DS(nxUISgroupR), .table = "UISgroupR", .index = "byUISgr", .master = &TDM::nxUISgroupH,
     .masterFields = "UISgr", .detailFields = "UISgr"},
    {DS(tblUIS), .table = "Uis", .index = "byCeleJmeno"},
    {DS(tblUisParam), .table = "UisParam", .index = "byDefault", .master = &TDM::tblUIS,
     .masterFields = "KODUIS", .detailFields = "KodUIS"},
    {DS(tblPracovnici), .table = "Pracovnici", .index = "byOsobniCislo"},
    // Saved filters, fault reports and plans
    {DS(tblUISfiltr), .table = "UISFiltr", .index = "byCis"},
    {DS(UISfiltrVstupni), .table = "UISFiltr", .index = "byFile"},
    {DS(fftUISfiltr), .table = "UISFiltr", .index = "byOsobniPor"},
    {DS(tblHlaseniFiltr), .table = "Hlaseni", .index = "byPorHlas"},
    {DS(fHlaseni), .table = "Hlaseni"},
    {DS(fPlan), .table = "Plan", .index = "byDatum"},
    {DS(tblHlaseniDenniTest), .table = "Hlaseni", .index = "byPorHlas"},
    // Report templates and the work records of a printed report
    {DS(tblTemplate), .table = "Template", .index = "byReport"},
    {DS(tblUdrzbyHlas), .table = "Udrzby", .index = "byPorHlas2"},
};

#undef DS

// Binds a member function to its object in the form a dataset can call. The pointer is captured as
// it is, so the TDM must still exist whenever the dataset calculates or starts a record.
template <class Handler> db::Dataset::Handler calc(TDM* dm, Handler handler) {
    return [dm, handler](db::Dataset& ds) { (dm->*handler)(ds); };
}

// The counterpart of calc for filters: the row and the TDM are both const, and the result tells
// whether the row stays visible.
template <class Filter> db::Dataset::RecordFilter filter(const TDM* dm, Filter handler) {
    return [dm, handler](const db::Dataset& ds) { return (dm->*handler)(ds); };
}

// The names are read as Latin-1, so plain ASCII field names come through unchanged.
void addCalculatedFields(db::Dataset& dataset,
                         std::initializer_list<std::pair<const char*, QMetaType::Type>> fields) {
    for (const auto& [name, type] : fields)
        dataset.addCalculatedField(QString::fromLatin1(name), type);
}

// The size matters for text fields; number fields such as Word32 leave it at 0.
db::FieldDef memoryField(const char* name, db::FieldType type, int size = 0) {
    db::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    return def;
}

} // namespace

// DMLookUp is kept by reference and read by the handlers on each calculation, so it has to outlive
// this object.
TDM::TDM(TDMLookUp& DMLookUp, QObject* parent) : QObject(parent), DMLookUp_(DMLookUp) {
    setObjectName(QStringLiteral("DM"));
    // Has its fields spelled out here because it is a memory dataset with no entry in kDatasets.
    // For the same reason bind does not touch it through the table.
    memUdrzbyPracExport = new db::Dataset({memoryField("CisPracPri", db::FieldType::ShortString, 45),
                                           memoryField("OsobniCislo", db::FieldType::Word32),
                                           memoryField("Jmeno", db::FieldType::ShortString, 15),
                                           memoryField("Prijmeni", db::FieldType::ShortString, 20)},
                                          this);
    memUdrzbyPracExport->setObjectName(QStringLiteral("memUdrzbyPracExport"));
    // Must run before connectHandlers, which dereferences the dataset pointers that are filled in
    // here.
    db::createDatasets<TDM>(*this, kDatasets);
    connectHandlers();
}

// A null database unbinds everything. The order matters: the datasets and Param are already
// switched when bound is emitted, so a listener that reads them or calls central() sees the new
// state.
void TDM::bind(db::Database* central) {
    central_ = central;
    db::bindDatasets<TDM>(*this, kDatasets, nullptr, central);
    readParam();
    emit bound();
}

void TDM::readParam() {
    // Without a database the parameters return to their defaults, so the values of the previous
    // database do not linger.
    Param = central_ ? core::readStockParams(*central_) : core::StockParams();
}

// Throws when nothing is bound rather than returning zero sums, which a caller could take for an
// empty document.
core::StockDocumentSums TDM::ffqSumFak(qint64 CDokl) const {
    if (!central_)
        throw Error(ErrorCode::InvalidState, QStringLiteral("ffqSumFak: no database is bound"));
    return core::sumStockDocument(*central_, CDokl);
}

// For each dataset the calculated fields are added before the handler that fills them. The
// handlers are tied to the dataset objects and not to a database, so a later bind does not need to
// attach them again.
void TDM::connectHandlers() {
    // For the stock datasets the field lists live in core, next to the functions that calculate
    // them. The datasets further down list their fields here and fill them in this class.
    core::addMaterialCalcFields(*fftMatCis);
    fftMatCis->setCalcFieldsHandler(calc(this, &TDM::fftMatCisCalcFields));
    core::addStockHeaderCalcFields(*fftSklDokH);
    fftSklDokH->setCalcFieldsHandler(calc(this, &TDM::fftSklDokHCalcFields));
    fftSklDokH->setNewRecordHandler(calc(this, &TDM::fftSklDokHNewRecord));
    core::addStockRowCalcFields(*fftSklDokR);
    fftSklDokR->setCalcFieldsHandler(calc(this, &TDM::fftSklDokRCalcFields));
    fftSklDokR->setNewRecordHandler(calc(this, &TDM::fftSklDokRNewRecord));
    core::addStockLevelCalcFields(*fftSkladStavAll);
    fftSkladStavAll->setCalcFieldsHandler(calc(this, &TDM::fftSkladStavAllCalcFields));

    // These three values come from the current header in SklDokH, not from the row's own table.
    addCalculatedFields(
        *SklDokR,
        {{"ZapsalCalc", QMetaType::QString}, {"DatumCalc", QMetaType::QDate}, {"CasCalc", QMetaType::QTime}});
    SklDokR->setCalcFieldsHandler(calc(this, &TDM::SklDokRCalcFields));
    addCalculatedFields(*tblPohybyFind,
                        {{"JmenoUZVcalc", QMetaType::QString}, {"NazevMatCalc", QMetaType::QString}});
    tblPohybyFind->setCalcFieldsHandler(calc(this, &TDM::tblPohybyFindCalcFields));
    // The export table holds only the worker's number; both name parts are looked up by
    // OsobniCislo.
    addCalculatedFields(*tblUdrzbyPracExport,
                        {{"Jmeno", QMetaType::QString}, {"Prijmeni", QMetaType::QString}});
    tblUdrzbyPracExport->setCalcFieldsHandler(calc(this, &TDM::tblUdrzbyPracExportCalcFields));
    // Has no CeleJmenoCalc, which is why its handler calls calcUserMail without the name. The two
    // datasets in the next loop do have it and ask for the name too.
    addCalculatedFields(*nxSznPagerPlan, {{"MailCalc", QMetaType::QString}});
    nxSznPagerPlan->setCalcFieldsHandler(calc(this, &TDM::nxSznPagerPlanCalcFields));
    for (db::Dataset* holders : {nxUISposition, nxUISgroupR})
        addCalculatedFields(*holders,
                            {{"MailCalc", QMetaType::QString}, {"CeleJmenoCalc", QMetaType::QString}});
    nxUISposition->setCalcFieldsHandler(calc(this, &TDM::nxUISpositionCalcFields));
    nxUISgroupR->setCalcFieldsHandler(calc(this, &TDM::nxUISgroupRCalcFields));
    // Both datasets read Hlaseni and share one handler, so they need exactly the same set of
    // calculated fields. A field added for only one of them would be missing when the handler runs
    // for the other.
    for (db::Dataset* reports : {fHlaseni, tblHlaseniDenniTest}) {
        addCalculatedFields(*reports, {{"NazevStrojeCalc", QMetaType::QString},
                                       {"NaklStrediskoStrojeCalc", QMetaType::QString},
                                       {"StavStrojeCalc", QMetaType::QString},
                                       {"UmisteniStrojeCalc", QMetaType::QString},
                                       {"SKPCalc", QMetaType::QString},
                                       {"ZodOsobaStrojCalc", QMetaType::QString},
                                       {"TypHlasNazevCalc", QMetaType::QString},
                                       {"MailCalc", QMetaType::Bool},
                                       {"SMSCalc", QMetaType::Bool},
                                       {"PagerCalc", QMetaType::Bool},
                                       {"EWOCalc", QMetaType::Bool},
                                       {"KdoFullLookUp", QMetaType::QString},
                                       {"ZodOsobaSafetyCalc", QMetaType::QString},
                                       {"TypResNazevCalc", QMetaType::QString}});
        reports->setCalcFieldsHandler(calc(this, &TDM::tblHlaseniDenniTestCalcFields));
    }

    // This filter and the next divide Mail by its Send flag: nxMailFiltr shows the unsent rows and
    // nxMailDel the sent ones. nxMailFiltrProc has no filter of its own and reaches a row through
    // the ID of the current nxMailFiltr row.
    nxMailFiltr->setRecordFilter(filter(this, &TDM::nxMailFiltrFilterRecord));
    nxMailDel->setRecordFilter(filter(this, &TDM::nxMailDelFilterRecord));
    nxFiltrPagerPlan->setRecordFilter(filter(this, &TDM::nxFiltrPagerPlanFilterRecord));
    nxSznPagerPlan->setRecordFilter(filter(this, &TDM::nxSznPagerPlanFilterRecord));
    tblSklDokRexport->setRecordFilter(filter(this, &TDM::tblSklDokRexportFilterRecord));
    SklDokRdel->setRecordFilter(filter(this, &TDM::SklDokRdelFilterRecord));
}

} // namespace vtx::appserver
