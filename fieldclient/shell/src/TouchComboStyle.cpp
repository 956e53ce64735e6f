/*
 * Reshapes the combo box parts that the base style lays out, making the button square and ending
 * the text before it. Other controls keep their layout.
 */
#include "TouchComboStyle.h"

#include <QApplication>
#include <QStyleOptionComplex>

namespace vtx::fieldclient {

TouchComboStyle* TouchComboStyle::instance() {
    static TouchComboStyle* style = [] {
        auto* created = new TouchComboStyle;
        // The application must exist before the first call, or the style gets no parent.
        created->setParent(qApp);
        return created;
    }();
    return style;
}

QRect TouchComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                      SubControl subControl, const QWidget* widget) const {
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_ComboBox)
        return rect;
    const QRect frame = option->rect;
    const int button = frame.height();
    switch (subControl) {
    case SC_ComboBoxArrow:
        // For a box 200 by 40 the button covers x 160 to 199 and the text ends at 158.
        return QRect(frame.right() - button + 1, frame.top(), button, frame.height());
    case SC_ComboBoxEditField:
        rect.setRight(frame.right() - button - 1);
        return rect;
    default:
        return rect;
    }
}

} // namespace vtx::fieldclient
