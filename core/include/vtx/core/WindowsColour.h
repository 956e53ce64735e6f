#pragma once

#include <QColor>
#include <QPalette>

namespace vtx::core {

// Colours as forms, layout files and the Color fields of the database keep them: Windows colour numbers,
// $00BBGGRR for a plain colour and, with the high byte set, an entry of the system palette ($FF00000F is the
// button face, negative as an int). They stay numbers wherever they are kept, so that a file is written back
// with the number it held; only painting turns them into colours.
namespace colour {
constexpr int clBlack = 0x000000;
constexpr int clWhite = 0xFFFFFF;
constexpr int clWindow = int(0xFF000005);
constexpr int clWindowText = int(0xFF000008);
constexpr int clHighlight = int(0xFF00000D);
constexpr int clHighlightText = int(0xFF00000E);
constexpr int clBtnFace = int(0xFF00000F);
constexpr int clBtnShadow = int(0xFF000010);
constexpr int clGrayText = int(0xFF000011);
constexpr int clBtnHighlight = int(0xFF000014);
constexpr int clInfoText = int(0xFF000017);
constexpr int clInfoBk = int(0xFF000018);
constexpr int clNone = 0x1FFFFFFF;
} // namespace colour

// The colour a number stands for: system colours through the palette's role for them, clNone transparent.
QColor colourOf(int windowsColour, const QPalette& palette);
QColor colourOf(int windowsColour);
// The number of a plain colour ($00BBGGRR).
int windowsColourOf(const QColor& colour);

} // namespace vtx::core
