#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace vtx::gridkit {

class TbvDBGrid;

// Data cells of the kit's grid: column fonts and colours, stripes, the owner's cell parameters, the text
// routine, the owner's drawing handlers and 3-D edges.
class BvCellDelegate : public QStyledItemDelegate {
public:
    explicit BvCellDelegate(TbvDBGrid& grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    TbvDBGrid& grid_;
};

// The title row: the columns' title colours, raised edges, captions wrapped and placed by the title layout,
// its height set by the grid. A frozen column's title spans the frozen columns up to it, so the last one's
// covers them all.
class BvTitleHeader : public QHeaderView {
public:
    explicit BvTitleHeader(TbvDBGrid& grid);
    void setTitleHeight(int height);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    // The visible frozen sections at either end of the frozen titles.
    int firstFrozenSection() const;
    int lastFrozenSection() const;

    TbvDBGrid& grid_;
    int height_ = 0;
};

// The indicator column: the current row's browse, edit or insert mark and the multi-select marks.
class BvIndicatorHeader : public QHeaderView {
public:
    explicit BvIndicatorHeader(TbvDBGrid& grid);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TbvDBGrid& grid_;
};

} // namespace vtx::gridkit
