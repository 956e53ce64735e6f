/*
 * A single array drives the module: the constructor creates the datasets it lists, and bind points
 * the same ones at the central database.
 */
#include "vtx/fieldclient/TDMLookUp.h"

#include "vtx/db/ModuleDatasets.h"

namespace vtx::fieldclient {

namespace {

#define DS(dataset) VTX_DATASET(TDMLookUp, dataset)

// Each row ties a member to its table and index. A new lookup needs both a member and a row here;
// without the row its pointer stays null, as the header initialises it.
const db::DatasetSpec<TDMLookUp> kDatasets[] = {
    {DS(fftMatCisLU), .table = "MatCis", .index = "byKodMat"},
    {DS(fftSkladStavLU), .table = "SkladStav", .index = "byKodMat"},
    {DS(fftPartneriLU), .table = "Partneri", .index = "byKod"},
    {DS(fftStrojeLU), .table = "Stroje", .index = "byEvidCisloAsc"},
    {DS(nxDrPohUct), .table = "DrPohUct", .index = "byDefault"},
    {DS(nxSklDokRLU), .table = "SklDokR", .index = "byCdokl&KodPol"},
    {DS(nxSklDokHLU), .table = "SklDokH", .index = "byCDokl"},
    {DS(nxCisSklUmistLU), .table = "CisSklUmist", .index = "byDefault"},
    {DS(nxCisDruhyMatLU), .table = "CisDruhyMat", .index = "byDefault"},
    {DS(nxCisSkupMatLU), .table = "CisSkupMat", .index = "byDefault"},
    {DS(nxCisDimenzeLU), .table = "CisDimenze", .index = "byDim"},
    {DS(nxCisSkladLU), .table = "CisSklad", .index = "byCislo"},
    {DS(nxSkladStavUmistLU), .table = "SkladStavUmist", .index = "byDefault"},
};

#undef DS

} // namespace

TDMLookUp::TDMLookUp(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DMLookUp"));
    db::createDatasets<TDMLookUp>(*this, kDatasets);
}

void TDMLookUp::bind(db::Database* central) {
    // The null stands for the local database, which this module does not use.
    db::bindDatasets<TDMLookUp>(*this, kDatasets, nullptr, central);
}

} // namespace vtx::fieldclient
