/*
 * Computes calculated fields, fills dependent fields and decides which records the filters let
 * through. A handler gets the current record, reads it by field name, often searches a lookup
 * dataset by key, and writes the result back to the same record. The lookups are shared and a
 * search positions them, so values must be read from the found row before the same lookup is
 * searched again. Small helpers hold the common rules, and several handlers simply forward to them
 * or to each other.
 */
#include "vtx/core/StockLookups.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TimeText.h"

#include <QScopeGuard>
#include <cmath>

namespace vtx::fieldclient {

namespace {

QString name(const char* field) {
    return QString::fromLatin1(field);
}

QVariant value(const db::Dataset& dataset, const char* field) {
    return dataset.value(name(field));
}

// Returns an invalid QVariant on a miss. Callers store that result as well, so the field becomes
// empty and does not keep a value belonging to another key.
QVariant lookUp(db::Dataset* lookup, const QVariant& key, const char* field) {
    return core::findInLookup(lookup, {key}) ? value(*lookup, field) : QVariant();
}

// The comparison is exact and case-sensitive; an empty TypOdectu matches neither kind, so the
// handlers then change nothing.
bool isTypOdectu(const db::Dataset& reading, const char* typ) {
    return value(reading, "TypOdectu").toString() == QLatin1String(typ);
}

// Reading by increment: the state follows from the increments, so a typed increment clears it.
void clearStavOnIncrement(db::Dataset& reading) {
    // With "Napocet", typing 50 into DavkaDg sets StavDg to 0. The test also stops the reverse
    // handler, which acts only on "Stav", from wiping the increment just typed.
    if (isTypOdectu(reading, "Napocet"))
        reading.setValue(name("StavDg"), 0.0);
}

// Reading by state: the increment follows from the states, so a typed state clears it.
void clearDavkaOnState(db::Dataset& reading) {
    if (isTypOdectu(reading, "Stav"))
        reading.setValue(name("DavkaDg"), 0.0);
}

// The central reading knows the previous state: increment and state give each other.
void stavFromDavka(db::Dataset& reading) {
    // With MinStavDg 1200, an increment of 50 gives the state 1250. An empty field counts as 0 in
    // the sum.
    if (isTypOdectu(reading, "Napocet"))
        reading.setValue(name("StavDg"),
                         value(reading, "MinStavDg").toDouble() + value(reading, "DavkaDg").toDouble());
}

// Inverse of stavFromDavka: state 1250 with MinStavDg 1200 gives 50, and a state below MinStavDg
// gives a negative increment. Each acts on its own TypOdectu, so the calculated field does not
// recalculate the typed one.
void davkaFromStav(db::Dataset& reading) {
    if (isTypOdectu(reading, "Stav"))
        reading.setValue(name("DavkaDg"),
                         value(reading, "StavDg").toDouble() - value(reading, "MinStavDg").toDouble());
}

} // namespace

// Fallback colour for reports whose type gives none; see tblNevyrHlasCalcFields.
int TDM::toolTipColour() {
    return core::windowsColourOf(core::colourOf(core::colour::clInfoBk));
}

// Number "S12" and name "Lis" give "[S12] Lis". Both arguments go into one arg call, so a "%2"
// inside the number is not mistaken for a placeholder.
QString TDM::NazevStroje(const QString& evidCislo, const QString& nazev) {
    return QStringLiteral("[%1] %2").arg(evidCislo, nazev);
}

void TDM::tblStrojeCalcFields(db::Dataset& DataSet) {
    DataSet.setValue(name("NazevCalc"),
                     NazevStroje(value(DataSet, "EvidCislo").toString(), value(DataSet, "Nazev").toString()));
}

void TDM::tblDenikDgDavkaDgChange(db::Dataset& DataSet) {
    clearStavOnIncrement(DataSet);
}

void TDM::tblDGoOdectyDavkaDgChange(db::Dataset& DataSet) {
    clearStavOnIncrement(DataSet);
}

void TDM::tblDenikDgStavDgChange(db::Dataset& DataSet) {
    clearDavkaOnState(DataSet);
}

void TDM::tblDGoOdectyStavDgChange(db::Dataset& DataSet) {
    clearDavkaOnState(DataSet);
}

void TDM::tblDenikDg2DavkaDgChange(db::Dataset& DataSet) {
    stavFromDavka(DataSet);
}

void TDM::tblDGoOdecty2DavkaDgChange(db::Dataset& DataSet) {
    stavFromDavka(DataSet);
}

void TDM::tblDenikDg2StavDgChange(db::Dataset& DataSet) {
    davkaFromStav(DataSet);
}

void TDM::tblDGoOdecty2StavDgChange(db::Dataset& DataSet) {
    davkaFromStav(DataSet);
}

bool TDM::tblUdrzbyPreruseneGridFilterRecord(const db::Dataset& DataSet) const {
    return value(DataSet, "JeNP").toBool();
}

bool TDM::tblUdrzbyHotoveGridFilterRecord(const db::Dataset& DataSet) const {
    // An empty JeNP reads as false, so such a record appears here and not in the other grid.
    return !value(DataSet, "JeNP").toBool();
}

void TDM::tblUdrzbyEvidCisloStrojeChange(db::Dataset& DataSet) {
    // Pairs of machine field and record field; the names differ for Riziko and Typ1 to Typ4, which
    // gain an S in the record.
    static const QList<std::pair<const char*, const char*>> machineToRecord = {
        {"NaklStredisko", "NaklStredisko"},
        {"BodOdstavky", "BodOdstavky"},
        {"Umisteni", "Umisteni"},
        {"Utvar", "Utvar"},
        {"Riziko", "RizikoS"},
        {"Typ1", "Typ1S"},
        {"Typ2", "Typ2S"},
        {"Typ3", "Typ3S"},
        {"Typ4", "Typ4S"},
        {"ZodOsobaStroj", "ZodOsobaStroj"},
        {"CenaProstoje", "CenaProstoje"}}; // the push prices the record's downtime by it
    // The lookup is open only during this handler. The guard closes it on every way out, including
    // the early return and an exception, so other code cannot count on it remaining open across a
    // machine change.
    tblStrojeLU->open();
    const auto closeLookup = qScopeGuard([this] { tblStrojeLU->close(); });
    // An unknown machine number leaves the fields copied from the previous machine untouched.
    if (!tblStrojeLU->findKey({value(DataSet, "EvidCisloStroje")}))
        return;
    // Empty machine values are copied too and replace what the record held.
    for (const auto& [machineField, recordField] : machineToRecord)
        DataSet.setValue(name(recordField), value(*tblStrojeLU, machineField));
}

void TDM::tblUdrzbyPracHodinyChange(db::Dataset& DataSet) {
    // Rounding matters because decimal hours rarely give whole minutes: 1.33 h is 79.8, stored as
    // 80 where plain truncation would store 79.
    DataSet.setValue(name("Minuty"), qint64(std::lround(value(DataSet, "Hodiny").toDouble() * 60)));
}

// Reads both times from the record, whichever changed, which is why the CasDo handler can forward
// here.
void TDM::tblUdrzbyPracCasOdChange(db::Dataset& DataSet) {
    DataSet.setValue(name("Hodiny"),
                     hoursOfWork(value(DataSet, "CasOd").toTime(), value(DataSet, "CasDo").toTime()));
}

void TDM::tblUdrzbyPracCasDoChange(db::Dataset& DataSet) {
    tblUdrzbyPracCasOdChange(DataSet);
}

void TDM::fftUdrzbyMat2CalcFields(db::Dataset& DataSet) {
    DataSet.setValue(name("CenaMatCalc"), lookUp(fftMatCisLU, value(DataSet, "KodMat"), "Cena"));
}

// Not bound to a dataset in connectLocalHandlers itself; the handlers of both material grids call
// it.
void TDM::memUdrzbyMatCalcFields(db::Dataset& DataSet) {
    DataSet.setValue(name("NazevMatCalc"), lookUp(tblMatCisLU, value(DataSet, "KodMat"), "NazevMat"));
}

void TDM::tblUdrzbyHotoveMatGridCalcFields(db::Dataset& DataSet) {
    memUdrzbyMatCalcFields(DataSet);
}

void TDM::tblUdrzbyPreruseneMatGridCalcFields(db::Dataset& DataSet) {
    memUdrzbyMatCalcFields(DataSet);
}

void TDM::tblPartneriSCalcFields(db::Dataset& DataSet) {
    DataSet.setValue(name("NazevCalc"), lookUp(tblPartneriLU, value(DataSet, "Kod"), "Nazev"));
}

// The two values come from different lookups with separate keys, so one may be found while the
// other stays empty.
void TDM::fftUdrzbyVTXCalcFields(db::Dataset& DataSet) {
    DataSet.setValue(name("JeFixDatumCalc"),
                     lookUp(fftStupneUdrzbyLU, value(DataSet, "DruhUdrzby"), "JeFixDatum"));
    DataSet.setValue(name("HlasZacatekLookUp"), lookUp(fftHlaseniLU, value(DataSet, "PorHlas"), "Kdy"));
}

void TDM::fftStrojeProfCalcFields(db::Dataset& DataSet) {
    // Searches the same lookup as JeFixDatumCalc, but the key is held in IDstupneU here, not in
    // DruhUdrzby.
    DataSet.setValue(name("JeLimitCalc"), lookUp(fftStupneUdrzbyLU, value(DataSet, "IDstupneU"), "JeLimit"));
}

void TDM::fftUdrzbyPrac2CalcFields(db::Dataset& DataSet) {
    DataSet.setValue(name("HodSazbaLookUp"),
                     lookUp(fftPracovniciLU, value(DataSet, "OsobniCislo"), "HodSazba"));
}

void TDM::fftUdrzbyPrac2OsobniCisloChange(db::Dataset& DataSet) {
    // When the worker is not found, the team and profession already in the record are kept.
    if (!core::findInLookup(fftPracovniciLU, {value(DataSet, "OsobniCislo")}))
        return;
    // Both reads rely on the lookup still standing on the row found above.
    DataSet.setValue(name("AktTeam"), value(*fftPracovniciLU, "AktTeam"));
    DataSet.setValue(name("KodProfsPrac"), value(*fftPracovniciLU, "KodProfs"));
}

bool TDM::tblPlanDetailFilterRecord(const db::Dataset& DataSet) const {
    // An empty JeVynech reads as false, so the row is kept.
    return !value(DataSet, "JeVynech").toBool();
}

bool TDM::PlanDetailFilterRecord(const db::Dataset& DataSet) const {
    return tblPlanDetailFilterRecord(DataSet);
}

bool TDM::StrojeProfFilterRecord(const db::Dataset& DataSet) const {
    return value(DataSet, "TypUdr").toString() == QLatin1String("Nestupnovita");
}

void TDM::tblPlanVTXCalcFields(db::Dataset& DataSet) {
    // Set before the date is tested, so a plan row without a valid DatumP still gets its
    // description.
    DataSet.setValue(name("Popis40calc"), lookUp(tblStupneUdrzbyLU, value(DataSet, "DruhUdrzby"), "Popis40"));
    const QDateTime datumP = value(DataSet, "DatumP").toDateTime();
    if (!datumP.isValid())
        return;
    // Calendar days plus the fraction of the day, whatever the clock change does to that day's length.
    const double dniDo = double(environment_.clock->today().daysTo(datumP.date())) +
                         datumP.time().msecsSinceStartOfDay() / (24.0 * 3600 * 1000);
    // If today is the 10th, a DatumP of the 12th at 18:00 gives 2 + 0.75 = 2.75, and the 9th at
    // 06:00 gives -1 + 0.25 = -0.75. Negative values therefore mean overdue.
    DataSet.setValue(name("calcDniDo"), dniDo);
    // The short weekday name follows the language of the environment, not the system default.
    DataSet.setValue(name("calcDen"), environment_.language.toString(datumP.date(), QStringLiteral("ddd")));
}

void TDM::tblOsobniPlanCalcFields(db::Dataset& DataSet) {
    tblPlanVTXCalcFields(DataSet);
}

bool TDM::tblOsobniPlanFilterRecord(const db::Dataset& DataSet) {
    if (value(DataSet, "JeVynech").toBool())
        return false;
    // A row passes only if machine, DruhUdrzby, PC and the logged-in user's OsCis are found
    // together in one entry; a match for another worker is not enough.
    return core::findInLookup(tblPlanPracVTX, {value(DataSet, "EvidCisloStroje"), value(DataSet, "DruhUdrzby"),
                                   value(DataSet, "PC"), prihlaseni().OsCis});
}

// Chooses between two rules. With pending reports from VTX, only Prevzato decides; otherwise a
// report shows while Vyrizeno is false, and a finished one still shows if Odsunuto is set.
bool TDM::tblNevyrHlasFilterRecord(const db::Dataset& DataSet) const {
    if (instalace().hasPendingReportsFromVtx())
        return !value(DataSet, "Prevzato").toBool();
    return !value(DataSet, "Vyrizeno").toBool() || value(DataSet, "Odsunuto").toBool();
}

void TDM::tblNevyrHlasCalcFields(db::Dataset& DataSet) {
    const int toolTip = toolTipColour();
    const QVariant typHlasColor = lookUp(tblTypHlasLU, value(DataSet, "TypHlas"), "Color");
    // The tool-tip colour is used both when the type is missing and when its row has an empty
    // Color.
    DataSet.setValue(name("ColorTypHlasCalc"), typHlasColor.isNull() ? QVariant(toolTip) : typHlasColor);
    // One search serves both colours below. There the fallback depends on the row being found, so
    // an empty colour in a found row is passed on as it is.
    const bool typResFound = core::findInLookup(tblCisTypResLU, {value(DataSet, "TypRes")});
    DataSet.setValue(name("ColorTypResCalc"),
                     typResFound ? value(*tblCisTypResLU, "Color") : QVariant(toolTip));
    DataSet.setValue(name("Color2TypResCalc"),
                     typResFound ? value(*tblCisTypResLU, "ColorPoKontrolaDne") : QVariant(toolTip));
    DataSet.setValue(name("JeDokCalc"), core::findInLookup(tblDokumentyVTXHla, {value(DataSet, "PorHlas")}));
}

void TDM::tblInvRdJeInvChange(db::Dataset& DataSet) {
    // Runs on any change of JeInv, clearing included, so date and name describe the latest change
    // and not only the ticking.
    DataSet.setValue(name("DatumInv"), environment_.clock->now());
    DataSet.setValue(name("KdoInv"), prihlaseni().CeleJmeno);
}

void TDM::tblStrojeHierAfterOpen(db::Dataset& DataSet) {
    // ParamHierStroje is an optional callback; it is tested before the call, and an unset one
    // counts as false.
    const bool hierStroje = environment_.ParamHierStroje && environment_.ParamHierStroje();
    if (hierStroje || instalace().JenInventura)
        emit strojeHierOpened(&DataSet);
}

// The tests go from general to specific: inactive workers are refused for everyone, then all
// others pass if the filter is off or TypUIS is 1. Only the remaining users need an entry in
// tblPracRights pairing their KodUIS with the worker's number.
bool TDM::m_PracovniciFilterRecord(const db::Dataset& DataSet) {
    if (value(DataSet, "JeNeaktivni").toBool())
        return false;
    if (!instalace().JeFiltrPrac || prihlaseni().TypUIS == 1)
        return true;
    return core::findInLookup(tblPracRights, {prihlaseni().KodUIS, value(DataSet, "OsobniCislo")});
}

} // namespace vtx::fieldclient
