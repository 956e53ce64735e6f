#pragma once

#include "vtx/db/DatasetModel.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QList>
#include <QPointer>

namespace vtx::core {

class DatasetGrid;

// The dataset's rows through the grid's column collection: each column shows its field with the column's
// alignment, font and colours. Fonts and brushes are worked out once per change of the collection, not per
// cell, unless the grid's owner draws rows its own way; rows come in the dataset model's chunks. The row in
// edit shows its buffer, and an editable cell writes into it.
class GridColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridColumnsModel(DatasetGrid& grid, QObject* parent);

    // nullptr: no rows.
    void setSource(db::DatasetModel* source);
    db::DatasetModel* source() const { return source_; }
    // The collection or a grid-wide setting changed.
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Shown {
        int field = -1; // in the dataset; -1 when it has no such field
        Qt::Alignment alignment;
        QFont font;
        QBrush foreground;
        QBrush background;
        QFont titleFont;
        QBrush titleForeground;
        Qt::Alignment titleAlignment;
    };
    void rebuild();
    // The value of the cell's field, from the row buffer on the row in edit.
    QVariant cellValue(const QModelIndex& index, const Shown& shown, int role) const;
    QVariant drawnWith(const QModelIndex& index, const Shown& shown, int role) const;
    bool isBufferRow(int row) const;

    DatasetGrid& grid_;
    QPointer<db::DatasetModel> source_;
    QList<Shown> shown_;
};

} // namespace vtx::core
