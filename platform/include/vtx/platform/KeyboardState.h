#pragma once

namespace vtx {

// True when F10 is held down right now. Only an X11 display can tell; elsewhere the answer is false and the
// programs offer a start switch instead.
bool isF10Held();

} // namespace vtx
