/*
 * Converts one column's settings between a ColumnLine and a single line of "key=value" parts.
 * Parsing looks each key up by its first occurrence in the whole line, not by splitting at commas,
 * so the key spelling, the spaces and the order that formatColumnLine writes are all part of the
 * format. A missing or malformed required part refuses the whole line, while the colour, the font,
 * the visibility and the inserted mark may be absent.
 */
#include "vtx/gridkit/ColumnLine.h"

#include <QRegularExpression>

namespace vtx::gridkit {

namespace {

// The text after the first occurrence of key, up to `end` (a comma by default); nullopt when the key is
// missing.
std::optional<QString> part(const QString& value, const QString& key,
                            const QString& end = QStringLiteral(",")) {
    // A plain text search also finds a key inside a longer one: "AlignMent=" is part of
    // "Title_AlignMent=". It gives the right value because the shorter key is written first.
    const qsizetype at = value.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + key.size();
    // Without the end text the value runs to the end of the line, as it does for the last part.
    const qsizetype stop = value.indexOf(end, start);
    return value.mid(start, stop < 0 ? -1 : stop - start);
}

std::optional<int> number(const std::optional<QString>& text) {
    // A missing part and a text that is no integer give the same nullopt; callers that must tell
    // them apart check the text first.
    bool ok = false;
    const int n = text ? text->toInt(&ok) : 0;
    return ok ? std::optional<int>(n) : std::nullopt;
}

core::GridAlignment alignmentOf(int n) {
    return n == 1   ? core::GridAlignment::Right
           : n == 2 ? core::GridAlignment::Center
                    : core::GridAlignment::Left;
}

bool yes(const QString& text) {
    return text == QLatin1String("1") || text == QLatin1String("Yes");
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Position 7 gives "Column007"; the padding keeps keys up to 999 in order when sorted as text.
QString columnKey(int position) {
    return QStringLiteral("Column%1").arg(position, 3, 10, QLatin1Char('0'));
}

std::optional<ColumnLine> parseColumnLine(const QString& value) {
    if (value.isEmpty())
        return std::nullopt;
    ColumnLine line;
    line.inserted = value.contains(QLatin1String("Inserted=1"));
    const std::optional<QString> field = part(value, QStringLiteral("Field="));
    const std::optional<int> id = number(part(value, QStringLiteral("ID=")));
    const std::optional<int> alignment = number(part(value, QStringLiteral("AlignMent=")));
    const std::optional<QString> readOnly = part(value, QStringLiteral("ReadOnly="));
    const std::optional<int> titleAlignment = number(part(value, QStringLiteral("Title_AlignMent=")));
    if (!field || field->isEmpty() || !id || !alignment || !readOnly || readOnly->isEmpty() ||
        !titleAlignment)
        return std::nullopt;
    // The leading space keeps "Font_Color=" from matching. An absent colour is accepted and stays
    // unset, but one that is present and not a number refuses the line.
    if (const std::optional<QString> color = part(value, QStringLiteral(" Color="))) {
        line.color = number(color);
        if (!line.color)
            return std::nullopt;
    }
    // The title ends at the next key rather than at a comma, so "Column=Name, first, Width=80"
    // gives "Name, first".
    const std::optional<QString> title = part(value, QStringLiteral("Column="), QStringLiteral(", Width="));
    static const QRegularExpression widthRun(QStringLiteral("^[+\\-0-9]*"));
    const std::optional<QString> widthText = part(value, QStringLiteral("Width="));
    // Only the leading signs and digits are used, so "80 px" counts as 80; with none of them the
    // text is empty, the number fails and the line is refused.
    const std::optional<int> width =
        widthText ? number(widthRun.match(*widthText).captured()) : std::optional<int>();
    if (!title || title->isEmpty() || !width)
        return std::nullopt;
    line.field = *field;
    // Negative numbers for the id, alignment and width become 0. The title alignment needs no such
    // limit, as alignmentOf turns unknown values into Left.
    line.id = std::max(*id, 0);
    line.alignment = alignmentOf(std::max(*alignment, 0));
    line.readOnly = yes(*readOnly);
    line.titleAlignment = alignmentOf(*titleAlignment);
    line.title = *title;
    line.width = std::max(*width, 0);

    // The font name is also read up to its following key, so it may hold commas.
    const std::optional<QString> fontParts[] = {
        part(value, QStringLiteral("Font_Charset=")),
        part(value, QStringLiteral("Font_Color=")),
        part(value, QStringLiteral("Font_Size=")),
        part(value, QStringLiteral("Font_Name="), QStringLiteral(", Font_Style_Bold=")),
        part(value, QStringLiteral("Font_Style_Bold=")),
        part(value, QStringLiteral("Font_Style_Italic=")),
        part(value, QStringLiteral("Font_Style_Underline=")),
        part(value, QStringLiteral("Font_Style_StrikeOut=")),
    };
    bool complete = true;
    // The font counts only as a whole: one missing or empty part leaves it unset without refusing
    // the line.
    for (const std::optional<QString>& p : fontParts)
        complete = complete && p && !p->isEmpty();
    const std::optional<int> numbers[] = {number(fontParts[0]), number(fontParts[1]), number(fontParts[2])};
    // A charset, colour or size that is present but not a number refuses the line, even when the
    // font is incomplete and would not be used.
    for (int i = 0; i < 3; ++i)
        if (fontParts[i] && !fontParts[i]->isEmpty() && !numbers[i])
            return std::nullopt;
    if (complete) {
        core::GridFont font;
        font.charset = *numbers[0];
        font.color = *numbers[1];
        font.size = *numbers[2];
        font.name = *fontParts[3];
        font.bold = yes(*fontParts[4]);
        font.italic = yes(*fontParts[5]);
        font.underline = yes(*fontParts[6]);
        font.strikeOut = yes(*fontParts[7]);
        line.font = font;
    }
    const std::optional<QString> visible = part(value, QStringLiteral("Visible="));
    // A column is hidden only by "0" or "No"; a missing or other value shows it, unlike the flags
    // read by yes(), which need "1" or "Yes" to be on.
    line.visible = !visible || (*visible != QLatin1String("0") && *visible != QLatin1String("No"));
    return line;
}

QString formatColumnLine(const ColumnLine& line, int gridColor) {
    // Concatenated, not through arg(): a title may hold "%1".
    const core::GridFont font = line.font.value_or(core::GridFont{});
    const auto n = [](int value) { return QString::number(value); };
    // AlignMent has to stay ahead of Title_AlignMent here, since parsing takes the first match.
    QString text = QStringLiteral(" Field=") + line.field.trimmed() + QStringLiteral(", ID=") + n(line.id) +
                   QStringLiteral(", Column=") + line.title.trimmed() + QStringLiteral(", Width=") +
                   n(line.width) + QStringLiteral(", Visible=") + flag(line.visible) +
                   QStringLiteral(", AlignMent=") + n(int(line.alignment)) + QStringLiteral(", ReadOnly=") +
                   flag(line.readOnly) + QStringLiteral(", Title_AlignMent=") + n(int(line.titleAlignment));
    // A colour equal to the grid's is left out, so parsing the line gives a column without a
    // colour of its own.
    if (line.color && *line.color != gridColor)
        text += QStringLiteral(", Color=") + n(*line.color);
    // Font_Height is written for the line's sake only; parseColumnLine takes the size from
    // Font_Size and does not read it.
    text += QStringLiteral(", Font_Charset=") + n(font.charset) + QStringLiteral(", Font_Color=") +
            n(font.color) + QStringLiteral(", Font_Size=") + n(font.size) + QStringLiteral(", Font_Height=") +
            n(font.height()) + QStringLiteral(", Font_Name=") + font.name +
            QStringLiteral(", Font_Style_Bold=") + flag(font.bold) + QStringLiteral(", Font_Style_Italic=") +
            flag(font.italic) + QStringLiteral(", Font_Style_Underline=") + flag(font.underline) +
            QStringLiteral(", Font_Style_StrikeOut=") + flag(font.strikeOut);
    if (line.inserted)
        text += QStringLiteral(", Inserted=1");
    return text;
}

} // namespace vtx::gridkit
