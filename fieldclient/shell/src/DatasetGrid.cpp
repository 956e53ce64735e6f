/*
 * Shows chosen columns of a dataset in a read-only table and keeps the table's current row and the
 * dataset's cursor in step. setDataset lays a column filter over the dataset's model. A row picked
 * in the table moves the dataset, and a move or reset of the dataset comes back through
 * showCursor. The followingCursor_ flag stops that second path from setting off the first.
 */
#include "vtx/fieldclient/DatasetGrid.h"

#include "vtx/db/DatasetModel.h"
#include "vtx/platform/Error.h"

#include <QHeaderView>
#include <QMap>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>

namespace vtx::fieldclient {

namespace {

// Keeps the chosen columns of the dataset model, in the model's order, and gives them their titles; rows
// pass unchanged.
class ChosenColumns : public QSortFilterProxyModel {
public:
    // A QMap is sorted by key, so both lists come out in source column order and match index by
    // index.
    ChosenColumns(QMap<int, QString> titles, QObject* parent)
        : QSortFilterProxyModel(parent), columns_(titles.keys()), titles_(titles.values()) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles_.value(section);
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }
    // The grid column that shows a source column.
    int columnOf(int sourceColumn) const { return int(columns_.indexOf(sourceColumn)); }

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex&) const override {
        return columns_.contains(sourceColumn);
    }

private:
    QList<int> columns_; // source columns, ascending
    QStringList titles_; // by grid column
};

} // namespace

DatasetGrid::DatasetGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
}

void DatasetGrid::setDataset(db::Dataset& dataset, const QList<GridColumn>& columns) {
    dataset_ = &dataset;
    QMap<int, QString> titles; // source column -> title
    for (const GridColumn& column : columns) {
        const int at = dataset.fieldIndex(column.field);
        if (at < 0)
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("%1 has no field %2").arg(dataset.table().name, column.field));
        titles.insert(at, column.title);
    }
    auto* shown = new ChosenColumns(titles, this);
    shown->setSourceModel(new db::DatasetModel(dataset, shown));
    setModel(shown);
    // The proxy keeps the source order, so the requested order is made by moving header sections.
    // For fields at source columns 5 and 2, the grid columns are 1 and 0: the first pass moves
    // column 1 to the far left, and the second finds column 0 already in place.
    for (int visual = 0; visual < columns.size(); ++visual) {
        const int logical = shown->columnOf(dataset.fieldIndex(columns[visual].field));
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logical), visual);
    }
    // The leftmost column after the moves, 1 in that example. showCursor makes it current, so that
    // scrolling to the row also shows the left edge.
    firstColumn_ = horizontalHeader()->logicalIndex(0);

    // This has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would watch the old one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (dataset_ && !followingCursor_ && current.isValid())
                    dataset_->moveTo(current.row());
            });
    connect(dataset_, &db::Dataset::currentChanged, this, &DatasetGrid::showCursor);
    connect(dataset_, &db::Dataset::rowsReset, this, &DatasetGrid::showCursor);
    showCursor();
}

void DatasetGrid::showCursor() {
    if (!dataset_)
        return;
    const QScopedValueRollback following(followingCursor_, true);
    const int row = dataset_->recNo();
    // The model may hand out its rows in portions, so the cursor can stand beyond those fetched so
    // far. Fetching goes on until the row is there or no more come.
    while (row >= model()->rowCount() && model()->canFetchMore({}))
        model()->fetchMore({});
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex current = model()->index(row, firstColumn_);
    selectionModel()->setCurrentIndex(current,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(current);
}

} // namespace vtx::fieldclient
