#pragma once

#include "vtx/core/GridColumn.h"

#include <QString>
#include <optional>

namespace vtx::gridkit {

// One column's line of a layout file (the value of "Column000" ...): " Field=EvidCislo, ID=0,
// Column=Evid.č., Width=125, Visible=1, AlignMent=0, ReadOnly=0, Title_AlignMent=0, Font_Charset=1, ...".
struct ColumnLine {
    QString field;
    int id = 0;
    QString title;
    int width = 0;
    bool visible = true;
    core::GridAlignment alignment = core::GridAlignment::Left;
    bool readOnly = false;
    core::GridAlignment titleAlignment = core::GridAlignment::Left;
    std::optional<int> color;           // absent: the column takes the grid's colour
    std::optional<core::GridFont> font; // when all eight font parts were read
    bool inserted = false;              // a column the saver created for a field the grid lacked
};

// nullopt when the line does not parse: a required part missing or empty, or a number that does not
// convert. A part runs up to the next comma, except the title and the font name, which run up to the next
// part's key, so that a comma inside them survives.
std::optional<ColumnLine> parseColumnLine(const QString& value);
// The value as the file holds it; "Color=" only when the colour differs from gridColor.
QString formatColumnLine(const ColumnLine& line, int gridColor);
// "Column" and the position with at least three digits.
QString columnKey(int position);

} // namespace vtx::gridkit
