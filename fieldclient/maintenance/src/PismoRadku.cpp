/*
 * Lets a callback change the font and text colour of a row as the view prepares its cells for
 * painting.
 */
#include "vtx/fieldclient/PismoRadku.h"

namespace vtx::fieldclient {

void PismoRadku::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    core::GridFont font;
    font.takeFrom(option->font);
    font.color = core::windowsColourOf(option->palette.color(QPalette::Text));
    // The copy shows whether the callback changed anything; if not, the option stays exactly as
    // the base class filled it.
    const core::GridFont before = font;
    pismo_(index.row(), font);
    if (font == before)
        return;
    option->font = font.toQFont();
    option->palette.setColor(QPalette::Text, core::colourOf(font.color));
}

} // namespace vtx::fieldclient
