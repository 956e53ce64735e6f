#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

class TDM;

// The user's plan filter: the `Filter` of the row of the saved filters (m_UISFiltr) whose `User` is the
// user's code, its relative dates (any letter case of "today") written as dates of `dnes`, an empty day count
// ending with every "Today" as the day. Nothing when the user has no row. UISFiltr is opened when closed; its
// cursor moves. A day count that is not a whole number raises.
std::optional<QString> filtrPlanu(db::Dataset& UISFiltr, int kodUis, QDate dnes);

// The whole plan narrowed by the user's plan filter of the day: m_UISFiltr read and closed again, the plan
// opened. A user without a filter row sees the whole plan.
void zapnoutFiltrPlanu(TDM& dm, int kodUis, QDate dnes);
// The plan's filter off and the plan closed.
void vypnoutFiltrPlanu(TDM& dm);

} // namespace vtx::fieldclient
