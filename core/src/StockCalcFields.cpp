/*
 * Declares and fills the calculated fields of materials, stock document headers, stock document
 * rows and stock levels. Each add function declares what its calc function later sets, so the two
 * lists must be changed together and the add function must run first. Texts and flags come from
 * lookup datasets, while amounts and resulting stock are computed from the row. The lookups are
 * shared and a search moves their current record, so a value must be read before the next search
 * in the same lookup.
 */
#include "vtx/core/StockCalcFields.h"

#include "vtx/core/StockRowValues.h"
#include "vtx/db/Currency.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace vtx::core {

namespace {

// Names pass through Latin-1, so they must stay within that character set.
void addFields(db::Dataset& dataset, std::initializer_list<std::pair<const char*, QMetaType::Type>> fields) {
    for (const auto& [name, type] : fields)
        dataset.addCalculatedField(QString::fromLatin1(name), type);
}

QVariant field(const db::Dataset& row, const char* name) {
    return row.value(QString::fromLatin1(name));
}

void set(db::Dataset& row, const char* name, const QVariant& value) {
    row.setValue(QString::fromLatin1(name), value);
}

// A value that cannot be converted, such as an empty one, gives a default Currency.
db::Currency money(const db::Dataset& row, const char* name) {
    return field(row, name).value<db::Currency>();
}

// A missing amount becomes an invalid QVariant, which keeps "not applicable" apart from a true
// zero.
QVariant moneyValue(const std::optional<db::Currency>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The rounded quantity of the stock row found by the key.
std::optional<double> stockFound(db::Dataset* lookup, const QVariantList& key) {
    // The search leaves the lookup on the row it found, and the quantity is read from there. No
    // row gives nullopt, so the caller can tell it from a stock of zero.
    if (!findInLookup(lookup, key))
        return std::nullopt;
    return roundQuantity(field(*lookup, "Mnozstvi").toDouble());
}

} // namespace

// Currency is a custom type without a constant in QMetaType::Type, so its registered id is cast to
// fit the field declarations.
QMetaType::Type moneyType() {
    return static_cast<QMetaType::Type>(qMetaTypeId<db::Currency>());
}

// The values are positional: received, issued, transferred, as StockRowQuantities expects them.
StockRowQuantities quantitiesOfRow(const db::Dataset& row) {
    return {field(row, "Prijem").toDouble(), field(row, "Vydej").toDouble(), field(row, "Prevod").toDouble()};
}

void addMaterialCalcFields(db::Dataset& matCis) {
    addFields(matCis, {{"DruhMatLookUp", QMetaType::QString}, {"ArtGrpLookUp", QMetaType::QString}});
}

// Replaces nothing in the material itself; the codes DruhMat and ArtGrp stay and their names
// appear beside them.
void calcMaterialFields(db::Dataset& matCis, const StockLookups& lookups) {
    copyFromLookup(matCis, lookups.nxCisDruhyMatLU, {field(matCis, "DruhMat")}, {{"DruhMatLookUp", "Nazev"}});
    copyFromLookup(matCis, lookups.nxCisSkupMatLU, {field(matCis, "ArtGrp")}, {{"ArtGrpLookUp", "Nazev"}});
}

void addStockHeaderCalcFields(db::Dataset& header) {
    addFields(header, {{"SkladNazevLookUp", QMetaType::QString},
                       {"JednaLokaceCisSklCalc", QMetaType::Bool},
                       {"SkladKamNazevLookUp", QMetaType::QString},
                       {"JednaLokaceCisSklKamCalc", QMetaType::Bool},
                       {"PartnerLookUp", QMetaType::QString}});
}

// The same warehouse lookup is searched twice, by Sklad for the document's warehouse and by SklKam
// for the target one. Each search copies both the name and the single-location flag into separate
// fields.
void calcStockHeaderFields(db::Dataset& header, const StockLookups& lookups) {
    copyFromLookup(header, lookups.nxCisSkladLU, {field(header, "Sklad")},
                   {{"SkladNazevLookUp", "Nazev"}, {"JednaLokaceCisSklCalc", "JednaLokaceCisSkl"}});
    copyFromLookup(header, lookups.nxCisSkladLU, {field(header, "SklKam")},
                   {{"SkladKamNazevLookUp", "Nazev"}, {"JednaLokaceCisSklKamCalc", "JednaLokaceCisSkl"}});
    copyFromLookup(header, lookups.fftPartneriLU, {field(header, "Partner")}, {{"PartnerLookUp", "Nazev"}});
}

void addStockRowCalcFields(db::Dataset& row) {
    addFields(row, {{"JeDoSpotrebyLookUp", QMetaType::Bool},
                    {"NazevMatLookUp", QMetaType::QString},
                    {"JednotkaLookUp", QMetaType::QString},
                    {"SpecifikaceLookUp", QMetaType::QString},
                    {"JeTiskEtiketNaKsLookUp", QMetaType::Bool},
                    {"JinyKodPolLookUp", QMetaType::QString},
                    {"CenaPlanLookUp", moneyType()},
                    {"StavPredLookUp", QMetaType::Double},
                    {"UmisteniLookUp", QMetaType::QString},
                    {"AktCenaNaSkladuLookUp", moneyType()},
                    {"StavPredKamLookUp", QMetaType::Double},
                    {"Dim1PopisCalc", QMetaType::QString},
                    {"UcetLookUp", QMetaType::QString},
                    {"NazevStrojeCalc", QMetaType::QString},
                    {"SumaFakCena", moneyType()},
                    {"SumaFakCenaCM", moneyType()},
                    {"SumaCenaMJ", moneyType()},
                    {"CenaCloCalc", moneyType()},
                    {"CenaOstCalc", moneyType()},
                    {"RozvrhZakladCalc", moneyType()},
                    {"SumCenaNakupCalc", moneyType()},
                    {"SumCenaNakupCMcalc", moneyType()},
                    {"StavPoCalc", QMetaType::Double},
                    {"StavPoKamCalc", QMetaType::Double}});
}

// Works in a fixed order: material data, stock before the movement, further texts, amounts, and
// finally stock after the movement, which builds on the quantities found earlier. With
// sledSkladLokace the stock is that of a location, otherwise that of the whole warehouse.
void calcStockRowFields(db::Dataset& row, const StockLookups& lookups, bool sledSkladLokace) {
    const QVariant kodPol = field(row, "KodPol");
    const QVariant sklad = field(row, "Sklad");
    const QVariant sklKam = field(row, "SklKam");
    // In each pair the field of this row comes first and the lookup's field second, which matters
    // where they differ: JinyKodPolLookUp is filled from JinyKodMat.
    copyFromLookup(row, lookups.fftMatCisLU, {kodPol},
                   {{"JeDoSpotrebyLookUp", "JeDoSpotreby"},
                    {"NazevMatLookUp", "NazevMat"},
                    {"JednotkaLookUp", "Jednotka"},
                    {"SpecifikaceLookUp", "Specifikace"},
                    {"JeTiskEtiketNaKsLookUp", "JeTiskEtiketNaKs"},
                    {"JinyKodPolLookUp", "JinyKodMat"},
                    {"CenaPlanLookUp", "CenaPlan"}});

    // Both stay empty until a stock figure is known, so that "not found" can be shown differently
    // from zero.
    std::optional<double> stavPred;
    std::optional<double> stavPredKam;
    // A successful copy leaves the lookup on the found row, so the quantity can be read without
    // another search. It must be read here, because the search for the target warehouse below may
    // move the same lookup.
    if (copyFromLookup(row, lookups.fftSkladStavLU, {kodPol, sklad},
                       {{"UmisteniLookUp", "Umisteni"}, {"AktCenaNaSkladuLookUp", "Cena"}}))
        stavPred = roundQuantity(field(*lookups.fftSkladStavLU, "Mnozstvi").toDouble());
    // The location's quantity replaces the warehouse total, while place and price copied above
    // remain those of the warehouse row. If the warehouse holds 50 and the location 12, the stock
    // before is 12.
    if (sledSkladLokace) {
        // A location without a stock row holds nothing.
        stavPred =
            stockFound(lookups.nxSkladStavUmistLU, {kodPol, sklad, field(row, "Umisteni")}).value_or(0);
        stavPredKam =
            stockFound(lookups.nxSkladStavUmistLU, {kodPol, sklKam, field(row, "UmisteniKam")}).value_or(0);
    } else {
        // Here a missing stock row is not turned into zero; the target's stock before then stays
        // unset.
        stavPredKam = stockFound(lookups.fftSkladStavLU, {kodPol, sklKam});
    }
    // An unknown stock is not written, so the field is left as it was.
    if (stavPred)
        set(row, "StavPredLookUp", *stavPred);
    if (stavPredKam)
        set(row, "StavPredKamLookUp", *stavPredKam);

    copyFromLookup(row, lookups.nxCisDimenzeLU, {field(row, "Dim1")}, {{"Dim1PopisCalc", "Popis"}});
    // The account depends on two values together, the movement type DrP and the material account
    // SklUcet.
    copyFromLookup(row, lookups.nxDrPohUct, {field(row, "DrP"), field(row, "SklUcet")},
                   {{"UcetLookUp", "Ucet"}});
    copyFromLookup(row, lookups.fftStrojeLU, {field(row, "IDstroje")}, {{"NazevStrojeCalc", "Nazev"}});

    // The kind read from Zn decides below which amounts and resulting stocks apply.
    const StockDocumentKind kind = stockDocumentKind(field(row, "Zn").toString());
    const StockRowQuantities quantities = quantitiesOfRow(row);
    // The seven prices are matched by position, so their order must follow the structure that
    // stockRowValues() takes. The two invoice totals are always present; the others may be missing
    // and then leave their fields empty. RozvrhZakladCalc and SumCenaNakupCalc receive the same
    // amount.
    const StockRowValues values = stockRowValues(
        kind, quantities,
        {money(row, "FakCena"), money(row, "FakCenaCM"), money(row, "CenaMJ"), money(row, "CloNakl"),
         money(row, "OstNakl"), money(row, "CenaNakup"), money(row, "CenaNakupCM")});
    set(row, "SumaFakCena", QVariant::fromValue(values.SumaFakCena));
    set(row, "SumaFakCenaCM", QVariant::fromValue(values.SumaFakCenaCM));
    set(row, "SumaCenaMJ", moneyValue(values.SumaCenaMJ));
    set(row, "CenaCloCalc", moneyValue(values.CenaCloCalc));
    set(row, "CenaOstCalc", moneyValue(values.CenaOstCalc));
    set(row, "RozvrhZakladCalc", moneyValue(values.SumCenaNakupCalc));
    set(row, "SumCenaNakupCalc", moneyValue(values.SumCenaNakupCalc));
    set(row, "SumCenaNakupCMcalc", moneyValue(values.SumCenaNakupCMcalc));

    // For the calculation an unknown stock counts as zero, though StavPredLookUp itself stays
    // unset. Where stockAfter() gives no result, StavPoCalc is not written.
    if (const std::optional<double> after = stockAfter(kind, stavPred.value_or(0), quantities))
        set(row, "StavPoCalc", *after);
    // Only a transfer has a target warehouse whose stock changes.
    if (kind == StockDocumentKind::Transfer)
        set(row, "StavPoKamCalc", targetStockAfter(stavPredKam.value_or(0), quantities));
}

// MnozstviLookUp is declared apart from the level's own Mnozstvi because it holds the quantity
// from the material record, not that of this warehouse.
void addStockLevelCalcFields(db::Dataset& level) {
    addFields(level, {{"StavKcCalc", moneyType()},
                      {"SklUcetLookUp", QMetaType::QString},
                      {"JeNesklLookUp", QMetaType::Bool},
                      {"JinyKodMatLookUp", QMetaType::QString},
                      {"NazevMatLookUp", QMetaType::QString},
                      {"MnozstviLookUp", QMetaType::Double},
                      {"MinLimitLookUp", QMetaType::Double},
                      {"JednotkaLookUp", QMetaType::QString},
                      {"SpecifikaceCalc", QMetaType::QString},
                      {"UmisteniNazevLookUp", QMetaType::QString},
                      {"SkladNazevLookUp", QMetaType::QString}});
}

// The value of the stock uses the level's own quantity and price and needs no lookup: 4 pieces at
// 2.50 give 10.
void calcStockLevelFields(db::Dataset& level, const StockLookups& lookups) {
    set(level, "StavKcCalc",
        QVariant::fromValue(quantityTimesPrice(field(level, "Mnozstvi").toDouble(), money(level, "Cena"))));
    copyFromLookup(level, lookups.fftMatCisLU, {field(level, "KodMat")},
                   {{"SklUcetLookUp", "SklUcet"},
                    {"JeNesklLookUp", "JeNeskl"},
                    {"JinyKodMatLookUp", "JinyKodMat"},
                    {"NazevMatLookUp", "NazevMat"},
                    {"MnozstviLookUp", "Mnozstvi"},
                    {"MinLimitLookUp", "MinLimit"},
                    {"JednotkaLookUp", "Jednotka"},
                    {"SpecifikaceCalc", "Specifikace"}});
    // A location is found by warehouse and location code together, so the same code may have a
    // different name in another warehouse.
    copyFromLookup(level, lookups.nxCisSklUmistLU, {field(level, "CisSklad"), field(level, "Umisteni")},
                   {{"UmisteniNazevLookUp", "Nazev"}});
    copyFromLookup(level, lookups.nxCisSkladLU, {field(level, "CisSklad")}, {{"SkladNazevLookUp", "Nazev"}});
}

} // namespace vtx::core
