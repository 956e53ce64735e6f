#pragma once

#include <QString>
#include <sys/types.h>

namespace vtx::test {

// The permission bits of a file, folder or socket (e.g. 0600); -1 when there is none.
int fileMode(const QString& path);

// A permissive umask (022) while it lives, so that a mode the code under test sets itself shows as such.
class PermissiveUmask {
public:
    PermissiveUmask();
    ~PermissiveUmask();
    PermissiveUmask(const PermissiveUmask&) = delete;
    PermissiveUmask& operator=(const PermissiveUmask&) = delete;

private:
    mode_t previous_;
};

} // namespace vtx::test
