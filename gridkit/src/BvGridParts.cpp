/*
 * Paints the three visible areas of the grid: data cells, the title row and the indicator column.
 * Each class holds a reference to the grid and reads colours, fonts, columns and options from it
 * at every paint, so nothing here has to be refreshed when a setting changes, except the title
 * height, which is stored in the header. Cells are built up in layers, and the order counts:
 * background and text, the owner's handlers, the focus frame, then the 3-D edges. Titles and
 * indicators share one routine for their filled, raised background.
 */
#include "BvGridParts.h"

#include "CellText.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/TbvDBGrid.h"

#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

namespace vtx::gridkit {

namespace {

using core::colourOf;

// A raised or sunken edge line pair: the light side and the dark side.
void drawEdge(QPainter& painter, const QPalette& palette, Lines3dTYPE type, const QLine& lightSide,
              const QLine& darkSide) {
    // c3dOUTER swaps the two colours, which makes the same pair of lines look sunken; the other
    // styles that reach this point look raised.
    const bool sunken = type == c3dOUTER;
    painter.setPen(palette.color(sunken ? QPalette::Dark : QPalette::Light));
    painter.drawLine(lightSide);
    painter.setPen(palette.color(sunken ? QPalette::Light : QPalette::Dark));
    painter.drawLine(darkSide);
}

void fillFixed(QPainter& painter, const QRect& rect, const TbvDBGrid& grid, int colour) {
    painter.fillRect(rect, colourOf(colour));
    // The panel ends one pixel before the right and bottom sides, so a line of the plain fill
    // colour remains between neighbouring sections.
    qDrawShadePanel(&painter, rect.adjusted(0, 0, -1, -1), grid.palette(), false, 1);
}

} // namespace

BvCellDelegate::BvCellDelegate(TbvDBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {
}

void BvCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const int column = index.column();
    const core::CellParams params = grid_.cellParams(index.row(), column);
    core::GridFont font = params.font;
    int background = params.background;
    const bool highlight = option.state & QStyle::State_Selected;
    // With StrippedRows at 3 the rows with index 2, 5 and 8 get the stripe. The test for more than
    // 1 also keeps a zero away from the remainder. A background that differs from the grid's own
    // colour is kept, so coloured columns show no stripes.
    if (!highlight && grid_.StrippedRows() > 1 && background == grid_.color() &&
        (index.row() + 1) % grid_.StrippedRows() == 0)
        background = grid_.StrippedColor();
    // Called after the striping, so the handler is given the stripe colour where there is one. The
    // selection colours and the grey of a disabled grid are set afterwards and win over its
    // choice.
    if (grid_.onGetCellParams())
        grid_.onGetCellParams()(grid_.column(column).fieldName, font, background, highlight);
    QColor text = colourOf(font.color);
    QBrush fill = colourOf(background);
    if (highlight) {
        fill = colourOf(core::colour::clHighlight);
        text = colourOf(core::colour::clHighlightText);
    }
    if (!grid_.isEnabled())
        text = colourOf(core::colour::clGrayText);
    painter->save();
    // Font, pen and brush are set even when default drawing is off, so the owner's handlers below
    // find the painter prepared for this cell.
    painter->setFont(font.toQFont());
    painter->setPen(text);
    painter->setBrush(fill);
    if (grid_.DefaultDrawing())
        drawCellText(*painter, option.rect, index.data().toString(),
                     core::qtAlignment(grid_.column(column).alignment), grid_.CellLayout(), fill);
    TGridDrawState state;
    state.setFlag(gdSelected, highlight);
    state.setFlag(gdFocused, option.state & QStyle::State_HasFocus);
    state.setFlag(gdFixed, column < grid_.fixedCols());
    // Both handlers run after the default text and therefore draw over it; with default drawing
    // off they supply the cell's content alone.
    if (grid_.OnDrawDataCell())
        grid_.OnDrawDataCell()(*painter, option.rect, grid_.column(column).fieldName, index, state);
    if (grid_.OnDrawColumnCell())
        grid_.OnDrawColumnCell()(*painter, option.rect, grid_.column(column), index, state);
    if (grid_.DefaultDrawing() && (option.state & QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // Assigns only the base part of the option, which carries the rectangle, state and palette
        // that the style needs for the frame.
        focus.QStyleOption::operator=(option);
        grid_.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, &grid_);
    }
    const QRect r = option.rect;
    if (!highlight && grid_.Lines3dV() != c3dNONE)
        drawEdge(*painter, grid_.palette(), grid_.Lines3dV(), QLine(r.topLeft(), r.bottomLeft()),
                 QLine(r.topRight(), r.bottomRight()));
    if (!highlight && grid_.Lines3dH() != c3dNONE) {
        const QLine top(r.topLeft(), r.topRight());
        const QLine bottom(r.bottomLeft(), r.bottomRight());
        // The first row has its upper edge only in the c3dINNER style; later rows have both edges
        // in either style.
        if (grid_.Lines3dH() == c3dINNER || index.row() > 0)
            drawEdge(*painter, grid_.palette(), grid_.Lines3dH(), top, bottom);
        else
            drawEdge(*painter, grid_.palette(), grid_.Lines3dH(), QLine(), bottom);
    }
    painter->restore();
}

BvTitleHeader::BvTitleHeader(TbvDBGrid& grid) : QHeaderView(Qt::Horizontal, &grid), grid_(grid) {
    // A QHeaderView starts with clicking switched off, and without this no click on a title would
    // be signalled.
    setSectionsClickable(true);
}

void BvTitleHeader::setTitleHeight(int height) {
    height_ = height;
    // Announces that sizeHint has a new answer, so the space given to the header is worked out
    // again.
    updateGeometry();
}

QSize BvTitleHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // A height of 0, the initial value, or below leaves the height that Qt works out itself.
    if (height_ > 0)
        size.setHeight(height_);
    return size;
}

void BvTitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Keeps the column lookups below inside the column list when the header has more sections than
    // the grid has columns.
    if (logicalIndex >= grid_.columns().size())
        return;
    painter->save();
    int shown = logicalIndex;
    QRect title = rect;
    if (logicalIndex < grid_.fixedCols()) {
        // Each frozen section draws its part of the spanning title, so one repainted alone matches the rest.
        shown = lastFrozenSection();
        // With visible frozen sections 50, 60 and 70 pixels wide and the first at 0, the title
        // runs from 0 to 110 + 70 - 1 = 179, whichever of the three is being painted.
        title = QRect(QPoint(sectionViewportPosition(firstFrozenSection()), rect.top()),
                      QPoint(sectionViewportPosition(shown) + sectionSize(shown) - 1, rect.bottom()));
        // The clip limits this section to its own slice of the wide title; intersecting keeps a
        // clip that is already set on the painter.
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    const int background = grid_.columnTitleColor(shown);
    fillFixed(*painter, title, grid_, background);
    const core::GridFont font = grid_.columnTitleFont(shown);
    painter->setFont(font.toQFont());
    painter->setPen(colourOf(font.color));
    drawCellText(*painter, title.adjusted(1, 1, -1, -1), grid_.column(shown).caption,
                 core::qtAlignment(grid_.column(shown).titleAlignment), grid_.TitleLayout(),
                 colourOf(background));
    painter->restore();
}

int BvTitleHeader::firstFrozenSection() const {
    int first = 0;
    // Stops at the last frozen column even if that one is hidden too, so the result stays within
    // the frozen range.
    while (first < grid_.fixedCols() - 1 && isSectionHidden(first))
        ++first;
    return first;
}

int BvTitleHeader::lastFrozenSection() const {
    // The limit by count() matters when more columns are set as frozen than the header has
    // sections. If all of them are hidden the search ends at 0.
    int last = std::min(grid_.fixedCols(), count()) - 1;
    while (last > 0 && isSectionHidden(last))
        --last;
    return last;
}

BvIndicatorHeader::BvIndicatorHeader(TbvDBGrid& grid) : QHeaderView(Qt::Vertical, &grid), grid_(grid) {
}

void BvIndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    fillFixed(*painter, rect, grid_, grid_.fixedColor());
    const db::Dataset* dataset = grid_.dataset();
    const bool active = dataset && dataset->isActive();
    const bool current = active && dataset->recNo() == logicalIndex;
    const bool selected = grid_.options().testFlag(core::DatasetGrid::MultiSelect) &&
                          grid_.selectionModel()->isRowSelected(logicalIndex, {});
    // For a section whose right side is at 19 the mark covers 10 to 17, which leaves two pixels
    // free beside it.
    if (current || selected) {
        // Our own marks, right-aligned and vertically centred.
        const QRect mark(rect.right() - 9, rect.center().y() - 4, 8, 8);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        const db::DatasetState state = dataset->state();
        // An upright stroke with a short bar at both ends. This mark and the insert star take the
        // place of the selection dot, so a selected row being edited or inserted shows no dot.
        if (current && state == db::DatasetState::Edit) {
            painter->setPen(QPen(Qt::black, 1.5));
            painter->drawLine(mark.center().x(), mark.top(), mark.center().x(), mark.bottom());
            painter->drawLine(mark.left() + 2, mark.top(), mark.right() - 2, mark.top());
            painter->drawLine(mark.left() + 2, mark.bottom(), mark.right() - 2, mark.bottom());
        } else if (current && state == db::DatasetState::Insert) {
            painter->setFont(QFont(painter->font().family(), 9, QFont::Bold));
            painter->setPen(Qt::black);
            painter->drawText(mark.adjusted(-2, -2, 2, 2), Qt::AlignCenter, QStringLiteral("*"));
        } else {
            if (selected)
                painter->drawEllipse(QRect(mark.left(), mark.center().y() - 2, 4, 4));
            if (current) {
                QPainterPath arrow;
                // The arrow starts at 4 instead of 1 when the row is also selected, because the
                // dot takes the first four pixels of the mark.
                arrow.moveTo(mark.left() + (selected ? 4 : 1), mark.top());
                arrow.lineTo(mark.right(), mark.center().y());
                arrow.lineTo(mark.left() + (selected ? 4 : 1), mark.bottom());
                arrow.closeSubpath();
                painter->drawPath(arrow);
            }
        }
    }
    painter->restore();
}

} // namespace vtx::gridkit
