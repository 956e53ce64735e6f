/*
 * Turns the command line into StartupOptions and settles the automatic login's password. parse
 * only sorts the arguments and opens nothing; readAutoLoginPassword runs after it and replaces the
 * password argument by the first line of a file or of standard input. sessionCredentials is
 * separate and takes a stored user name from the registry key.
 */
#include "vtx/fieldclient/StartupOptions.h"

#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"

#include <QFile>
#include <sys/stat.h>

namespace vtx::fieldclient {

namespace {

// The first line without its line end.
QString firstLine(QIODevice& in) {
    QByteArray line = in.readLine();
    // Only line ends go, so "abc \r\n" becomes "abc " with its space. An empty input gives an
    // empty string.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString readPasswordFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::Io,
                    QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString()));
    // Checked on the open file, so that it cannot be swapped between the check and the read.
    struct stat status {};
    if (fstat(file.handle(), &status) != 0)
        throw Error(ErrorCode::Io, QStringLiteral("cannot read the password file %1").arg(path));
    // Either read bit is enough to refuse: mode 0640 fails, 0600 passes.
    if (status.st_mode & (S_IRGRP | S_IROTH))
        throw Error(ErrorCode::General,
                    QStringLiteral("the password file %1 can be read by other users; make it readable by its "
                                   "owner only (chmod 600 %1)")
                        .arg(path));
    return firstLine(file);
}

} // namespace

QString startupUsage() {
    return QStringLiteral(
        "Usage: KivoVTX [--select-local-db] [--password-file FILE | --password-stdin] [alias [user "
        "[password]]]\n"
        "       KivoVTX --help\n"
        "\n"
        "  --select-local-db  choose the local database before the start, as F10 held at start does\n"
        "  --password-file    the automatic login's password from the first line of FILE (owner-only)\n"
        "  --password-stdin   the same from the first line of standard input\n"
        "  alias              the database alias of both databases\n"
        "  user, password     log in at once as this user\n"
        "  -h, --help         print this and end\n");
}

StartupOptions StartupOptions::parse(const QStringList& arguments) {
    StartupOptions options;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--select-local-db")) {
            options.selectLocalDatabase = true;
        } else if (a == QLatin1String("--password-file")) {
            // The next argument is taken as the file whatever it looks like, and the loop then
            // skips it.
            if (++i >= arguments.size())
                throw Error(ErrorCode::General, QStringLiteral("--password-file needs a file"));
            options.passwordFile = arguments[i];
        } else if (a == QLatin1String("--password-stdin")) {
            options.passwordFromStdin = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            options.help = true;
        } else if (!a.startsWith(QLatin1String("--"))) {
            // A single dash is no option here, apart from -h: "-x" counts as positional, while
            // unknown arguments with two dashes are dropped.
            positional << a;
        }
    }
    // value() gives an empty string for a missing position; anything after the third is ignored.
    options.parameter1 = positional.value(0);
    options.parameter2 = positional.value(1);
    options.parameter3 = positional.value(2);
    return options;
}

// The file wins if both sources are given, and a file that cannot be read ends in an Error.
void readAutoLoginPassword(StartupOptions& options, QIODevice& standardInput) {
    if (!options.passwordFile.isEmpty())
        options.parameter3 = readPasswordFile(options.passwordFile);
    else if (options.passwordFromStdin)
        options.parameter3 = firstLine(standardInput);
}

// A missing SessionUser gives an empty user; the second field stays empty.
db::Credentials sessionCredentials(const QString& registryKey) {
    return {RegistryKey(registryKey).readString(QStringLiteral("SessionUser")).value_or(QString()), {}};
}

} // namespace vtx::fieldclient
