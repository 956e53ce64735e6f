#pragma once

#include <QList>
#include <QPointer>
#include <QTableView>

namespace vtx::db {
class Dataset;
} // namespace vtx::db

namespace vtx::fieldclient {

struct GridColumn {
    QString field;
    QString title;
};

// A read-only grid over chosen fields of a dataset, in the given order and under the given titles. The
// grid's current row and the dataset's cursor follow each other.
class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    explicit DatasetGrid(QWidget* parent = nullptr);

    // Once, before the grid is used.
    void setDataset(db::Dataset& dataset, const QList<GridColumn>& columns);

private:
    void showCursor();

    QPointer<db::Dataset> dataset_; // a grid may outlive it while its window is torn down
    int firstColumn_ = 0;
    bool followingCursor_ = false;
};

} // namespace vtx::fieldclient
