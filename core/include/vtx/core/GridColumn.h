#pragma once

#include "vtx/core/WindowsColour.h"

#include <QFont>
#include <QMetaType>
#include <QString>
#include <optional>

namespace vtx::core {

// Alignments by the numbers layout files store.
enum class GridAlignment { Left = 0, Right = 1, Center = 2 };

Qt::Alignment qtAlignment(GridAlignment alignment);

// A font as grids and layout files describe it. The charset means nothing here but is kept so that a file
// is written back with what it held; 1 is Windows' "default" charset.
struct GridFont {
    int charset = 1;
    int color = colour::clWindowText;
    int size = 8; // points
    QString name = QStringLiteral("MS Sans Serif");
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const GridFont&) const = default;
    QFont toQFont() const;
    // The pixel height a 96 dpi screen gives the size, negative as Windows stores a character height.
    int height() const;
    // Name, size and style from a font the user chose; charset and colour stay.
    void takeFrom(const QFont& font);
};

// One column of a grid's column collection. A colour or font left unset follows the grid's own.
struct GridColumn {
    int id = 0; // the collection's identifier, given when the column is added and kept for its life
    QString fieldName;
    QString caption;
    GridAlignment titleAlignment = GridAlignment::Left;
    std::optional<GridFont> titleFont;
    std::optional<int> titleColor; // unset: the grid's fixed colour
    int width = 0;                 // 0: the column's default width
    bool visible = true;
    GridAlignment alignment = GridAlignment::Left;
    bool readOnly = false;
    std::optional<int> color;
    std::optional<GridFont> font;
};

} // namespace vtx::core

Q_DECLARE_METATYPE(vtx::core::GridFont)
