#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QModelIndex;

namespace vtx::db {
class Database;
class Dataset;
} // namespace vtx::db

namespace vtx::fieldclient {

class StromStroju;

// The rules of the asset inventory, free of widgets: an office of the machine tree copied into a local
// inventory (`m_InvHl`, `m_InvRd`), its rows marked found or added, finished or deleted, and the counts the
// menu buttons show.

// The number of nodes below a node of the tree, at every depth.
int PocetUzluPodstromu(const StromStroju& strom, const QModelIndex& uzel);
// The dataset rows of a node and of every node below it, in the tree's order: each node before its children,
// the children in the tree's order.
QList<int> UzlyPodstromu(const StromStroju& strom, int recNo);

// Creates the inventory of the office `uzly[0]` (rows of the machine dataset `stroje`, in the order given):
// the header and one row per node with its number, name, cost centre, location and number of pieces
// (ZarucniDoba). One local transaction: a failure leaves no inventory. `prubeh` hears the position of each
// row after the first. Returns the new PorInv.
qint64 StartInventury(db::Database& local, const db::Dataset& stroje, const QList<int>& uzly,
                      const QDateTime& kdy, const QString& kdo,
                      const std::function<void(int pozice)>& prubeh = {});

// The number of unfinished and of finished (not yet pushed) inventories.
struct PoctyInventur {
    int neukoncene = 0;
    int ukoncene = 0;
};
PoctyInventur spocitatInventury(db::Database& local);
// The captions of the buttons "Neukončená" and "Ukončená" with the counts.
QString titulekNeukoncenych(int pocet);
QString titulekUkoncenych(int pocet);

// A machine of the working copy as an inventory row takes it.
struct StrojInventury {
    QString EvidCislo;
    QString Nazev;
    QString NaklStredisko;
    QString Umisteni;
    QVariant ZarucniDoba;
};
// The machine of this number in a machine list (opened when closed); nullopt when there is none.
std::optional<StrojInventury> strojInventury(db::Dataset& stroje, const QString& evidCislo);
// The row of this asset among the inventory's rows (any letter case); the cursor stays on it when found.
bool najitRadek(db::Dataset& radky, const QString& evidCislo);
// The current row marked found and posted.
void oznacitNalezeny(db::Dataset& radky);
// A found row appended for the machine to the inventory's rows (the detail of its header) and posted.
void pridatRadek(db::Dataset& radky, const StrojInventury& stroj);

// The current header finished: its end and who finished it, posted.
void UkoncitInventuru(db::Dataset& hlavicky, const QDateTime& kdy, const QString& kdo);
// The number of the inventory's rows.
int pocetRadku(db::Database& local, qint64 porInv);
// Deletes the inventory's rows and then its header, in one local transaction.
void VymazatInventuru(db::Database& local, qint64 porInv);

} // namespace vtx::fieldclient
