#pragma once

#include <QString>

namespace vtx {

// Moves the file `source` to `target` without ever replacing a file there: false when `target` exists (the
// source then stays). On the same file system the file is linked under its new name and the old name removed;
// across file systems (or where links are not allowed) it is copied to a hidden name beside the target,
// synced, given the target name, and only then the source is removed. Raises when the source is gone or
// unreadable, or the copy cannot be made; nothing is left at the target then.
bool moveFileNoReplace(const QString& source, const QString& target);

} // namespace vtx
