/*
 * Reads and switches the active keyboard layout of an X11 display through the Xkb extension.
 * X11KeyboardLayouts holds one display connection for its lifetime; switchKeyboardLayout works on
 * the interface alone, stepping with activateNext and checking activeLanguage after each step.
 */
#include "vtx/platform/KeyboardLayouts.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <cstdlib>

namespace vtx {

namespace {

class X11KeyboardLayouts final : public KeyboardLayouts {
public:
    // Without DISPLAY or a connection display_ is null; activeLanguage then returns an empty
    // string and activateNext does nothing.
    X11KeyboardLayouts() : display_(std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr) {}
    ~X11KeyboardLayouts() override {
        if (display_)
            XCloseDisplay(display_);
    }
    X11KeyboardLayouts(const X11KeyboardLayouts&) = delete;
    X11KeyboardLayouts& operator=(const X11KeyboardLayouts&) = delete;

    QString activeLanguage() const override {
        if (!display_)
            return {};
        XkbStateRec state;
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return {};
        XkbDescPtr keyboard = XkbAllocKeyboard();
        if (!keyboard)
            return {};
        QString name;
        // A group without a name holds None, and asking the server for the name of that atom would
        // be an X error.
        if (XkbGetNames(display_, XkbGroupNamesMask, keyboard) == Success && keyboard->names &&
            keyboard->names->groups[state.group] != None) {
            char* atom = XGetAtomName(display_, keyboard->names->groups[state.group]);
            name = QString::fromUtf8(atom);
            XFree(atom);
        }
        XkbFreeKeyboard(keyboard, 0, True);
        return name;
    }

    void activateNext() override {
        if (!display_)
            return;
        XkbStateRec state;
        const int groups = groupCount();
        if (groups < 2 || XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return;
        // With three groups, 0 to 2, group 2 is followed by (2 + 1) % 3 = 0. XSync sends the
        // request and waits until the server has handled it.
        XkbLockGroup(display_, XkbUseCoreKbd, (state.group + 1) % groups);
        XSync(display_, False);
    }

private:
    int groupCount() const {
        XkbDescPtr keyboard = XkbAllocKeyboard();
        if (!keyboard)
            return 0;
        int groups = 0;
        if (XkbGetControls(display_, XkbGroupsWrapMask, keyboard) == Success && keyboard->ctrls)
            groups = keyboard->ctrls->num_groups;
        XkbFreeKeyboard(keyboard, 0, True);
        return groups;
    }

    Display* display_;
};

} // namespace

std::unique_ptr<KeyboardLayouts> KeyboardLayouts::system() {
    return std::make_unique<X11KeyboardLayouts>();
}

bool switchKeyboardLayout(KeyboardLayouts& layouts, const QString& from, const QString& to) {
    // At most five switches are made, each only while the active name starts with from. The result
    // tells whether the name at the end starts with to.
    for (int round = 0; round < 5; ++round) {
        if (!layouts.activeLanguage().startsWith(from))
            continue;
        layouts.activateNext();
        if (layouts.activeLanguage().startsWith(to))
            break;
    }
    return layouts.activeLanguage().startsWith(to);
}

} // namespace vtx
