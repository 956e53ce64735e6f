/*
 * Fills calculated fields and new-record defaults when a dataset calls the handlers connected in
 * createDatasets(). Central datasets pass to shared core functions with the current lookups() and
 * Param, while local ones look the material up in tblMatCisLU.
 */
#include "vtx/core/StockCalcFields.h"
#include "vtx/core/StockNewRecord.h"
#include "vtx/core/StockRowValues.h"
#include "vtx/fieldclient/TDMsklad.h"

namespace vtx::fieldclient {

void TDMsklad::fftMatCisCalcFields(db::Dataset& DataSet) {
    core::calcMaterialFields(DataSet, lookups());
}

void TDMsklad::fftSklDokHCalcFields(db::Dataset& DataSet) {
    core::calcStockHeaderFields(DataSet, lookups());
}

// Param is read at each call, so a changed SledSkladLokace applies from the next calculation on.
void TDMsklad::fftSklDokRCalcFields(db::Dataset& DataSet) {
    core::calcStockRowFields(DataSet, lookups(), Param.SledSkladLokace);
}

void TDMsklad::fftSkladStavAllCalcFields(db::Dataset& DataSet) {
    core::calcStockLevelFields(DataSet, lookups());
}

void TDMsklad::memSklDokRCalcFields(db::Dataset& DataSet) {
    calcLocalRow(DataSet);
}

void TDMsklad::tblSklDokRgridCalcFields(db::Dataset& DataSet) {
    calcLocalRow(DataSet);
}

void TDMsklad::tblInvPorizCalcFields(db::Dataset& DataSet) {
    calcLocalMaterial(DataSet, QStringLiteral("KodMat"), QStringLiteral("JednotkaCalc"));
}

// The header must already stand on the document the row is for, since the defaults are taken with
// fftSklDokH at hand.
void TDMsklad::fftSklDokRNewRecord(db::Dataset& DataSet) {
    core::setNewStockRowDefaults(DataSet, *fftSklDokH, *tblSklDokRpor, Param);
}

void TDMsklad::fftSklDokHNewRecord(db::Dataset& DataSet) {
    core::setNewStockHeaderDefaults(DataSet, Param);
}

// The lookup leaves tblMatCisLU on the row found, which the lines below read. An unknown code sets
// neither name nor unit.
void TDMsklad::calcLocalMaterial(db::Dataset& DataSet, const QString& kodField,
                                 const QString& jednotkaField) {
    if (!core::findInLookup(tblMatCisLU.get(), {DataSet.value(kodField)}))
        return;
    DataSet.setValue(QStringLiteral("NazevMatCalc"), tblMatCisLU->value(QStringLiteral("NazevMat")));
    DataSet.setValue(jednotkaField, tblMatCisLU->value(QStringLiteral("Jednotka")));
}

// An unknown material does not stop the sum. Prijem 5 at FakCena 12.50 gives SumaFakCena 62.50.
void TDMsklad::calcLocalRow(db::Dataset& DataSet) {
    calcLocalMaterial(DataSet, QStringLiteral("KodPol"), QStringLiteral("JednotkaLookUp"));
    const db::Currency fakCena = DataSet.value(QStringLiteral("FakCena")).value<db::Currency>();
    DataSet.setValue(QStringLiteral("SumaFakCena"), QVariant::fromValue(core::quantityTimesPrice(
                                                        core::quantitiesOfRow(DataSet).Prijem, fakCena)));
}

} // namespace vtx::fieldclient
