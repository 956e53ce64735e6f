#pragma once

#include "KeyedRows.h"
#include "StockLevelBook.h"
#include "vtx/core/SelectRows.h"
#include "vtx/core/StockPosting.h"

#include <QHash>
#include <QVariantMap>

namespace vtx::core {

// The switches and the counter of the central Param row, read under the posting lock.
struct PostingParams {
    QVariant rowId;
    bool JeInventura = false, JeInventuraSK = false, JeUzaverka = false;
    bool SledSkladLokace = false, PovolMinusStav = false, VydejUdrAktDat = false, JeFIFO = false;
    bool JeUcoSkl = false;
    QString AktUcoSklDokl, ImplDruhPohybu;
    qint64 CisSkladDokl = 0;
};

// Takes the posting lock in the central database's transaction, then reads Param.
PostingParams lockAndReadParam(db::Database& central, int lockWaitMs);

QString quoted(const char* identifier);

// The central tables one posting reads and writes, and what it read of them.
struct PostingFrame {
    explicit PostingFrame(db::Database& central);

    bool storeExists(const QString& sklad);
    bool locationExists(const QString& sklad, const QString& umisteni);
    // StavPredLookUp: the stock of the material in the store, or at its location while locations are kept.
    double stockBefore(const QString& kod, const QString& sklad, const QString& umisteni, bool perLocation);
    // The one location of the store that holds stock of the material; empty when none or several do.
    QString onlyStockedLocation(const QString& kod, const QString& sklad);

    StockLevelBook levels;    // SkladStav
    StockLevelBook locations; // SkladStavUmist
    StockLevelBook materials; // MatCis

private:
    db::Database& central_;
    KeyedRows stores_;
    KeyedRows storeLocations_;
    QHash<QString, bool> knownStores_;
    QHash<QString, bool> knownLocations_;
};

// The quantity a row of the kind moves.
double movedQuantity(StockDocumentKind kind, const QVariantMap& row);

} // namespace vtx::core
