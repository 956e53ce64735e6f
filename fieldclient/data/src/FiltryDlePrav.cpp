/*
 * Narrows the machine and report datasets to what the logged-in user may see. filtrDlePrav finds
 * the user's filter text in the rights table, and the two public functions set it as a
 * case-insensitive dataset filter. When it returns nothing, they leave the datasets and their
 * present filters alone.
 */
#include "vtx/fieldclient/FiltryDlePrav.h"

#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/Prihlaseni.h"
#include "vtx/fieldclient/TDM.h"

namespace vtx::fieldclient {

namespace {

void filtrovat(db::Dataset* ds, const QString& filtr) {
    ds->setFilter(filtr, {.caseInsensitive = true});
    ds->setFiltered(true);
}

bool mimoProvozSkryt(db::Dataset& param) {
    // Open ones follow what a run replaced: the run's table refresh reads them again.
    if (!param.isActive())
        param.open();
    // An already open dataset may stand on another row. An empty table counts as false.
    param.first();
    return !param.eof() && param.value(QStringLiteral("AutoMimoProvoz")).toBool();
}

} // namespace

// No value means that nothing is to be filtered; a row with an empty Filtr still returns a value,
// which the callers apply.
std::optional<QString> filtrDlePrav(const TPrihlaseni& uzivatel, db::Dataset& filtry) {
    if (uzivatel.TypUIS == 1 || !uzivatel.StrojeRights)
        return std::nullopt;
    if (!filtry.isActive())
        filtry.open();
    if (!filtry.locate({QStringLiteral("KODUIS")}, {uzivatel.KodUIS}))
        return std::nullopt;
    return filtry.value(QStringLiteral("Filtr")).toString();
}

void FiltrStrojuDlePrav(TDM& dm, const TPrihlaseni& uzivatel) {
    const std::optional<QString> filtr = filtrDlePrav(uzivatel, *dm.tblUiStRightFiltry);
    if (!filtr)
        return;
    // The brackets keep an OR in the user's filter together: "A OR B" becomes "(A OR B) AND
    // ([JeMimoProvoz] = false)", not "A OR (B AND ...)".
    const QString text = mimoProvozSkryt(*dm.tblParam)
                             ? QLatin1Char('(') + *filtr + QStringLiteral(") AND ([JeMimoProvoz] = false)")
                             : *filtr;
    filtrovat(dm.tblStroje, text);
    filtrovat(dm.tblStrojeHier, text);
}

void FiltrHlaseniDlePrav(TDM& dm, const TPrihlaseni& uzivatel) {
    if (const std::optional<QString> filtr = filtrDlePrav(uzivatel, *dm.tblUiStRightFiltry))
        filtrovat(dm.tblNevyrHlas, *filtr);
}

} // namespace vtx::fieldclient
