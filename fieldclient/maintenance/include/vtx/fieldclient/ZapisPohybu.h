#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vtx::db {
class Database;
class Dataset;
} // namespace vtx::db

namespace vtx::fieldclient {

// What the movement entry holds when it is saved.
struct ZapisPohybu {
    QString EvidCislo; // the tool or mould
    QString KodStav;   // the movement kind
    QString Stav;      // its state
    QDate DatPoh;
    QTime CasPoh;
    QString PripojenK; // the machine it is attached to, optional
    QString Popis;
    QString Kdo;
    QDateTime Kdy;
};

// The inputs a movement cannot be saved without, in the order they are marked.
enum class ChybejiciPohyb { Datum, KodStav, Stroj };
QList<ChybejiciPohyb> chybejiciPohyb(const ZapisPohybu& zapis);

// Writes the movement into m_PohNastr with the tool's types and the time of its previous movement from
// `stroje` (m_Stroje); gives its local PorPoh, or nothing, writing nothing, when the tool is unknown.
std::optional<qint64> UlozitPohyb(db::Database& local, db::Dataset& stroje, const ZapisPohybu& zapis);

} // namespace vtx::fieldclient
