#include "vtx/platform/FileMove.h"

#include "vtx/platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vtx {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(ErrorCode code, const QString& what, const QString& path, int error) {
    throw Error(code, QStringLiteral("%1 %2: %3").arg(what, path, systemError(error)));
}

// The source's content in a hidden file beside the target, on the target's file system, flushed to the disk.
void copyBeside(const QString& source, QTemporaryFile& copy) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::Io, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    if (!copy.open())
        throw Error(ErrorCode::Io,
                    QStringLiteral("cannot write %1: %2").arg(copy.fileTemplate(), copy.errorString()));
    char chunk[65536];
    for (qint64 got; (got = in.read(chunk, sizeof chunk)) != 0;) {
        if (got < 0 || copy.write(chunk, got) != got)
            throw Error(ErrorCode::Io, QStringLiteral("cannot copy %1 to %2").arg(source, copy.fileName()));
    }
    if (!copy.flush() || ::fsync(copy.handle()) != 0)
        throw Error(ErrorCode::Io, QStringLiteral("cannot write %1").arg(copy.fileName()));
}

} // namespace

bool moveFileNoReplace(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::access(from.constData(), R_OK) != 0)
        fail(errno == ENOENT ? ErrorCode::NotFound : ErrorCode::Io, QStringLiteral("cannot read"), source,
             errno);
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) != 0) {
            const int error = errno;
            ::unlink(to.constData());
            fail(ErrorCode::Io, QStringLiteral("cannot remove"), source, error);
        }
        return true;
    }
    switch (errno) {
    case EEXIST:
        return false;
    case ENOENT:
        fail(ErrorCode::NotFound, QStringLiteral("cannot move"), source, errno);
    case EXDEV:
    case EPERM:
    case EMLINK:
    case EOPNOTSUPP:
        break; // another file system, or one without links: copied
    default:
        fail(ErrorCode::Io, QStringLiteral("cannot move"), source, errno);
    }
    const QFileInfo place(target);
    QTemporaryFile copy(place.absolutePath() + QStringLiteral("/.") + place.fileName() +
                        QStringLiteral(".XXXXXX"));
    copyBeside(source, copy);
    const QByteArray made = QFile::encodeName(copy.fileName());
    if (::link(made.constData(), to.constData()) != 0) {
        if (errno == EEXIST)
            return false;
        if (errno != EPERM && errno != EOPNOTSUPP)
            fail(ErrorCode::Io, QStringLiteral("cannot name the copy"), target, errno);
        // A file system without links: renamed, after a look that the name is still free.
        if (QFileInfo::exists(target))
            return false;
        if (::rename(made.constData(), to.constData()) != 0)
            fail(ErrorCode::Io, QStringLiteral("cannot name the copy"), target, errno);
        copy.setAutoRemove(false);
    }
    // The copy is complete under its name; only now the original goes. One that cannot be removed stays.
    ::unlink(from.constData());
    return true;
}

} // namespace vtx
