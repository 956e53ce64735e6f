#include "vtx/appserver/ServiceUnit.h"

#include "vtx/appserver/ProgramName.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vtx::appserver {

namespace {

QString unitPath(const QString& unitFolder) {
    return QDir(unitFolder.isEmpty() ? kDefaultUnitFolder : unitFolder).filePath(serviceUnitFileName());
}

// systemd's quoting of one word of ExecStart.
QString quotedWord(const QString& word) {
    QString escaped = word;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%")).replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString serviceUnitFileName() {
    return kServiceName + QStringLiteral(".service");
}

QString serviceUnitText(const QString& programPath, const QString& iniDir, const QString& user) {
    QStringList lines{
        QStringLiteral("[Unit]"),
        QStringLiteral("Description=%1").arg(kProgramName),
        QStringLiteral("Wants=network-online.target"),
        QStringLiteral("After=network-online.target postgresql.service"),
        QString(),
        QStringLiteral("[Service]"),
        QStringLiteral("Type=notify"),
        QStringLiteral("ExecStart=%1 --service --ini-dir %2")
            .arg(quotedWord(programPath), quotedWord(iniDir)),
    };
    if (!user.isEmpty())
        lines << QStringLiteral("User=%1").arg(user);
    lines << QStringLiteral("Restart=on-failure") << QStringLiteral("RestartSec=60") << QString()
          << QStringLiteral("[Install]") << QStringLiteral("WantedBy=multi-user.target");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString installService(const QString& unitFolder, const QString& programPath, const QString& iniDir,
                       const QString& user) {
    const QString path = unitPath(unitFolder);
    QSaveFile file(path);
    const QByteArray text = serviceUnitText(programPath, iniDir, user).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Error(ErrorCode::Io, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return path;
}

bool uninstallService(const QString& unitFolder) {
    QFile file(unitPath(unitFolder));
    if (!file.exists())
        return false;
    if (!file.remove())
        throw Error(ErrorCode::Io,
                    QStringLiteral("cannot remove %1: %2").arg(file.fileName(), file.errorString()));
    return true;
}

} // namespace vtx::appserver
