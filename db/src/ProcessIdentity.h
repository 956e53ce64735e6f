#pragma once

#include <QString>

namespace vtx::db {

// A program as a file registry records it. The start mark tells a process from a later one that got its
// pid again.
struct ProcessIdentity {
    QString host;
    qint64 pid = 0;
    QString startMark; // empty when unknown

    static ProcessIdentity current();
    // True only when the process is known to have ended: it ran on this host and no process with its pid
    // and start mark runs now. Processes of other hosts cannot be checked.
    bool isGone() const;
};

} // namespace vtx::db
