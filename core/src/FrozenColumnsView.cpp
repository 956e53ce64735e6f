/*
 * Keeps a second table view in step with the grid it overlays. The constructor shares the grid's
 * model and selection and follows its row scrolling and row resizing through signals. Everything
 * else is copied by sync(), which has to run again after the grid's columns, fonts or fixed count
 * change; it ends in place(), which does only the geometry. Mouse and wheel input on the overlay
 * is caught by an event filter and turned into actions on the grid or its dataset.
 */
#include "FrozenColumnsView.h"

#include "vtx/core/DatasetGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace vtx::core {

FrozenColumnsView::FrozenColumnsView(DatasetGrid& grid) : QTableView(&grid), grid_(grid) {
    setObjectName(QStringLiteral("FrozenColumns"));
    setModel(grid.model());
    // Has to follow setModel(), which gives the view a fresh selection model of its own.
    setSelectionModel(grid.selectionModel());
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    viewport()->installEventFilter(this);
    // One way only: the grid leads and this view follows, so the wheel is handed to the grid
    // instead of being handled here.
    connect(grid.verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(grid.verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        if (isVisible())
            setRowHeight(row, height);
    });
    hide();
}

void FrozenColumnsView::useTitleHeader(QHeaderView* header) {
    setHorizontalHeader(header);
    // Resize modes belong to the header object, so the mode set in the constructor is lost with
    // the old header.
    header->setSectionResizeMode(QHeaderView::Fixed);
}

void FrozenColumnsView::sync() {
    // At least one column is left to scroll: 3 fixed of 3 columns freezes 2, and a grid of one
    // column freezes none and hides the view.
    const int frozen = std::min(grid_.fixedCols(), int(grid_.columns().size()) - 1);
    if (frozen <= 0) {
        hide();
        return;
    }
    setItemDelegate(grid_.itemDelegate());
    setPalette(grid_.palette());
    setFont(grid_.font());
    setShowGrid(grid_.showGrid());
    horizontalHeader()->setFont(grid_.horizontalHeader()->font());
    horizontalHeader()->setVisible(grid_.horizontalHeader()->isVisible());
    for (int i = 0; i < model()->columnCount(); ++i) {
        // The model has all the grid's columns, so those past the frozen ones are hidden here, as
        // are those hidden in the grid.
        setColumnHidden(i, i >= frozen || grid_.isColumnHidden(i));
        if (i < frozen)
            setColumnWidth(i, grid_.columnWidth(i));
    }
    verticalScrollBar()->setValue(grid_.verticalScrollBar()->value());
    place();
    show();
    raise();
}

void FrozenColumnsView::place() {
    horizontalHeader()->setFixedHeight(grid_.horizontalHeader()->height());
    verticalHeader()->setDefaultSectionSize(grid_.verticalHeader()->defaultSectionSize());
    int width = 0;
    for (int i = 0; i < model()->columnCount(); ++i)
        if (!isColumnHidden(i))
            width += columnWidth(i);
    const int titles = grid_.horizontalHeader()->isVisible() ? grid_.horizontalHeader()->height() : 0;
    const int left =
        grid_.frameWidth() + (grid_.verticalHeader()->isVisible() ? grid_.verticalHeader()->width() : 0);
    // Starts right of the grid's frame and row header: a frame of 1 and a header of 20 give a left
    // edge of 21.
    setGeometry(left, grid_.frameWidth(), width, titles + grid_.viewport()->height());
}

bool FrozenColumnsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != viewport())
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel:
        QApplication::sendEvent(grid_.viewport(), event);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const QModelIndex index = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid() && grid_.dataset() && grid_.dataset()->isActive())
            grid_.dataset()->moveTo(index.row());
        grid_.setFocus();
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // Swallowed, so that the base class does not drag out a selection after a press it never
        // saw.
        return true;
    default:
        return QTableView::eventFilter(watched, event);
    }
}

} // namespace vtx::core
