/*
 * Looks up a file by name regardless of case and starts a script that outlives the caller, run
 * directly when it is executable and through /bin/sh otherwise.
 */
#include "vtx/platform/DetachedStart.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace vtx {

std::optional<QString> findFileIgnoringCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // The exact spelling wins, so asking for "run.sh" beside "RUN.SH" gives "run.sh"; otherwise
    // the first match in name order is taken.
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    return std::nullopt;
}

bool startScriptDetached(const QString& path) {
    const QFileInfo script(path);
    QProcess process;
    process.setWorkingDirectory(script.absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    if (script.isExecutable()) {
        process.setProgram(script.absoluteFilePath());
    } else {
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments({script.absoluteFilePath()});
    }
    return process.startDetached();
}

} // namespace vtx
