#pragma once

#include <QHash>
#include <QStringList>

namespace vtx::fieldclient {

// Tells which codes of a decoded frame have just come into view, so a code held before the camera is
// sent once. A code counts as gone only after it was missing from `framesToLeave` decoded frames in a
// row: a single blurred frame must not make it new again.
class CodesInView {
public:
    static constexpr int kFramesToLeave = 15;
    explicit CodesInView(int framesToLeave = kFramesToLeave) : framesToLeave_(framesToLeave) {}

    // The codes of `decoded` that were not in view, in their order.
    QStringList arrived(const QStringList& decoded);

private:
    int framesToLeave_;
    QHash<QString, int> missedFrames_; // code in view -> decoded frames in a row without it
};

} // namespace vtx::fieldclient
