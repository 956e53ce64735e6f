#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QVariant>

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// A column of the machine tree: the field it shows, its caption, width (0: the view's own) and visibility.
struct SloupecStromu {
    QString pole;
    QString titulek;
    int sirka = 0;
    bool viditelny = true;
};

// The visible rows of a dataset as a tree by a key and a parent field. The nodes are built from those two
// fields alone, read in a few batches; the shown fields are read from the dataset when a cell is drawn, so a
// tree over a large table opens at once. A row whose parent is the root value, missing (filtered out) or the
// row itself stands at the top level; a parent chain that runs in a circle is cut where the walk meets it
// again, that row going to the top, so building never hangs. Rebuilt whenever the dataset's rows change as a
// whole.
class StromStroju : public QAbstractItemModel {
    Q_OBJECT
public:
    StromStroju(const QString& klic, const QString& rodic, qint64 koren, QObject* parent = nullptr);

    // None: an empty tree.
    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const { return dataset_; }
    void setSloupce(const QList<SloupecStromu>& sloupce);
    const QList<SloupecStromu>& sloupce() const { return sloupce_; }
    void setTitulek(int sloupec, const QString& titulek);

    // The dataset row of a node, -1 for none; the node of a row.
    int recNo(const QModelIndex& index) const;
    QModelIndex indexOf(int recNo, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void sestavit();

    QString klic_;
    QString rodic_;
    qint64 koren_;
    QPointer<db::Dataset> dataset_;
    QList<SloupecStromu> sloupce_;
    QList<int> poleSloupcu_; // the dataset column of each tree column, -1 when it has none
    // One node per visible row, numbered as the rows: its parent node (-1 at the top), its row among its
    // siblings and its children in the dataset's order.
    QList<int> rodicUzlu_;
    QList<int> radekUzlu_;
    QList<QList<int>> deti_;
    QList<int> vrchol_;
};

} // namespace vtx::fieldclient
