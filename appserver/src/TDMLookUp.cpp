/*
 * Owns the lookup datasets of the application server and describes them in one table of member,
 * database table and index. The constructor creates the datasets from that table, and bind later
 * attaches the same entries to the central database, so a new lookup needs a member and a row
 * here. The stock code receives a subset of them as pointers.
 */
#include "vtx/appserver/TDMLookUp.h"

#include "vtx/db/ModuleDatasets.h"

namespace vtx::appserver {

namespace {

#define DS(dataset) VTX_DATASET(TDMLookUp, dataset)

// Uis appears twice because each dataset has its own index: one goes by ByJmeno, the other by
// FF$PRIMARY.
const db::DatasetSpec<TDMLookUp> kDatasets[] = {
    {DS(fftMatCisLU), .table = "MatCis", .index = "byKodMat"},
    {DS(fftSkladStavLU), .table = "SkladStav", .index = "byKodMat"},
    {DS(nxSkladStavUmistLU), .table = "SkladStavUmist", .index = "byDefault"},
    {DS(nxCisSkladLU), .table = "CisSklad", .index = "byCislo"},
    {DS(nxCisSklUmistLU), .table = "CisSklUmist", .index = "byDefault"},
    {DS(nxCisDruhyMatLU), .table = "CisDruhyMat", .index = "byDefault"},
    {DS(nxCisSkupMatLU), .table = "CisSkupMat", .index = "byDefault"},
    {DS(nxCisDimenzeLU), .table = "CisDimenze", .index = "byDim"},
    {DS(nxDrPohUct), .table = "DrPohUct", .index = "byDefault"},
    {DS(fftPartneriLU), .table = "Partneri", .index = "byKod"},
    {DS(fftStrojeLU), .table = "Stroje", .index = "byEvidCisloAsc"},
    {DS(fftPracovniciLU), .table = "Pracovnici", .index = "byOsobniCislo"},
    {DS(fftUISLU), .table = "Uis", .index = "ByJmeno"},
    {DS(nxUISkodLU), .table = "Uis", .index = "FF$PRIMARY"},
    {DS(nxUisParamLU), .table = "UisParam", .index = "byDefault"},
    {DS(nxTypHlasLU), .table = "TypHlas", .index = "byTyp"},
    {DS(nxCisTypResLU), .table = "CisTypRes", .index = "byTyp"},
};

#undef DS

} // namespace

TDMLookUp::TDMLookUp(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DMLookUp"));
    // This fills the member pointers, so it must come before the calculated field is added to
    // fftPracovniciLU.
    db::createDatasets<TDMLookUp>(*this, kDatasets);
    fftPracovniciLU->addCalculatedField(QStringLiteral("CeleJmenoCalc"), QMetaType::QString);
    fftPracovniciLU->setCalcFieldsHandler([this](db::Dataset& ds) { fftPracovniciLUCalcFields(ds); });
}

void TDMLookUp::bind(db::Database* central) {
    db::bindDatasets<TDMLookUp>(*this, kDatasets, nullptr, central);
}

// The result only refers to the datasets, so it must not be used after this object is gone.
core::StockLookups TDMLookUp::stockLookups() const {
    return {.fftMatCisLU = fftMatCisLU,
            .fftSkladStavLU = fftSkladStavLU,
            .nxSkladStavUmistLU = nxSkladStavUmistLU,
            .nxCisSkladLU = nxCisSkladLU,
            .nxCisSklUmistLU = nxCisSklUmistLU,
            .nxCisDruhyMatLU = nxCisDruhyMatLU,
            .nxCisSkupMatLU = nxCisSkupMatLU,
            .nxCisDimenzeLU = nxCisDimenzeLU,
            .nxDrPohUct = nxDrPohUct,
            .fftPartneriLU = fftPartneriLU,
            .fftStrojeLU = fftStrojeLU};
}

// Puts the two name fields together with one space between; a null Jmeno counts as empty text and
// leaves that space in front.
void TDMLookUp::fftPracovniciLUCalcFields(db::Dataset& DataSet) {
    DataSet.setValue(QStringLiteral("CeleJmenoCalc"),
                     DataSet.value(QStringLiteral("Jmeno")).toString() + QLatin1Char(' ') +
                         DataSet.value(QStringLiteral("Prijmeni")).toString());
}

} // namespace vtx::appserver
