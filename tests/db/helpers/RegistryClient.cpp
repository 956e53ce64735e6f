// Registers on a database and waits to be killed, so that tests see what a crashed program leaves behind.
// Arguments: server name, alias, port, data folder, database user, client name.

#include "vtx/db/ClientRegistry.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Error.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fputs("usage: vtx_registry_client server alias port folder user name\n", stderr);
        return 2;
    }
    try {
        const vtx::db::ConnectionSettings settings{0, args[1], args[2], args[3].toInt()};
        auto db = vtx::db::Database::open(settings, {args[5], {}}, args[4]);
        auto registry = vtx::db::ClientRegistry::open(*db);
        registry->registerClient(args[6], true);
        std::puts("registered");
        std::fflush(stdout);
        for (;;)
            ::pause();
    } catch (const vtx::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.fullMessage()));
        return 1;
    }
}
