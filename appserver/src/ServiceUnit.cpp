/*
 * Builds a systemd unit that runs the program as a service, and writes it to a folder or deletes
 * it there. Installing renders the whole text in memory and then puts it in place as one file;
 * removing finds that file through the same path helper, so both must be given the same folder.
 * The account name goes into the text exactly as passed, which is why it is settled and looked up
 * in a separate call beforehand. Failures are thrown as Error.
 */
#include "vtx/appserver/ServiceUnit.h"

#include "vtx/appserver/ExitCodes.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <pwd.h>

namespace vtx::appserver {

namespace {

QString unitPath(const QString& unitFolder) {
    return QDir(unitFolder.isEmpty() ? kDefaultUnitFolder : unitFolder).filePath(serviceUnitFileName());
}

// systemd's quoting of one word of ExecStart.
QString quotedWord(const QString& word) {
    // Backslashes are doubled first; done after the quotes, it would also double the backslash
    // that escapes a quote. So a"b becomes a\"b.
    QString escaped = word;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // systemd expands % specifiers and $ variables even inside quotes, so a folder named 50% has
    // to be written as 50%%.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%")).replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString serviceUnitFileName() {
    return kServiceName + QStringLiteral(".service");
}

QString serviceUnitText(const QString& programPath, const QString& iniDir, const QString& user) {
    QStringList notToRestart;
    for (const int code : kExitCodesNotToRestart)
        notToRestart << QString::number(code);
    // The two-argument arg() fills both words in one pass, so a % inside a path is not taken for a
    // placeholder. In the Environment line, arg() replaces %1 but leaves %t for systemd to expand
    // to the runtime root.
    const QStringList lines{
        QStringLiteral("[Unit]"),
        QStringLiteral("Description=%1").arg(kProgramName),
        QStringLiteral("Wants=network-online.target"),
        QStringLiteral("After=network-online.target postgresql.service"),
        QString(),
        QStringLiteral("[Service]"),
        QStringLiteral("Type=notify"),
        QStringLiteral("ExecStart=%1 --service --ini-dir %2")
            .arg(quotedWord(programPath), quotedWord(iniDir)),
        QStringLiteral("User=%1").arg(user),
        // The single-instance lock lives in the runtime folder, which a service has none of by default.
        QStringLiteral("RuntimeDirectory=%1").arg(kServiceName),
        QStringLiteral("RuntimeDirectoryMode=0700"),
        QStringLiteral("Environment=XDG_RUNTIME_DIR=%t/%1").arg(kServiceName),
        QStringLiteral("Restart=on-failure"),
        QStringLiteral("RestartSec=60"),
        QStringLiteral("RestartPreventExitStatus=%1").arg(notToRestart.join(QLatin1Char(' '))),
        QString(),
        QStringLiteral("[Install]"),
        QStringLiteral("WantedBy=multi-user.target"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString serviceAccount(const QString& named, const QString& sudoCaller, const QString& installer) {
    // The first non-empty name wins: with no explicit name, sudo caller "anna" and installer
    // "root", the result is "anna". Only the last fallback is compared with root.
    const QString user = !named.isEmpty()                     ? named
                         : !sudoCaller.isEmpty()              ? sudoCaller
                         : installer != QLatin1String("root") ? installer
                                                              : QString();
    if (user.isEmpty())
        throw Error(ErrorCode::Configuration,
                    QStringLiteral("the service would run as root: install it with sudo as the user it runs "
                                   "as, or name that user with --user NAME"));
    // The name goes into the unit file: only an existing account, as the system spells it.
    const passwd* entry = getpwnam(user.toLocal8Bit().constData());
    if (!entry)
        throw Error(ErrorCode::Configuration, QStringLiteral("there is no user %1").arg(user));
    // getpwnam returns a pointer into storage that a later call may overwrite, so the name is
    // copied out at once.
    return QString::fromLocal8Bit(entry->pw_name);
}

QString installService(const QString& unitFolder, const QString& programPath, const QString& iniDir,
                       const QString& user) {
    const QString path = unitPath(unitFolder);
    QSaveFile file(path);
    const QByteArray text = serviceUnitText(programPath, iniDir, user).toUtf8();
    // QSaveFile writes to a temporary file and commit() renames it, so a failed or short write
    // leaves an existing unit as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Error(ErrorCode::Io, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return path;
}

bool uninstallService(const QString& unitFolder) {
    QFile file(unitPath(unitFolder));
    // A unit that is not there is reported as false, not as an error.
    if (!file.exists())
        return false;
    if (!file.remove())
        throw Error(ErrorCode::Io,
                    QStringLiteral("cannot remove %1: %2").arg(file.fileName(), file.errorString()));
    return true;
}

} // namespace vtx::appserver
