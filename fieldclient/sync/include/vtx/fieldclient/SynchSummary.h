#pragma once

#include <QList>
#include <QString>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// One kind of record saved on the terminal and not yet pushed, as the synchronisation screen lists it.
struct NesynchronizovanaPolozka {
    QString text; // "Hlášení: ", "Příjemky: ", ...
    int pocet = 0;
};

// The kinds that have rows in the working copy, in the screen's order; the asset inventories only for the
// inventory-only installation.
QList<NesynchronizovanaPolozka> nesynchronizovanePolozky(db::Database& local, bool jenInventura);

} // namespace vtx::fieldclient
