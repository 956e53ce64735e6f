#pragma once

#include <QString>
#include <optional>

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

struct TPrihlaseni;
class TDM;

// The user's visibility filter of m_UiStRightFiltry: none for a user of type 1, for a user without machine
// rights, or without a row of the user's KODUIS in `filtry`.
std::optional<QString> filtrDlePrav(const TPrihlaseni& uzivatel, db::Dataset& filtry);

// The machine lists (tblStroje, tblStrojeHier) show only the machines of the user's filter, case-insensitive;
// with m_Param.AutoMimoProvoz also only machines in operation.
void FiltrStrojuDlePrav(TDM& dm, const TPrihlaseni& uzivatel);
// The pending-report list (tblNevyrHlas) shows only the reports of the user's filter, case-insensitive.
void FiltrHlaseniDlePrav(TDM& dm, const TPrihlaseni& uzivatel);

} // namespace vtx::fieldclient
