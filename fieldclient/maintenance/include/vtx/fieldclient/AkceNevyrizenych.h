#pragma once

#include "vtx/fieldclient/FotoSloty.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

struct TPrihlaseni;

// What a maintenance worker does with a pending report.
enum class RezimAkce { Odsunuti, Prevzeti, Vraceni };

// An action on the report waits in m_Hlaseni to be pushed: a row that the push takes for an action (not a new
// report, whose IDalarmu may be its own local number) and that names the report in IDalarmu.
bool cekaAkce(db::Database& local, int porHlas);
// The warning that keeps the panel of `rezim` closed while an action on the report waits (IDS number), or
// nothing.
std::optional<int> zakazAkce(db::Database& local, RezimAkce rezim, int porHlas);

// The question before the action is saved.
QString otazkaAkce(RezimAkce rezim, int porHlas);

struct ZapisAkce {
    RezimAkce rezim = RezimAkce::Odsunuti;
    QString TypRes; // the postponement's resolution type, may be empty
    QString poznamka;
    QDateTime ted;
    FotoSloty fotky;
};

// Saves the action on the pending report `porHlas` (its row of m_HlaseniVTX) in one local transaction: the
// action row of m_Hlaseni, a row of m_DokumentyHla per photo, and the report's row of the list with the
// history lines that show the action at once. Gives the action row's local PorHlas; nothing, writing
// nothing, when the report is no longer in the list.
std::optional<int> UlozitAkci(db::Database& local, const TPrihlaseni& uzivatel, int porHlas,
                              const ZapisAkce& zapis);

} // namespace vtx::fieldclient
