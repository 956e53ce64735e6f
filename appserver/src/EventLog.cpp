/*
 * Appends lines to a text log in code page 1250 and can echo them to standard error. Writing to a
 * closed log skips the file, so callers either open it first or use writeGroup, which opens and
 * closes it around its lines.
 */
#include "vtx/appserver/EventLog.h"

#include "vtx/appserver/ProgramName.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/RegistryKey.h"

#include <QDir>
#include <QTextStream>

namespace vtx::appserver {

QString journalDateTime(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString journalTime(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

namespace {

void standardErrorLine(const QString& line) {
    QTextStream(stderr) << line << Qt::endl;
}

} // namespace

QString EventLog::EventLogPath(const QString& programFolder) {
    const QString configDir =
        RegistryKey(kVtxAppServKey).readString(QStringLiteral("ConfigDir")).value_or(QString());
    return QDir::cleanPath(QDir(configDir.isEmpty() ? programFolder : configDir)
                               .absoluteFilePath(QStringLiteral("VtxAppServ.txt")));
}

bool EventLog::OpenEventLog() {
    if (file_.isOpen())
        return true;
    file_.setFileName(path_);
    // Must be asked before open, which creates the file; afterwards a new log could not be told
    // from an old one and would get no heading.
    const bool created = !file_.exists();
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString error =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), file_.errorString());
        if (toStandardError_)
            standardErrorLine(error);
        if (onOpenFailure)
            onOpenFailure(error);
        return false;
    }
    if (created) {
        WriteEventLog(QStringLiteral("Soubor ") + QDir::toNativeSeparators(path_));
        WriteEventLog(QString());
    }
    return true;
}

void EventLog::WriteEventLog(const QString& line) {
    if (toStandardError_)
        standardErrorLine(line);
    if (!file_.isOpen())
        return;
    // Flushing after each line hands it to the system at once instead of leaving it in the buffer.
    file_.write(toCp1250(line + QStringLiteral("\r\n")));
    file_.flush();
}

void EventLog::CloseEventLog() {
    file_.close();
}

// A log that was already open stays open. If opening fails, the lines can still reach standard
// error.
void EventLog::writeGroup(const QStringList& lines) {
    const bool wasOpen = isOpen();
    OpenEventLog();
    for (const QString& line : lines)
        WriteEventLog(line);
    if (!wasOpen)
        CloseEventLog();
}

} // namespace vtx::appserver
