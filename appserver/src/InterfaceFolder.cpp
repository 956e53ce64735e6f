/*
 * Resolves names inside an interface folder, lists its input files, appends to its log and
 * archives processed files. Archiving copies the file under a free name first and removes the
 * original only afterwards, so a failure on the way leaves the original in place. Trouble while
 * archiving is returned in the MovedFile result, whereas the log raises an Error.
 */
#include "vtx/appserver/InterfaceFolder.h"

#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <unistd.h>

namespace vtx::appserver {

QString archivePrefix(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyyMMdd_HHmm_"));
}

QString testFailureText(const QString& failureLine, const QString& cesta, const QString& message) {
    const QString lfCr = QStringLiteral("\n\r");
    return failureLine + lfCr + QStringLiteral("Cesta: ") + cesta + lfCr + message;
}

FileLook lookAtFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified()};
}

// Compares size and modification time before and after the caller's pause. A file that grows from
// 100 to 250 bytes meanwhile is not settled, nor is one that vanishes; an empty file that stays
// unchanged is.
bool isFileSettled(const QString& path, const std::function<void()>& pause) {
    const FileLook before = lookAtFile(path);
    pause();
    return before.size >= 0 && lookAtFile(path) == before;
}

// The parts are joined with no separator added, so one of them must bring it: "\Log.txt" becomes
// "/Log.txt" behind the folder.
QString InterfaceFolder::path(const QString& name) const {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return cesta_ + relative;
}

// Takes masks such as "*.txt;*.csv" and returns bare names, not paths. A mask must fit the whole
// name, in either letter case, and a name that fits two masks is listed once. Empty masks give an
// empty list.
QStringList InterfaceFolder::inputFiles(const QString& masks) const {
    QList<QRegularExpression> patterns;
    for (const QString& mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask.trimmed()),
                                           QRegularExpression::CaseInsensitiveOption));
    QStringList names;
    const QStringList all = QDir(cesta_).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : all)
        if (std::any_of(patterns.begin(), patterns.end(),
                        [&](const QRegularExpression& p) { return p.match(name).hasMatch(); }))
            names.append(name);
    // Ordinal order, so that no locale decides which file comes first.
    std::sort(names.begin(), names.end());
    return names;
}

void InterfaceFolder::AppendInterfaceLog(const QString& line, const QString& name) const {
    QFile log(path(name));
    const QByteArray bytes = toCp1250(line) + "\r\n";
    // The chain stops at the first failure. The flush is part of it because a buffered write can
    // succeed and fail only on reaching the file.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(bytes) != bytes.size() ||
        !log.flush())
        throw Error(ErrorCode::Io,
                    QStringLiteral("Cannot write the file %1: %2").arg(log.fileName(), log.errorString()));
}

namespace {

// A copy that never replaces an existing file: false when the name is taken. Raises Error(ErrorCode::Io) on
// any other failure, leaving no partial copy.
bool copyNew(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::Io, source.errorString());
    QFile copy(to);
    // NewOnly makes the check and the creation one step, so a file that another process creates
    // just before is not overwritten. The exists call then tells a taken name from other failures.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (copy.exists())
            return false;
        throw Error(ErrorCode::Io, copy.errorString());
    }
    bool written = true;
    while (written && !source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        written = copy.write(block) == block.size();
    }
    // The flush hands Qt's buffer to the system and fsync sends it to the disk. moveProcessedFile
    // deletes the original after this, so the copy must be stored by then.
    written = written && copy.flush() && ::fsync(copy.handle()) == 0;
    if (!written) {
        // Taken before the removal, which can change the file's error text.
        const QString error = copy.errorString();
        copy.remove();
        throw Error(ErrorCode::Io, error);
    }
    return true;
}

} // namespace

namespace {

// With prefix "P_" and name "a.txt", n = 1 gives "P_a.txt" and n = 2 gives "P_2_a.txt".
QString numberedName(const QString& prefix, int n, const QString& name) {
    return prefix + (n == 1 ? QString() : QString::number(n) + QLatin1Char('_')) + name;
}

} // namespace

// Only looks for a name and does not reserve it, so another file can take it before it is used.
QString InterfaceFolder::freeArchiveName(const QString& target, const QString& prefix,
                                         const QString& name) const {
    const QString folder = path(target);
    int n = 1;
    while (QFileInfo::exists(folder + numberedName(prefix, n, name)))
        ++n;
    return numberedName(prefix, n, name);
}

MovedFile InterfaceFolder::moveProcessedFile(const QString& file, const QString& target,
                                             const QString& prefix,
                                             const std::function<void()>& copied) const {
    const QString folder = path(target);
    const QString name = QFileInfo(file).fileName();
    MovedFile result;
    try {
        if (!QDir().mkpath(folder))
            throw Error(ErrorCode::Io, QStringLiteral("Cannot create the folder %1").arg(folder));
        // Each taken name moves on to the next number until a copy is made; any other failure
        // leaves the loop as an Error.
        for (int n = 1; result.copyPath.isEmpty(); ++n) {
            const QString candidate = folder + numberedName(prefix, n, name);
            if (copyNew(file, candidate))
                result.copyPath = candidate;
        }
    } catch (const Error& e) {
        result.failure = e.message();
        return result;
    }
    // Called while both the copy and the original exist. It is outside the try block, so an
    // exception from it goes to the caller and the original stays.
    if (copied)
        copied();
    QFile input(file);
    if (!input.remove()) {
        // The copy is kept here: copyPath is set while moved stays false, which tells this case
        // from a failed copy.
        result.failure = input.errorString();
        return result;
    }
    result.moved = true;
    return result;
}

} // namespace vtx::appserver
