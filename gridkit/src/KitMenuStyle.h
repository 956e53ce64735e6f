#pragma once

#include <QProxyStyle>

namespace vtx::gridkit {

// The measure and draw rules of the kit's menus: items at least the system menu height, room for a glyph
// where the menu has none, checked items in a sunken frame, default items bold, disabled items embossed, the
// shortcut 10 pixels from the right edge, separators as an etched line. Mirrored for right-to-left menus.
class KitMenuStyle : public QProxyStyle {
public:
    // One instance for every kit menu.
    static KitMenuStyle* instance();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    KitMenuStyle();
};

} // namespace vtx::gridkit
