#pragma once

#include "vtx/db/Database.h"

#include <QStringList>

class QIODevice;

namespace vtx::fieldclient {

// The field client's command line:
// `KivoVTX [--select-local-db] [--password-file FILE | --password-stdin] [alias [user [password]]]`, or
// `KivoVTX --help`.
// --select-local-db does what holding F10 at start does where the key state cannot be read.
struct StartupOptions {
    QString parameter1; // alias of both databases
    QString parameter2; // user name for automatic login
    QString parameter3; // password for automatic login
    bool selectLocalDatabase = false;
    QString passwordFile; // --password-file: the automatic login's password, kept out of the process list
    bool passwordFromStdin = false; // --password-stdin: the same from the first line of standard input
    bool help = false;              // --help or -h: the usage on standard output, nothing else

    // Arguments without the program name; an option that lacks its value raises.
    static StartupOptions parse(const QStringList& arguments);
};

// What --help prints.
QString startupUsage();

// Puts the password that the options name (file or standard input) into parameter3. A file that users other
// than its owner may read is refused with an Error that says how to mend it, as is one that cannot be read.
void readAutoLoginPassword(StartupOptions& options, QIODevice& standardInput);

// The database session's login: the user name from the settings (SessionUser), the password only through
// libpq's own files (PGPASSFILE, service file) so that it is never stored by us.
db::Credentials sessionCredentials(const QString& registryKey);

} // namespace vtx::fieldclient
