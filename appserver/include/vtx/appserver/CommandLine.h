#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace vtx::appserver {

enum class RunMode { Window, Service };
enum class ServiceSwitch { None, Install, Uninstall };

// The program's command line:
//   VtxAppServ [--service] [--ini-dir DIR] [--unit-dir DIR] [--user NAME] [--select-db] [parameter...]
//   VtxAppServ --hash-control-code
//   VtxAppServ --help
// The parameters keep their old meaning: a section name of the INI files, words of the service framework
// and the switches that install or remove the service.
struct CommandLine {
    QStringList parameters;
    bool service = false; // run as the service (systemd starts it so)
    QString iniDir;       // stands for the program folder: INI files, and the journal without ConfigDir
    QString unitDir;      // where the install switch writes the unit file
    QString user;         // the account the installed service runs as
    bool selectDatabase = false; // the detection dialog before anything else, as F10 held at start does
    bool hashControlCode = false;
    bool help = false; // --help or -h: the usage on standard output, nothing else

    // Arguments without the program name; an option without its value raises General.
    static CommandLine parse(const QStringList& arguments);
};

// What --help prints.
QString commandLineUsage();

// The first parameter, in lower case, contains a word of the service framework ("sleep", "noupdate"...).
bool HasServiceOption(const QStringList& parameters);

// INSTALL, UNINSTALL, I or U introduced by "-", "/" or "\", in any case; installing wins over removing.
ServiceSwitch serviceSwitchOf(const QStringList& parameters);

// Service mode when asked for or when a notify-type service manager started the program (NOTIFY_SOCKET).
RunMode runModeOf(const CommandLine& commandLine, const QProcessEnvironment& environment);

} // namespace vtx::appserver
