#pragma once

#include <QList>
#include <QString>

namespace vtx::core {

// Files that a library writes by name, first under temporary names in their targets' folders; commit()
// renames them into place. Without a commit the temporary files are removed and the targets stay as they
// were. A table with a companion file (a memo file beside it) stages both under one temporary stem.
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // The temporary name to write instead of target: in the target's folder, a stem of its own, the target's
    // extension (or the suffix given, for libraries that insist on their own). Raises Error(ErrorCode::Io)
    // when the folder cannot take a new file.
    QString stage(const QString& target, const QString& suffix = {});
    // The temporary name of a companion: the stem of the first staged file with the companion's extension.
    QString stageCompanion(const QString& target);
    // Renames every staged file that exists onto its target.
    void commit();

private:
    struct Staged {
        QString temporary;
        QString target;
    };
    QList<Staged> staged_;
    bool committed_ = false;
};

} // namespace vtx::core
