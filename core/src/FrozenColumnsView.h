#pragma once

#include <QTableView>

namespace vtx::core {

class DatasetGrid;

// The frozen data columns of a grid, laid over its left edge: the same model, selection, row heights and
// vertical scrolling, so that these columns stay in place while the rest scrolls sideways. A press on one of
// its cells moves the dataset to that row; the wheel goes to the grid.
class FrozenColumnsView : public QTableView {
public:
    explicit FrozenColumnsView(DatasetGrid& grid);

    // A title header of the grid's own kind in place of the standard one.
    void useTitleHeader(QHeaderView* header);
    // Columns, widths, heights, look and place as the grid has them now.
    void sync();
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DatasetGrid& grid_;
};

} // namespace vtx::core
