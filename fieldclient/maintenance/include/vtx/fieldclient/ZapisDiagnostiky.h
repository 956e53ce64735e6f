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

// A diagnostic of a machine that can be read: its main one (named in its m_Stroje row) or a further point
// (a row of m_DGoStavy).
struct DiagnostikaStroje {
    QString Diagnostika;
    QString TypOdectu;
    bool hlavni = false;

    // The item of the diagnostics list: the name and the reading type in square brackets.
    QString polozka() const { return Diagnostika + QStringLiteral(" [") + TypOdectu + QLatin1Char(']'); }
    bool operator==(const DiagnostikaStroje&) const = default;
};

// The diagnostics of the machine on the current row of `stroje`: the main one first when the machine names
// one with its reading type, then its points of `body` (m_DGoStavy) that have both.
QList<DiagnostikaStroje> diagnostikyStroje(const db::Dataset& stroje, db::Dataset& body);

// The reading type of a list item: "Stav" when the text in its brackets is "stav" in any case, else
// "Napocet"; empty for an empty item.
QString typOdectuPolozky(const QString& polozka);

// What the diagnostics entry holds when it is saved.
struct ZapisOdectu {
    QString EvidCislo;
    std::optional<DiagnostikaStroje> diagnostika;
    QString TypOdectu; // "Stav", "Napocet" or empty
    double Stav = 0;
    double Davka = 0;
    QDate DatOdectu;
    QTime CasOdectu;
    QString Kdo;
    QDateTime Kdy;
};

// The inputs a reading cannot be saved without, in the order they are marked.
enum class ChybejiciOdecet { Datum, Stav, Davka, TypOdectu, Diagnostika, Stroj };
QList<ChybejiciOdecet> chybejiciOdecet(const ZapisOdectu& zapis);

// The row a saved reading became: of m_DGoOdecty (a point) or of m_DenikDg (the main diagnostic).
struct UlozenyOdecet {
    bool bod = false;
    qint64 PorOdectu = 0;
};

// Writes the reading: a point's always into m_DGoOdecty, the main diagnostic's into m_DenikDg with the
// machine's JineEvidCislo. Nothing, writing nothing, when the machine is not in `stroje` (m_Stroje).
std::optional<UlozenyOdecet> UlozitOdecet(db::Database& local, db::Dataset& stroje, const ZapisOdectu& zapis);

} // namespace vtx::fieldclient
