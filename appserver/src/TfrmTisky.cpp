/*
 * Supplies datasets for text exports, adding columns that the tables themselves do not hold. The
 * constructor creates the datasets from kDatasets, declares their calculated fields and attaches
 * handlers; bind() later ties the same list to the central database. While a dataset is read, its
 * handler fills the extra columns from the row itself or from the lookups in DMLookUp_. Stock rows
 * and catalogue materials without stock come from separate datasets, and a set of codes already
 * written keeps the SKLADNICI export free of repeats.
 */
#include "vtx/appserver/TfrmTisky.h"

#include "vtx/core/StockLookups.h"
#include "vtx/db/ModuleDatasets.h"

namespace vtx::appserver {

namespace {

#define DS(dataset) VTX_DATASET(TfrmTisky, dataset)

// Creation and binding both walk this list, so a new dataset needs an entry here as well as a
// member. Only the entry marked filtered is given a record filter in the constructor.
const db::DatasetSpec<TfrmTisky> kDatasets[] = {
    {DS(tblSkladStavExport), .table = "SkladStav", .index = "byKodMat"},
    {DS(tblMatCisExport), .table = "MatCis", .index = "byKodMat", .filtered = true},
    {DS(tblCisSkladExport), .table = "CisSklad", .index = "byCislo"},
    {DS(tblCisSklUmistExport), .table = "CisSklUmist", .index = "byDefault"},
    {DS(tblSkladStavUmistExport), .table = "SkladStavUmist", .index = "byDefault"},
    {DS(tblSkladRightsExport), .table = "SkladRights", .index = "byKODUIS"},
};

#undef DS

const QString kOne = QStringLiteral("1");

QVariant field(const db::Dataset& row, const char* name) {
    return row.value(QString::fromLatin1(name));
}

void set(db::Dataset& row, const char* name, const QVariant& value) {
    row.setValue(QString::fromLatin1(name), value);
}

// Declares text columns that have no counterpart in the table. Each name a handler sets must be
// declared here first.
void addTextFields(db::Dataset& dataset, std::initializer_list<const char*> names) {
    for (const char* name : names)
        dataset.addCalculatedField(QString::fromLatin1(name), QMetaType::QString);
}

// The columns every card carries: the material code again and the two fixed ones.
void setCardCodes(db::Dataset& row) {
    set(row, "CISSKK", field(row, "KodMat"));
    set(row, "KATSKK", kOne);
    set(row, "JEDVZT", kOne);
}

} // namespace

TfrmTisky::TfrmTisky(TDMLookUp& DMLookUp, QObject* parent) : QObject(parent), DMLookUp_(DMLookUp) {
    setObjectName(QStringLiteral("frmTisky"));
    db::createDatasets<TfrmTisky>(*this, kDatasets);
    addTextFields(*tblCisSkladExport, {"POLSKL"});
    tblCisSkladExport->setCalcFieldsHandler([this](db::Dataset& ds) { tblCisSkladExportCalcFields(ds); });
    addTextFields(*tblSkladStavExport, {"CISSKK", "KATSKK", "NAZSKK", "JEDSKK", "JEDVZT", "SPEC", "JINYKOD"});
    tblSkladStavExport->setCalcFieldsHandler([this](db::Dataset& ds) { tblSkladStavExportCalcFields(ds); });
    addTextFields(*tblMatCisExport,
                  {"CISSKK", "KATSKK", "NAZSKK", "JEDSKK", "JEDVZT", "KODSKL", "SPEC", "JINYKOD"});
    tblMatCisExport->setCalcFieldsHandler([this](db::Dataset& ds) { tblMatCisExportCalcFields(ds); });
    tblMatCisExport->setRecordFilter(
        [this](const db::Dataset& ds) { return tblMatCisExportFilterRecord(ds); });
    addTextFields(*tblSkladStavUmistExport, {"CISSKK", "NAZSKK", "KODBTH", "JEDSKK", "JEDVZT"});
    tblSkladStavUmistExport->setCalcFieldsHandler(
        [this](db::Dataset& ds) { tblSkladStavUmistExportCalcFields(ds); });
    addTextFields(*tblSkladRightsExport, {"NAZUZV"});
    tblSkladRightsExport->setCalcFieldsHandler(
        [this](db::Dataset& ds) { tblSkladRightsExportCalcFields(ds); });
}

void TfrmTisky::bind(db::Database* central) {
    db::bindDatasets<TfrmTisky>(*this, kDatasets, nullptr, central);
}

// Writes "0" when JednaLokaceCisSkl is true and "1" otherwise; a null flag counts as false and so
// gives "1".
void TfrmTisky::tblCisSkladExportCalcFields(db::Dataset& DataSet) {
    set(DataSet, "POLSKL", field(DataSet, "JednaLokaceCisSkl").toBool() ? QStringLiteral("0") : kOne);
}

void TfrmTisky::tblSkladStavExportCalcFields(db::Dataset& DataSet) {
    setCardCodes(DataSet);
    // A stock row has only the material code, so the descriptive columns come from the material
    // lookup. In each pair the export column stands first and the lookup column second.
    core::copyFromLookup(
        DataSet, DMLookUp_.fftMatCisLU, {field(DataSet, "KodMat")},
        {{"NAZSKK", "NazevMat"}, {"JEDSKK", "Jednotka"}, {"SPEC", "Specifikace"}, {"JINYKOD", "JinyKodMat"}});
}

// The row is itself a material record, so everything is copied directly and no lookup is needed.
// KODSKL gets a fixed text.
void TfrmTisky::tblMatCisExportCalcFields(db::Dataset& DataSet) {
    setCardCodes(DataSet);
    set(DataSet, "NAZSKK", field(DataSet, "NazevMat"));
    set(DataSet, "JEDSKK", field(DataSet, "Jednotka"));
    set(DataSet, "KODSKL", QStringLiteral("MatCis"));
    set(DataSet, "SPEC", field(DataSet, "Specifikace"));
    set(DataSet, "JINYKOD", field(DataSet, "JinyKodMat"));
}

// Sets its codes one by one instead of calling setCardCodes(), because this dataset declares no
// KATSKK column.
void TfrmTisky::tblSkladStavUmistExportCalcFields(db::Dataset& DataSet) {
    set(DataSet, "CISSKK", field(DataSet, "KodMat"));
    set(DataSet, "JEDVZT", kOne);
    core::copyFromLookup(DataSet, DMLookUp_.fftMatCisLU, {field(DataSet, "KodMat")},
                         {{"NAZSKK", "NazevMat"}, {"JEDSKK", "Jednotka"}});
}

void TfrmTisky::tblSkladRightsExportCalcFields(db::Dataset& DataSet) {
    core::copyFromLookup(DataSet, DMLookUp_.nxUISkodLU, {field(DataSet, "KodUIS")},
                         {{"NAZUZV", "CELEJMENO"}});
}

// Keeps only materials whose code is not found in the stock lookup. Those with stock are already
// covered by tblSkladStavExport, so without the filter they would be exported twice.
bool TfrmTisky::tblMatCisExportFilterRecord(const db::Dataset& DataSet) const {
    return !core::findInLookup(DMLookUp_.fftSkladStavLU, {field(DataSet, "KodMat")});
}

// Lets the first record of each KodUIS through and holds back later ones: codes 7, 7, 9 give true,
// false, true. A null code converts to 0, so records without a code count as one.
bool TfrmTisky::SMExportToTextSKLADNICIBeforeRecord(const db::Dataset& DataSet) {
    const qlonglong kodUIS = field(DataSet, "KodUIS").toLongLong();
    if (skladniciWritten_.contains(kodUIS))
        return false;
    skladniciWritten_.insert(kodUIS);
    return true;
}

// Has to run before the export is repeated, or the codes remembered from the previous run would be
// held back again.
void TfrmTisky::resetSkladnici() {
    skladniciWritten_.clear();
}

} // namespace vtx::appserver
