#include "vtx/core/StockCalcFields.h"
#include "vtx/core/StockDocumentChecks.h"
#include "vtx/core/StoreRights.h"
#include "vtx/fieldclient/TDMsklad.h"

namespace vtx::fieldclient {

namespace {

core::StockCheck ownerCheck(const db::Dataset& header, const TPrihlaseni& prihlaseni) {
    return core::checkDocumentOwner(header.value(QStringLiteral("Zapsal")).toString(), prihlaseni.JmenoUIS);
}

// A refused edit is cancelled before the user is told.
bool concludeEdit(db::Dataset& dataset, const core::StockCheck& check) {
    if (!check.accepted)
        dataset.cancel();
    return core::showStockCheck(check);
}

} // namespace

bool TDMsklad::fftCisSkladFilterRecord(const db::Dataset& DataSet) {
    return core::mayUseStore(*fftSkladRightsAll, DataSet.value(QStringLiteral("Cislo")), prihlaseni_.KodUIS,
                             prihlaseni_.TypUIS);
}

bool TDMsklad::tblCisSkladFilterRecord(const db::Dataset& DataSet) {
    return core::mayUseStore(*tblSkladRights, DataSet.value(QStringLiteral("Cislo")), prihlaseni_.KodUIS,
                             prihlaseni_.TypUIS);
}

bool TDMsklad::tblSklDokHgridFilterRecord(const db::Dataset&) {
    return true;
}

bool TDMsklad::tblSklDokHgridBeforeDelete() {
    if (!core::showStockCheck(ownerCheck(*tblSklDokHgrid, prihlaseni_)))
        return false;
    const bool wasOpen = tblSklDokRgrid->isActive();
    tblSklDokRgrid->open();
    while (!tblSklDokRgrid->isEmpty()) {
        tblSklDokRgrid->first();
        tblSklDokRgrid->remove();
    }
    if (!wasOpen)
        tblSklDokRgrid->close();
    return true;
}

bool TDMsklad::tblSklDokRgridBeforeDelete() {
    return core::showStockCheck(ownerCheck(*tblSklDokHgrid, prihlaseni_));
}

bool TDMsklad::tblSklDokHgridBeforePost() {
    return concludeEdit(*tblSklDokHgrid, ownerCheck(*tblSklDokHgrid, prihlaseni_));
}

bool TDMsklad::tblSklDokRgridBeforePost() {
    core::StockCheck check = ownerCheck(*tblSklDokHgrid, prihlaseni_);
    if (check.accepted)
        check = core::checkStockRowValues(
            core::stockDocumentKind(tblSklDokRgrid->value(QStringLiteral("Zn")).toString()),
            core::quantitiesOfRow(*tblSklDokRgrid),
            tblSklDokRgrid->value(QStringLiteral("FakCena")).value<db::Currency>(),
            {prihlaseni_.LzeNulCenyPrij, prihlaseni_.JeUpozorNulCenyPrij});
    return concludeEdit(*tblSklDokRgrid, check);
}

bool TDMsklad::changeUnderRule(db::Dataset& dataset, bool (TDMsklad::*rule)(),
                               void (db::Dataset::*change)()) {
    db::TransactionGuard transaction(*local_);
    if (!(this->*rule)())
        return false;
    (dataset.*change)();
    transaction.commit();
    return true;
}

bool TDMsklad::postSklDokHgrid() {
    return changeUnderRule(*tblSklDokHgrid, &TDMsklad::tblSklDokHgridBeforePost, &db::Dataset::post);
}

bool TDMsklad::removeSklDokHgrid() {
    return changeUnderRule(*tblSklDokHgrid, &TDMsklad::tblSklDokHgridBeforeDelete, &db::Dataset::remove);
}

bool TDMsklad::postSklDokRgrid() {
    return changeUnderRule(*tblSklDokRgrid, &TDMsklad::tblSklDokRgridBeforePost, &db::Dataset::post);
}

bool TDMsklad::removeSklDokRgrid() {
    return changeUnderRule(*tblSklDokRgrid, &TDMsklad::tblSklDokRgridBeforeDelete, &db::Dataset::remove);
}

} // namespace vtx::fieldclient
