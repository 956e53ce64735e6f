#include "vtx/platform/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace vtx {

void restrictNewFilesToOwner() {
    ::umask(S_IRWXG | S_IRWXO);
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
