#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace vtx::appserver {

// The stamps of journal lines, in one fixed Czech form whatever the machine's locale.
QString journalDateTime(const QDateTime& moment); // "31.12.2025 06:30:00"
QString journalTime(const QTime& time);           // "06:30:00"
// The line that closes the start and end groups.
inline const QString kJournalRule = QString(53, QLatin1Char('*'));

// The journal "VtxAppServ.txt" that start-up, end and every job write to: cp1250 text with CR LF line
// ends, opened for appending around each group of lines. One object serves the whole program.
class EventLog {
public:
    explicit EventLog(QString path) : path_(std::move(path)) {}

    // The folder of the setting ConfigDir when it is set, else the program folder; plus "VtxAppServ.txt".
    static QString EventLogPath(const QString& programFolder);
    QString path() const { return path_; }

    // Opens for appending; a new file starts with "Soubor " + its path and an empty line. On failure tells
    // onOpenFailure (window mode shows it) and returns false. Opening an open journal changes nothing.
    bool OpenEventLog();
    // Appends one line and flushes it; a line written while the journal is closed is lost.
    void WriteEventLog(const QString& line);
    void CloseEventLog();
    bool isOpen() const { return file_.isOpen(); }

    // A group of lines, e.g. a failure line and the error's message: opens, writes and closes again,
    // leaving a journal that was open before open.
    void writeGroup(const QStringList& lines);

    // The service's journal also goes to standard error, which systemd keeps: every line and every failure
    // to open, so that a journal that cannot be written still leaves a trace.
    void copyToStandardError() { toStandardError_ = true; }

    std::function<void(const QString& error)> onOpenFailure;

private:
    QString path_;
    QFile file_;
    bool toStandardError_ = false;
};

} // namespace vtx::appserver
