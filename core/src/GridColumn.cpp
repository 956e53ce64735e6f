/*
 * Converts grid alignments and fonts to their Qt forms and back.
 */
#include "vtx/core/GridColumn.h"

#include <cmath>

namespace vtx::core {

Qt::Alignment qtAlignment(GridAlignment alignment) {
    switch (alignment) {
    case GridAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case GridAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QFont GridFont::toQFont() const {
    QFont font(name);
    // QFont refuses a point size of zero or less.
    font.setPointSize(std::max(size, 1));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

int GridFont::height() const {
    // Points to pixels at 96 per inch, negated: size 12 gives -16, size 10 gives -13.
    return -int(std::lround(size * 96.0 / 72.0));
}

void GridFont::takeFrom(const QFont& font) {
    name = font.family();
    // A font sized in pixels reports -1 points; the old size is kept then.
    size = font.pointSize() > 0 ? font.pointSize() : size;
    bold = font.bold();
    italic = font.italic();
    underline = font.underline();
    strikeOut = font.strikeOut();
}

} // namespace vtx::core
