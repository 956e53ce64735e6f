#pragma once

#include <QProxyStyle>

namespace vtx::fieldclient {

// Combo boxes whose drop-down button is as wide as the box is high, so that a finger hits it on a tablet.
class TouchComboStyle final : public QProxyStyle {
public:
    // One instance for the whole run, owned by the application (a widget does not own its style).
    static TouchComboStyle* instance();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;

private:
    TouchComboStyle() = default;
};

} // namespace vtx::fieldclient
