#include "vtx/core/StagedFiles.h"

#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace vtx::core {

namespace {

QString withSuffix(const QString& stem, const QString& suffix) {
    return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
}

} // namespace

StagedFiles::~StagedFiles() {
    if (!committed_)
        for (const Staged& s : staged_)
            QFile::remove(s.temporary);
}

QString StagedFiles::stage(const QString& target, const QString& suffix) {
    const QFileInfo info(target);
    // A unique stem claimed by a file of our own; the library then writes its files under that stem.
    QTemporaryFile claim(info.absoluteDir().filePath(QStringLiteral(".") + info.completeBaseName() +
                                                     QStringLiteral("-XXXXXX")));
    claim.setAutoRemove(false);
    if (!claim.open())
        throw Error(
            ErrorCode::Io,
            QStringLiteral("Cannot create a file in %1: %2").arg(info.absolutePath(), claim.errorString()));
    const QString stem = claim.fileName();
    staged_.append({stem, QString()}); // removed with the others
    const QString temporary = withSuffix(stem, suffix.isEmpty() ? info.suffix() : suffix);
    if (temporary != stem)
        staged_.append({temporary, info.absoluteFilePath()});
    else
        staged_.back().target = info.absoluteFilePath();
    return temporary;
}

QString StagedFiles::stageCompanion(const QString& target) {
    if (staged_.isEmpty())
        return stage(target);
    const QString temporary = withSuffix(staged_.front().temporary, QFileInfo(target).suffix());
    staged_.append({temporary, QFileInfo(target).absoluteFilePath()});
    return temporary;
}

void StagedFiles::commit() {
    for (const Staged& s : staged_) {
        if (s.target.isEmpty() || !QFile::exists(s.temporary))
            continue;
        // rename() replaces the target in one step, so that no reader ever sees it missing or half written.
        if (std::rename(QFile::encodeName(s.temporary).constData(),
                        QFile::encodeName(s.target).constData()) != 0)
            throw Error(ErrorCode::Io, QStringLiteral("Cannot rename %1 to %2").arg(s.temporary, s.target));
        // A table written out is for another program or person: it takes the site's mode, not the
        // program's owner-only one.
        shareWithSite(s.target);
    }
    committed_ = true;
    for (const Staged& s : staged_)
        if (s.target.isEmpty())
            QFile::remove(s.temporary);
}

} // namespace vtx::core
