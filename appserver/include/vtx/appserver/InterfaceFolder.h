#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace vtx::appserver {

// The prefix of archive names: "YYYYMMDD_HHMM_" of the moment a file's handling starts.
QString archivePrefix(const QDateTime& moment);

// What the "Test" button of an interface tab shows in its box when its job fails.
inline const QString kTestFailureCaption = QStringLiteral("VORTANEX");
QString testFailureText(const QString& failureLine, const QString& cesta, const QString& message);

// Size and modification time of a file, to tell whether somebody is still writing it.
struct FileLook {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileLook&) const = default;
};
FileLook lookAtFile(const QString& path);

// Where a moved input file went.
struct MovedFile {
    bool moved = false; // copied (and flushed) under copyPath, and the input deleted
    QString copyPath;   // empty when no copy could be made
    QString failure;    // why the input was left where it was
};

// The interface folder of the file-interface jobs (VtxAppServ.Cesta, without a trailing separator) and the
// files they share in it. Names inside it are written as the jobs know them: "\zal\", "\err\ERR.txt".
class InterfaceFolder {
public:
    explicit InterfaceFolder(QString cesta) : cesta_(std::move(cesta)) {}

    const QString& cesta() const { return cesta_; }
    QString path(const QString& name) const;

    // The files matching any of the masks ("*.csv", "*.txt;*.csv") whatever their case, in name order.
    QStringList inputFiles(const QString& masks) const;

    // Appends the line and CR LF, in cp1250, to the log of that name, creating the file but not its folder.
    // Raises Error(ErrorCode::Io) when the log cannot be written.
    void AppendInterfaceLog(const QString& line, const QString& name) const;

    // The name a processed file would be copied under now: prefix + name, or the next free one.
    QString freeArchiveName(const QString& target, const QString& prefix, const QString& name) const;

    // Copies a processed input file into the folder of that name ("\zal\", "\err\"), created when missing,
    // under prefix + its own name, or under the next free name (prefix + "2_" + name, "3_" ...) when that is
    // taken; the copy is flushed to disk before the input is deleted, and copied() is told in between. A copy
    // that cannot be made leaves the input where it was.
    MovedFile moveProcessedFile(const QString& file, const QString& target, const QString& prefix,
                                const std::function<void()>& copied = {}) const;

private:
    QString cesta_;
};

// Whether a file is complete: it looks the same before and after pause() (a second in service).
bool isFileSettled(const QString& path, const std::function<void()>& pause);

} // namespace vtx::appserver
