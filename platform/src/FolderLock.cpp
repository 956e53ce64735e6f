#include "vtx/platform/FolderLock.h"

#include "vtx/platform/Error.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vtx {

FolderLock::~FolderLock() {
    unlock();
}

bool FolderLock::tryLock() {
    if (fd_ >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw Error(ErrorCode::Io, QStringLiteral("Cannot open the folder %1: %2")
                                       .arg(folder_, QString::fromLocal8Bit(std::strerror(errno))));
    // flock belongs to this open file description: a second object, in this process or another, is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return false;
        throw Error(ErrorCode::Io, QStringLiteral("Cannot lock the folder %1: %2")
                                       .arg(folder_, QString::fromLocal8Bit(std::strerror(error))));
    }
    fd_ = fd;
    return true;
}

void FolderLock::unlock() {
    if (fd_ < 0)
        return;
    ::close(fd_); // releases the lock
    fd_ = -1;
}

} // namespace vtx
