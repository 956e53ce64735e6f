/*
 * Applies a user's stored filter to the plan list and takes it off again. filtrPlanu looks the
 * filter up and puts real dates in place of its date words, and zapnoutFiltrPlanu sets it before
 * opening the list.
 */
#include "vtx/fieldclient/FiltrPlanu.h"

#include "vtx/core/DateWords.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/TDM.h"

namespace vtx::fieldclient {

// Nothing means the user has no row; a row with an empty filter gives an empty string instead.
std::optional<QString> filtrPlanu(db::Dataset& UISFiltr, int kodUis, QDate dnes) {
    if (!UISFiltr.isActive())
        UISFiltr.open();
    if (!UISFiltr.locate({QStringLiteral("User")}, {kodUis}))
        return std::nullopt;
    const QString filtr = UISFiltr.value(QStringLiteral("Filter")).toString();
    if (!filtr.contains(QStringLiteral("today"), Qt::CaseInsensitive))
        return filtr;
    return core::ReplaceDateWords(filtr, dnes, core::EmptyDayCount::EndsWithToday);
}

void zapnoutFiltrPlanu(TDM& dm, int kodUis, QDate dnes) {
    db::Dataset& plan = *dm.tblPlanVTX;
    // Switched off first, so that a user without a stored filter does not keep the previous one.
    plan.setFiltered(false);
    const std::optional<QString> filtr = [&] {
        // Closes the filter table on return and on an exception alike.
        struct Zavrit {
            db::Dataset& d;
            ~Zavrit() { d.close(); }
        } zavrit{*dm.tblUISFiltr};
        return filtrPlanu(*dm.tblUISFiltr, kodUis, dnes);
    }();
    if (filtr) {
        plan.setFilter(*filtr);
        plan.setFiltered(true);
    }
    if (!plan.isActive())
        plan.open();
}

void vypnoutFiltrPlanu(TDM& dm) {
    dm.tblPlanVTX->setFiltered(false);
    dm.tblPlanVTX->close();
}

} // namespace vtx::fieldclient
