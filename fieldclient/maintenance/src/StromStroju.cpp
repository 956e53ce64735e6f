/*
 * Turns a flat dataset with a key and a parent-key column into a tree model. A node is identified
 * by its record number, kept as the internal id of its index, so an index leads straight back to
 * its row. sestavit works out parents, children and row positions each time the dataset resets its
 * rows, while data reads the displayed values from the dataset on demand. Rows with a missing
 * parent or in a circle are moved to the top level, so each row has one place in the tree.
 */
#include "vtx/fieldclient/StromStroju.h"

#include "vtx/db/Dataset.h"

#include <QHash>

namespace vtx::fieldclient {

StromStroju::StromStroju(const QString& klic, const QString& rodic, qint64 koren, QObject* parent)
    : QAbstractItemModel(parent), klic_(klic), rodic_(rodic), koren_(koren) {
}

// The old dataset is disconnected before the pointer changes, or its resets would go on rebuilding
// this tree. With null the rebuild still runs and leaves the model empty.
void StromStroju::setDataset(db::Dataset* dataset) {
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset)
        connect(dataset, &db::Dataset::rowsReset, this, &StromStroju::sestavit);
    sestavit();
}

// Field positions are looked up once here, not for each cell. Without a dataset they are -1, which
// data shows as blank, until sestavit looks them up again.
void StromStroju::setSloupce(const QList<SloupecStromu>& sloupce) {
    beginResetModel();
    sloupce_ = sloupce;
    poleSloupcu_.clear();
    for (const SloupecStromu& s : sloupce_)
        poleSloupcu_ << (dataset_ ? dataset_->fieldIndex(s.pole) : -1);
    endResetModel();
}

// sloupec must be an existing column; the list is indexed with it directly.
void StromStroju::setTitulek(int sloupec, const QString& titulek) {
    sloupce_[sloupec].titulek = titulek;
    emit headerDataChanged(Qt::Horizontal, sloupec, sloupec);
}

// Rebuilds the whole structure inside one model reset. For example, with root -1 the rows (1,-1),
// (2,1), (3,9) give the parents -1, 0, -1: record 1 hangs under record 0, while record 2 goes to
// the top because key 9 is not there.
void StromStroju::sestavit() {
    beginResetModel();
    rodicUzlu_.clear();
    radekUzlu_.clear();
    deti_.clear();
    vrchol_.clear();
    poleSloupcu_.clear();
    for (const SloupecStromu& s : sloupce_)
        poleSloupcu_ << (dataset_ ? dataset_->fieldIndex(s.pole) : -1);
    const QList<QVariantList> radky =
        dataset_ && dataset_->isActive() ? dataset_->visibleValues({klic_, rodic_}) : QList<QVariantList>();
    const int n = int(radky.size());
    // Maps a key to its record number. When a key occurs twice the later row wins, and rows with a
    // null key are left out, so nothing can hang under them.
    QHash<qint64, int> uzelKlice;
    uzelKlice.reserve(n);
    for (int i = 0; i < n; ++i)
        if (!radky[i][0].isNull())
            uzelKlice.insert(radky[i][0].toLongLong(), i);
    rodicUzlu_.fill(-1, n);
    for (int i = 0; i < n; ++i) {
        if (radky[i][1].isNull())
            continue;
        const qint64 rodic = radky[i][1].toLongLong();
        // A parent that is not among the visible rows gives -1, so its children show at the top
        // level instead of vanishing.
        if (rodic != koren_)
            rodicUzlu_[i] = uzelKlice.value(rodic, -1);
        if (rodicUzlu_[i] == i)
            rodicUzlu_[i] = -1;
    }
    // Each walk up the parents stops at a node already known; one that meets its own path is a circle.
    enum : char { Neznamy, NaCeste, Hotovy };
    QList<char> stav(n, Neznamy);
    QList<int> cesta;
    for (int i = 0; i < n; ++i) {
        cesta.clear();
        int u = i;
        while (u >= 0 && stav[u] == Neznamy) {
            stav[u] = NaCeste;
            cesta << u;
            u = rodicUzlu_[u];
        }
        // Cutting the link at the node met again opens the circle. With 0 under 1 and 1 under 0,
        // the walk from 0 returns to 0, which becomes a top node with 1 below it.
        if (u >= 0 && stav[u] == NaCeste)
            rodicUzlu_[u] = -1;
        // Later walks stop at these nodes, so each node is walked through once however deep the
        // tree is.
        for (int c : cesta)
            stav[c] = Hotovy;
    }
    deti_.resize(n);
    radekUzlu_.resize(n);
    for (int i = 0; i < n; ++i) {
        QList<int>& sourozenci = rodicUzlu_[i] < 0 ? vrchol_ : deti_[rodicUzlu_[i]];
        // The size before appending is the node's row among its siblings, which therefore keep the
        // dataset's order. parent needs this number to build its index.
        radekUzlu_[i] = int(sourozenci.size());
        sourozenci << i;
    }
    endResetModel();
}

int StromStroju::recNo(const QModelIndex& index) const {
    return index.isValid() ? int(index.internalId()) : -1;
}

// Out-of-range numbers give an invalid index. parent relies on that: a top node's parent is -1,
// and an invalid index is how Qt knows the root.
QModelIndex StromStroju::indexOf(int recNo, int column) const {
    if (recNo < 0 || recNo >= radekUzlu_.size())
        return {};
    return createIndex(radekUzlu_[recNo], column, quintptr(recNo));
}

QModelIndex StromStroju::index(int row, int column, const QModelIndex& parent) const {
    const QList<int>& sourozenci = parent.isValid() ? deti_[recNo(parent)] : vrchol_;
    if (row < 0 || row >= sourozenci.size() || column < 0 || column >= sloupce_.size())
        return {};
    return createIndex(row, column, quintptr(sourozenci[row]));
}

QModelIndex StromStroju::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    return indexOf(rodicUzlu_[recNo(child)]);
}

int StromStroju::rowCount(const QModelIndex& parent) const {
    // Only column 0 carries children, as Qt's tree views expect.
    if (parent.column() > 0)
        return 0;
    return int(parent.isValid() ? deti_[recNo(parent)].size() : vrchol_.size());
}

int StromStroju::columnCount(const QModelIndex&) const {
    return int(sloupce_.size());
}

QVariant StromStroju::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !dataset_ || !dataset_->isActive() || role != Qt::DisplayRole)
        return {};
    const int pole = poleSloupcu_.value(index.column(), -1);
    if (pole < 0)
        return {};
    const QVariant hodnota = dataset_->valueAt(recNo(index), pole);
    // A time of midnight counts as a date without a time and shows the date alone; a value at
    // 14:05 shows the date followed by 14:05.
    if (hodnota.typeId() == QMetaType::QDateTime) {
        const QDateTime kdy = hodnota.toDateTime();
        return kdy.time() == QTime(0, 0) ? kdy.toString(QStringLiteral("d.M.yyyy"))
                                         : kdy.toString(QStringLiteral("d.M.yyyy H:mm"));
    }
    return hodnota;
}

QVariant StromStroju::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= sloupce_.size())
        return {};
    return sloupce_[section].titulek;
}

Qt::ItemFlags StromStroju::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace vtx::fieldclient
