#include "ProcessIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <signal.h>

namespace vtx::db {

namespace {

// The start time in clock ticks after boot from /proc/<pid>/stat (field 22); empty when unreadable.
QString startMarkOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name (field 2) is in parentheses and may itself hold spaces and parentheses.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    constexpr int startTimeAfterName = 19; // field 22 counted from field 3
    return fields.size() > startTimeAfterName ? QString::fromLatin1(fields[startTimeAfterName]) : QString();
}

} // namespace

ProcessIdentity ProcessIdentity::current() {
    const qint64 pid = QCoreApplication::applicationPid();
    return {QSysInfo::machineHostName(), pid, startMarkOf(pid)};
}

bool ProcessIdentity::isGone() const {
    if (host != QSysInfo::machineHostName())
        return false;
    if (pid <= 0)
        return true;
    const QString mark = startMarkOf(pid);
    if (!mark.isEmpty())
        return !startMark.isEmpty() && mark != startMark;
    // /proc may hide other users' processes; a signal probe still tells whether the pid exists.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM;
}

} // namespace vtx::db
