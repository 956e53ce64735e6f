#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vtx::db {
class Database;
class Dataset;
} // namespace vtx::db

namespace vtx::fieldclient {

// What the storekeeper scans during a stock-taking of one store: locations, then material piece by piece.
// The captured rows are m_InvPoriz, one per material.

// Where and by whom a scanned piece is counted.
struct KusInventury {
    QString sklad;    // the capture's store
    QString umisteni; // the location box
    QString kdo;      // the user's login name
    QDateTime kdy;
};

// The location of the store that a read code names (any letter case), as the store's list spells it; nullopt
// when the store has none of that code.
std::optional<QString> najitUmisteniSkladu(db::Database& local, const QString& sklad, const QString& kod);
QString zpravaUmisteniNenalezeno(const QString& kod);

enum class NacteniMaterialu {
    Nenalezen, // not in the local catalogue: nothing captured
    Pridan,    // a new row with 1
    Pricten,   // 1 added to the material's row
    Ponechan,  // the material's row lies at another location and the storekeeper kept it as it was
};

// A material read into the captured rows `porizeni` (m_InvPoriz, open): the catalogue's spelling of the code
// is counted. A material captured at the location of the piece gets 1 more; captured at another location, the
// question `otazkaJineUmisteni` decides whether that row gets it; not captured yet, a new row with 1. The
// rows' cursor stays on the material's row.
NacteniMaterialu nacistMaterial(db::Dataset& porizeni, db::Database& local, const QString& kod,
                                const KusInventury& kus, const std::function<bool(const QString&)>& zeptat);
QString zpravaMaterialNenalezen(const QString& kod);
QString otazkaJineUmisteni(const QString& umisteni);

} // namespace vtx::fieldclient
