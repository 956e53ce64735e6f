/*
 * Measures and paints the items of the kit's popup menus; everything else goes on to QProxyStyle.
 * sizeFromContents reserves the room that drawControl then fills, so the pixel amounts in the two
 * have to be changed together.
 */
#include "KitMenuStyle.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

namespace vtx::gridkit {

namespace {
// Pixels kept for the icon or check mark; the text begins 4 further on.
constexpr int kGlyphWidth = 20;
} // namespace

// The first call must come after the QApplication is made, because qApp becomes the parent.
// QWidget::setStyle takes no ownership, so that parent is what deletes the style.
KitMenuStyle* KitMenuStyle::instance() {
    static KitMenuStyle* style = [] {
        auto* s = new KitMenuStyle;
        s->setParent(qApp); // lives as long as the application
        return s;
    }();
    return style;
}

KitMenuStyle::KitMenuStyle() : QProxyStyle() {
}

QSize KitMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator)
        return result;
    result.setHeight(std::max(result.height(), QFontMetrics(item->font).height() + 6));
    // From a base width of 100, an item without an icon becomes 126 wide, or 146 with a shortcut
    // after a tab; an item with an icon becomes 110.
    result.rwidth() += 10;
    if (item->icon.isNull())
        result.rwidth() += item->text.contains(QLatin1Char('\t')) ? 36 : 16;
    return result;
}

void KitMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect r = item->rect;
    const QPalette& pal = item->palette;
    painter->save();
    // A separator leaves early, so it restores the painter itself.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(r, pal.window());
        const int y = r.top() + 4;
        // In an item 200 wide at 0 the line runs from 20 to 199, or from 0 to 179 when mirrored.
        const QRect line = visualRect(item->direction, r, QRect(r.left() + 20, y, r.width() - 20, 2));
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawLine(line.left(), y, line.right(), y);
        painter->setPen(pal.color(QPalette::Light));
        painter->drawLine(line.left(), y + 1, line.right(), y + 1);
        painter->restore();
        return;
    }
    const bool selected = item->state & State_Selected;
    const bool enabled = item->state & State_Enabled;
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    painter->fillRect(r, selected ? pal.highlight() : pal.window());
    const QRect glyph = visualRect(item->direction, r, QRect(r.left(), r.top(), kGlyphWidth, r.height()));
    if (checked) {
        // The pattern is left out on a selected item, where it would cover the highlight.
        if (!selected)
            painter->fillRect(glyph, QBrush(pal.color(QPalette::Button), Qt::Dense4Pattern));
        qDrawShadePanel(painter, glyph.adjusted(1, 1, -1, -1), pal, true);
    }
    // An icon takes the place of the check mark, so a checked item with an icon shows its state by
    // the sunken frame alone.
    if (!item->icon.isNull()) {
        item->icon.paint(painter, glyph.adjusted(2, 2, -2, -2), Qt::AlignCenter,
                         enabled ? QIcon::Normal : QIcon::Disabled);
    } else if (checked) {
        QStyleOption mark(*item);
        mark.rect = glyph.adjusted(4, 4, -4, -4);
        proxy()->drawPrimitive(item->checkType == QStyleOptionMenuItem::Exclusive ? PE_IndicatorRadioButton
                                                                                  : PE_IndicatorMenuCheckMark,
                               &mark, painter, widget);
    }
    QFont font = item->font;
    font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
    painter->setFont(font);
    // "Save\tCtrl+S" splits into label and shortcut at the first tab; without a tab the shortcut
    // is empty and is not drawn.
    const QString text = item->text.section(QLatin1Char('\t'), 0, 0);
    const QString shortcut = item->text.section(QLatin1Char('\t'), 1);
    const QRect textRect = visualRect(item->direction, r, r.adjusted(kGlyphWidth + 4, 0, -10, 0));
    const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
    // Label and shortcut share one rectangle and are pushed to opposite sides, so they stay apart
    // only while the item is wide enough for both.
    const auto draw = [&](const QRect& area, const QColor& colour) {
        painter->setPen(colour);
        painter->drawText(area, flags | int(visualAlignment(item->direction, Qt::AlignLeft)), text);
        if (!shortcut.isEmpty())
            painter->drawText(area, flags | int(visualAlignment(item->direction, Qt::AlignRight)), shortcut);
    };
    if (!enabled) {
        // The light copy, one pixel down and right, has to be drawn first so that the dark text
        // lies on top of it.
        draw(textRect.translated(1, 1), pal.color(QPalette::Light));
        draw(textRect, pal.color(QPalette::Dark));
    } else {
        draw(textRect, selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText));
    }
    painter->restore();
}

} // namespace vtx::gridkit
