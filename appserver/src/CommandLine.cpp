/*
 * Sorts the arguments into known options and remaining parameters, then derives the run mode and
 * the service switch from the result. Install switches are not options to parse: they stay among
 * the parameters, where serviceSwitchOf looks for them. The first parameter may also name an INI
 * section, unless HasServiceOption recognises it as a service word.
 */
#include "vtx/appserver/CommandLine.h"

#include "vtx/platform/Error.h"

namespace vtx::appserver {

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto valueOption = [&](QString& target, const char* what) {
            // Advances the loop's own index, so the value is not read again as an argument. For
            // "--user anna" at index 0 the value is taken from index 1 and the loop goes on at 2.
            // The next argument is taken whatever it looks like, even another option; a missing
            // one raises an error.
            if (++i >= arguments.size())
                throw Error(ErrorCode::General,
                            QStringLiteral("%1 needs a %2").arg(argument, QLatin1String(what)));
            target = arguments[i];
        };
        const auto folderOption = [&](QString& target) { valueOption(target, "folder"); };
        if (argument == QLatin1String("--service"))
            result.service = true;
        else if (argument == QLatin1String("--ini-dir"))
            folderOption(result.iniDir);
        else if (argument == QLatin1String("--unit-dir"))
            folderOption(result.unitDir);
        else if (argument == QLatin1String("--user"))
            valueOption(result.user, "user name");
        else if (argument == QLatin1String("--select-db"))
            result.selectDatabase = true;
        else if (argument == QLatin1String("--hash-control-code"))
            result.hashControlCode = true;
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            result.help = true;
        else
            result.parameters << argument;
    }
    return result;
}

QString commandLineUsage() {
    return QStringLiteral(
        "Usage: VtxAppServ [--service] [--ini-dir DIR] [--unit-dir DIR] [--user NAME] [--select-db] "
        "[parameter...]\n"
        "       VtxAppServ --hash-control-code\n"
        "       VtxAppServ --help\n"
        "\n"
        "  --service            run as the service, without a window (systemd starts it so)\n"
        "  --ini-dir DIR        the folder of TelvaDB.INI and VtxAppServ.INI instead of the program's\n"
        "  --unit-dir DIR       where -INSTALL writes the service unit\n"
        "  --user NAME          the account the installed service runs as\n"
        "  --select-db          choose the database before the start, as F10 held at start does\n"
        "  --hash-control-code  read a control code from standard input and print what TelvaDB.INI holds\n"
        "  -INSTALL, -UNINSTALL install or remove the systemd service (also /I, /U)\n"
        "  parameter            a section of the INI files to read instead of MAIN\n"
        "  -h, --help           print this and end\n");
}

// Looks only at the first parameter, the one that could name a section. The words match anywhere
// in it and in any case: "-NoUpdate" becomes "-noupdate", which contains "noupdate".
bool HasServiceOption(const QStringList& parameters) {
    if (parameters.isEmpty())
        return false;
    const QString first = parameters.first().toLower();
    for (const char* word : {"nocheckversion", "dependency", "sleep", "noupdate", "runexe"})
        if (first.contains(QLatin1String(word)))
            return true;
    return false;
}

ServiceSwitch serviceSwitchOf(const QStringList& parameters) {
    const auto given = [&parameters](std::initializer_list<const char*> names) {
        for (const QString& p : parameters) {
            // The length test comes first, since front() must not be called on an empty string; a
            // lone "-" is skipped too.
            if (p.size() < 2 || !QStringLiteral("-/\\").contains(p.front()))
                continue;
            for (const char* name : names)
                if (p.mid(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    };
    // Install is tested first and wins when both switches are given.
    if (given({"INSTALL", "I"}))
        return ServiceSwitch::Install;
    if (given({"UNINSTALL", "U"}))
        return ServiceSwitch::Uninstall;
    return ServiceSwitch::None;
}

// systemd sets NOTIFY_SOCKET for units that report their readiness, so such a start counts as the
// service even without --service.
RunMode runModeOf(const CommandLine& commandLine, const QProcessEnvironment& environment) {
    return commandLine.service || !environment.value(QStringLiteral("NOTIFY_SOCKET")).isEmpty()
               ? RunMode::Service
               : RunMode::Window;
}

} // namespace vtx::appserver
