#pragma once

#include <QString>
#include <memory>

namespace vtx {

// The keyboard layouts installed on the display, in the order "next layout" cycles through them.
// A bluetooth barcode scanner types English key codes, so the layout has to be English while it reads.
class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;
    // English name of the active layout's language, e.g. "Czech" or "English (US)"; empty when unknown.
    virtual QString activeLanguage() const = 0;
    virtual void activateNext() = 0;

    // The X11 display's layouts (XKB groups); without an X11 display there is no active language.
    static std::unique_ptr<KeyboardLayouts> system();
};

// Up to five rounds: while the active language begins with `from`, activate the next layout, and stop once
// it begins with `to`. True when the active language begins with `to` at the end.
bool switchKeyboardLayout(KeyboardLayouts& layouts, const QString& from, const QString& to);

} // namespace vtx
