/*
 * Narrows the process umask to the owner and, for chosen paths, gives back the access that the
 * umask found at start would allow. restrictNewFilesToOwner records that umask for shareWithSite
 * to compute modes from. makePrivateFolder works upwards first, so missing parents become
 * owner-only too.
 */
#include "vtx/platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace vtx {

namespace {

std::optional<mode_t> startingUmask;

mode_t siteUmask() {
    if (startingUmask)
        return *startingUmask;
    const mode_t current = ::umask(S_IRWXG | S_IRWXO);
    ::umask(current);
    return current;
}

} // namespace

void restrictNewFilesToOwner() {
    const mode_t started = ::umask(S_IRWXG | S_IRWXO);
    // A second call would see the narrowed mask, so the first value is kept.
    if (!startingUmask)
        startingUmask = started;
}

bool shareWithSite(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return false;
    const mode_t full = info.isDir() ? (S_IRWXU | S_IRWXG | S_IRWXO)
                                     : (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    // With a starting umask of 022, a folder gets 0755 and a file 0644.
    return ::chmod(QFile::encodeName(path).constData(), full & ~siteUmask()) == 0;
}

bool makePrivateFolder(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent != path && !makePrivateFolder(parent))
        return false;
    // Another process may have made it meanwhile.
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
           QFileInfo(path).isDir();
}

} // namespace vtx
