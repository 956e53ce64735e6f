#pragma once

#include "vtx/gridkit/TbvDBGrid.h"

#include <QBrush>
#include <QPainter>

namespace vtx::gridkit {

// The text routine of the kit's grid, for cells and titles: fills the rectangle, keeps 2 pixels free left
// and right, and wraps a text that is too wide when the rectangle holds two lines; placed by the layout.
void drawCellText(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment horizontal,
                  TTextLayout layout, const QBrush& background);

} // namespace vtx::gridkit
