#pragma once

#include "vtx/db/Dataset.h"

#include <QAbstractTableModel>

namespace vtx::db {

// The text a grid shows for a field's value, in the user's locale; empty for null, booleans and blobs.
QString fieldDisplayText(const FieldDef* field, const QVariant& value);

// A grid's view of a dataset: one row per visible row, one column per field (data fields, then calculated).
// Rows are offered in chunks through canFetchMore/fetchMore, so that a large table opens at once.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchChunk = 256;

    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    Dataset& dataset() const { return dataset_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display: text in the user's locale (booleans as check states); Edit: the value itself.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The field's description, or its name when it has none.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void reload();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    // While the dataset's controls are disabled, row changes only mark the model for one reload afterwards.
    bool deferred();
    void catchUp();

    Dataset& dataset_;
    int fetched_ = 0;
    bool stale_ = false;
};

} // namespace vtx::db
