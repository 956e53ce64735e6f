#pragma once

#include "vtx/db/Database.h"

#include <QStringList>

namespace vtx::fieldclient {

// The field client's command line: `KivoVTX [--select-local-db] [alias [user password]]`.
// --select-local-db does what holding F10 at start does where the key state cannot be read.
struct StartupOptions {
    QString parameter1; // alias of both databases
    QString parameter2; // user name for automatic login
    QString parameter3; // password for automatic login
    bool selectLocalDatabase = false;

    static StartupOptions parse(const QStringList& arguments); // arguments without the program name
};

// The database session's login: the user name from the settings (SessionUser), the password only through
// libpq's own files (PGPASSFILE, service file) so that it is never stored by us.
db::Credentials sessionCredentials(const QString& registryKey);

} // namespace vtx::fieldclient
