/*
 * Reads modes with lstat, so a symbolic link reports its own, and swaps the process-wide umask for
 * an object's lifetime.
 */
#include "vtx/testsupport/FileModes.h"

#include <QFile>
#include <sys/stat.h>

namespace vtx::test {

int fileMode(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // Drops the file type bits: 0100600 becomes 0600.
    return static_cast<int>(status.st_mode & 07777);
}

PermissiveUmask::PermissiveUmask() : previous_(::umask(022)) {
}

PermissiveUmask::~PermissiveUmask() {
    ::umask(previous_);
}

} // namespace vtx::test
