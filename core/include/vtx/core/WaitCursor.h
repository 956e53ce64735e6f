#pragma once

namespace vtx::core {

// The hourglass for as long as the object lives (connects, re-opens, pings).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace vtx::core
