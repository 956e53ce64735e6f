#include "vtx/core/WindowsColour.h"

#include <QGuiApplication>
#include <array>

namespace vtx::core {

namespace {

// Windows' system colour indexes (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30) by the palette role closest to
// each.
constexpr std::array<QPalette::ColorRole, 31> kSystemRoles = {
    QPalette::Button,          // scroll bar
    QPalette::Window,          // desktop
    QPalette::Highlight,       // active caption
    QPalette::Mid,             // inactive caption
    QPalette::Window,          // menu
    QPalette::Base,            // window
    QPalette::Shadow,          // window frame
    QPalette::WindowText,      // menu text
    QPalette::Text,            // window text
    QPalette::HighlightedText, // caption text
    QPalette::Window,          // active border
    QPalette::Window,          // inactive border
    QPalette::Dark,            // application workspace
    QPalette::Highlight,       // highlight
    QPalette::HighlightedText, // highlight text
    QPalette::Button,          // button face
    QPalette::Dark,            // button shadow
    QPalette::PlaceholderText, // grey text
    QPalette::ButtonText,      // button text
    QPalette::Text,            // inactive caption text
    QPalette::Light,           // button highlight
    QPalette::Shadow,          // 3-D dark shadow
    QPalette::Midlight,        // 3-D light
    QPalette::ToolTipText,     // info text
    QPalette::ToolTipBase,     // info background
    QPalette::Button,          // (unused index)
    QPalette::Link,            // hot light
    QPalette::Highlight,       // gradient active caption
    QPalette::Mid,             // gradient inactive caption
    QPalette::Highlight,       // menu highlight
    QPalette::Window,          // menu bar
};

} // namespace

QColor colourOf(int windowsColour, const QPalette& palette) {
    if (windowsColour == colour::clNone)
        return Qt::transparent;
    const auto bits = static_cast<quint32>(windowsColour);
    // Older files mark system colours with $80000000 instead of $FF000000.
    if (bits & 0x80000000u) {
        const quint32 index = bits & 0xFFu;
        return palette.color(index < kSystemRoles.size() ? kSystemRoles[index] : QPalette::Window);
    }
    return QColor(int(bits & 0xFF), int(bits >> 8 & 0xFF), int(bits >> 16 & 0xFF));
}

QColor colourOf(int windowsColour) {
    return colourOf(windowsColour, QGuiApplication::palette());
}

int windowsColourOf(const QColor& colour) {
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

} // namespace vtx::core
