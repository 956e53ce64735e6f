/*
 * Fills calculated fields, sets defaults of new records and decides which rows the filtered
 * datasets show. The stock handlers hand the work to core, together with the lookups and, where
 * needed, Param. The others take a key from the row and copy values out of a lookup dataset. Some
 * results depend on the current row of another dataset, such as SklDokH for SklDokR, so that
 * dataset has to be positioned first.
 */
#include "vtx/appserver/TDM.h"
#include "vtx/core/StockCalcFields.h"
#include "vtx/core/StockLookups.h"
#include "vtx/core/StockNewRecord.h"

#include <QDateTime>

namespace vtx::appserver {

namespace {

QVariant field(const db::Dataset& row, const char* name) {
    return row.value(QString::fromLatin1(name));
}

} // namespace

void TDM::fftMatCisCalcFields(db::Dataset& DataSet) {
    core::calcMaterialFields(DataSet, DMLookUp_.stockLookups());
}

void TDM::fftSklDokHCalcFields(db::Dataset& DataSet) {
    core::calcStockHeaderFields(DataSet, DMLookUp_.stockLookups());
}

// Param is read on each call, so the setting of a newly bound database applies without attaching
// the handler again.
void TDM::fftSklDokRCalcFields(db::Dataset& DataSet) {
    core::calcStockRowFields(DataSet, DMLookUp_.stockLookups(), Param.SledSkladLokace);
}

void TDM::fftSkladStavAllCalcFields(db::Dataset& DataSet) {
    core::calcStockLevelFields(DataSet, DMLookUp_.stockLookups());
}

// tblSklDokRpor lists the rows of the same header as fftSklDokR. Being a separate dataset, it can
// be searched while fftSklDokR is in the middle of its new record.
void TDM::fftSklDokRNewRecord(db::Dataset& DataSet) {
    core::setNewStockRowDefaults(DataSet, *fftSklDokH, *tblSklDokRpor, Param);
}

void TDM::fftSklDokHNewRecord(db::Dataset& DataSet) {
    core::setNewStockHeaderDefaults(DataSet, Param);
}

// A null Send converts to false, so a mail whose flag was never set counts as unsent.
bool TDM::nxMailFiltrFilterRecord(const db::Dataset& DataSet) const {
    return !field(DataSet, "Send").toBool();
}

bool TDM::nxMailDelFilterRecord(const db::Dataset& DataSet) const {
    return field(DataSet, "Send").toBool();
}

// Both conditions must hold, and the text comparison is case-sensitive.
bool TDM::nxFiltrPagerPlanFilterRecord(const db::Dataset& DataSet) const {
    return field(DataSet, "JeAkt").toBool() &&
           field(DataSet, "Podnet").toString() == QLatin1String("DenniTestPlan");
}

// The dataset is also a detail of nxFiltrPagerPlan, so a recipient appears only when its own row
// is active and the rule it belongs to passed the filter above.
bool TDM::nxSznPagerPlanFilterRecord(const db::Dataset& DataSet) const {
    return field(DataSet, "JeAkt").toBool();
}

bool TDM::tblSklDokRexportFilterRecord(const db::Dataset& DataSet) const {
    return field(DataSet, "Zn").toString() == QLatin1String("V");
}

bool TDM::SklDokRdelFilterRecord(const db::Dataset& DataSet) const {
    // A null number would convert to 0. The null test keeps such rows out whatever value
    // kScratchDocument has.
    return !DataSet.isNull(QStringLiteral("CDokl")) &&
           field(DataSet, "CDokl").toLongLong() == kScratchDocument;
}

void TDM::SklDokRCalcFields(db::Dataset& DataSet) {
    // With no current header there is nothing to copy, and the three fields stay unset.
    if (!SklDokH->isActive() || SklDokH->recNo() < 0)
        return;
    DataSet.setValue(QStringLiteral("ZapsalCalc"), field(*SklDokH, "Zapsal"));
    // A header without DatCasFixace still gives the row its ZapsalCalc; only the date and time
    // stay empty.
    if (SklDokH->isNull(QStringLiteral("DatCasFixace")))
        return;
    const QDateTime fixace = field(*SklDokH, "DatCasFixace").toDateTime();
    DataSet.setValue(QStringLiteral("DatumCalc"), fixace.date());
    DataSet.setValue(QStringLiteral("CasCalc"), fixace.time());
}

// One KODUIS serves as the key for both lookups. withName may be true only for datasets that were
// given a CeleJmenoCalc field.
void TDM::calcUserMail(db::Dataset& DataSet, bool withName) {
    const QVariant kodUIS = field(DataSet, "KODUIS");
    core::copyFromLookup(DataSet, DMLookUp_.nxUisParamLU, {kodUIS}, {{"MailCalc", "Mail"}});
    if (withName)
        core::copyFromLookup(DataSet, DMLookUp_.nxUISkodLU, {kodUIS}, {{"CeleJmenoCalc", "CELEJMENO"}});
}

void TDM::nxSznPagerPlanCalcFields(db::Dataset& DataSet) {
    calcUserMail(DataSet, false);
}

void TDM::nxUISpositionCalcFields(db::Dataset& DataSet) {
    calcUserMail(DataSet, true);
}

void TDM::nxUISgroupRCalcFields(db::Dataset& DataSet) {
    calcUserMail(DataSet, true);
}

void TDM::tblPohybyFindCalcFields(db::Dataset& DataSet) {
    // The terminals send the worker's number as text; any other text names no worker.
    bool isNumber = false;
    // "007 " is looked up as worker 7, while "A12" skips the lookup. Batch rows store "0" for a
    // code that is no whole number, and that is looked up as worker 0.
    const qlonglong osobniCislo = field(DataSet, "KODUZV").toString().trimmed().toLongLong(&isNumber);
    if (isNumber)
        core::copyFromLookup(DataSet, DMLookUp_.fftPracovniciLU, {osobniCislo},
                             {{"JmenoUZVcalc", "CeleJmenoCalc"}});
    // Does not depend on the worker: the material name is filled even when KODUZV names nobody.
    core::copyFromLookup(DataSet, DMLookUp_.fftMatCisLU, {field(DataSet, "EANKOD")},
                         {{"NazevMatCalc", "NazevMat"}});
}

void TDM::tblUdrzbyPracExportCalcFields(db::Dataset& DataSet) {
    core::copyFromLookup(DataSet, DMLookUp_.fftPracovniciLU, {field(DataSet, "OsobniCislo")},
                         {{"Jmeno", "Jmeno"}, {"Prijmeni", "Prijmeni"}});
}

void TDM::tblHlaseniDenniTestCalcFields(db::Dataset& DataSet) {
    // The responsible worker is found in two steps: EvidCislo leads to the machine, and the
    // machine's ZodOsobaStroj leads to the worker. The second step reads the row on which the
    // first left fftStrojeLU, so it runs only after a hit; otherwise it would use a row of some
    // other machine.
    if (core::copyFromLookup(DataSet, DMLookUp_.fftStrojeLU, {field(DataSet, "EvidCislo")},
                             {{"NazevStrojeCalc", "Nazev"},
                              {"NaklStrediskoStrojeCalc", "NaklStredisko"},
                              {"StavStrojeCalc", "Stav"},
                              {"UmisteniStrojeCalc", "Umisteni"},
                              {"SKPCalc", "SKP"}}))
        core::copyFromLookup(DataSet, DMLookUp_.fftPracovniciLU,
                             {field(*DMLookUp_.fftStrojeLU, "ZodOsobaStroj")},
                             {{"ZodOsobaStrojCalc", "CeleJmenoCalc"}});
    // The four flags describe the type of the report, so reports of one TypHlas share them.
    core::copyFromLookup(DataSet, DMLookUp_.nxTypHlasLU, {field(DataSet, "TypHlas")},
                         {{"TypHlasNazevCalc", "Nazev"},
                          {"MailCalc", "Mail"},
                          {"SMSCalc", "SMS"},
                          {"PagerCalc", "Pager"},
                          {"EWOCalc", "JeEWO"}});
    core::copyFromLookup(DataSet, DMLookUp_.fftUISLU, {field(DataSet, "Kdo")},
                         {{"KdoFullLookUp", "CELEJMENO"}});
    // Moves fftPracovniciLU a second time. The name of the machine's worker has already been
    // copied by then, so the two do not disturb each other.
    core::copyFromLookup(DataSet, DMLookUp_.fftPracovniciLU, {field(DataSet, "ZodOsobaSafety")},
                         {{"ZodOsobaSafetyCalc", "CeleJmenoCalc"}});
    core::copyFromLookup(DataSet, DMLookUp_.nxCisTypResLU, {field(DataSet, "TypRes")},
                         {{"TypResNazevCalc", "Nazev"}});
}

} // namespace vtx::appserver
