#pragma once

#include "vtx/fieldclient/FotoSloty.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vtx::db {
class Database;
class Dataset;
} // namespace vtx::db

namespace vtx::fieldclient {

// What the report entry holds when it is saved.
struct ZapisHlaseni {
    QString EvidCislo;
    QString Nazev;
    QString TypHlas;
    bool JeVystraha = false;
    bool JeStop = false;
    QDateTime ProstojOd; // invalid: the machine does not stand still
    QString Popis;
    QString Kdo; // the logged-in user's name
    QDateTime Kdy;
    FotoSloty fotky;
    bool zPrace = false; // written from the work entry: the report refers to itself in IDalarmu
};

// The short text of a report: the start of its description.
QString zkratkaHlaseni(const QString& popis);

// The inputs a report cannot be saved without, in the order they are marked.
enum class ChybejiciVstup { Popis, TypHlas, EvidCislo };
// Missing inputs to mark; an empty machine name alone (a number that names no machine) marks nothing but
// still keeps the report from being saved.
QList<ChybejiciVstup> chybejiciVstupy(const ZapisHlaseni& zapis);
bool lzeUlozit(const ZapisHlaseni& zapis);

// Moves the machine list (m_Stroje, opened when closed) to the machine `evidCislo` (case-insensitive) unless
// it stands there; false when there is no such machine.
bool najitStroj(db::Dataset& stroje, const QString& evidCislo);

// Writes the report into m_Hlaseni and one m_DokumentyHla row per photo slot that holds a path, in one local
// transaction. The machine is looked up in `stroje` (m_Stroje) by its number unless the list already stands
// on it; the report takes its location fields. Gives the report's local PorHlas, or nothing, writing nothing,
// when the machine is unknown.
std::optional<int> UlozitHlaseni(db::Database& local, db::Dataset& stroje, db::Dataset& hlaseni,
                                 db::Dataset& dokumenty, const ZapisHlaseni& zapis);

} // namespace vtx::fieldclient
