/*
 * Asks the X server whether F10 is down at this moment; without a display the answer is no.
 */
#include "vtx/platform/KeyboardState.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdlib>

namespace vtx {

bool isF10Held() {
    if (!std::getenv("DISPLAY"))
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    const KeyCode code = XKeysymToKeycode(display, XK_F10);
    XCloseDisplay(display);
    // The map has one bit per key code: code 76 is byte 9, bit 4. Code 0 means that no key gives
    // F10.
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

} // namespace vtx
