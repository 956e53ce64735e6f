/*
 * Paints one text for a cell or title, measuring it with the painter's current font to choose
 * between a wrapped block and a single line. The caller therefore sets font and pen first.
 */
#include "CellText.h"

#include <QStyle>

namespace vtx::gridkit {

void drawCellText(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment horizontal,
                  TTextLayout layout, const QBrush& background) {
    painter.fillRect(rect, background);
    const QRect area = rect.adjusted(2, 0, -2, 0);
    const Qt::Alignment aligned =
        QStyle::visualAlignment(painter.layoutDirection(), horizontal & Qt::AlignHorizontal_Mask);
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.boundingRect(QStringLiteral("Hg")).height();
    // With a line height of 16, a text that is too wide wraps from a height of 32; in a lower
    // rectangle it stays on one line.
    if (metrics.horizontalAdvance(text) > area.width() && area.height() >= 2 * lineHeight) {
        const QRect needed = metrics.boundingRect(area, int(Qt::TextWordWrap | aligned), text);
        const int free = area.height() - needed.height();
        // With 10 pixels free the block moves down by 5 for tlCenter and by 8 at the bottom, which
        // keeps a gap of 2. A block taller than the area gives a negative offset, raised to 0 so
        // that its first lines show.
        const int offset = layout == tlTop ? 0 : layout == tlCenter ? free / 2 : free - 2;
        painter.drawText(area.adjusted(0, std::max(offset, 0), 0, 0),
                         int(Qt::TextWordWrap | aligned | Qt::AlignTop), text);
        return;
    }
    const Qt::Alignment vertical = layout == tlTop      ? Qt::AlignTop
                                   : layout == tlCenter ? Qt::AlignVCenter
                                                        : Qt::AlignBottom;
    painter.drawText(area, int(aligned | vertical), text);
}

} // namespace vtx::gridkit
