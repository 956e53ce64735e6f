// Runs the terminal import once against a central database, as a server of its own, and ends at once with
// _exit(3) when the job reports the step named, as a crash there would.
// Arguments: serverName alias port dataFolder user Cesta step ("" runs to the end).

#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/TerminalImport.h"
#include "vtx/db/Database.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

using namespace vtx;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8) {
        std::fprintf(stderr,
                     "usage: vtx_terminal_importer serverName alias port dataFolder user Cesta step\n");
        return 2;
    }
    try {
        const db::ConnectionSettings settings{0, args[1], args[2], args[3].toInt()};
        auto central =
            db::Database::open(settings, {args[5], {}}, args[4], db::Database::MissingFile::Refuse);
        appserver::EventLog journal(args[4] + QStringLiteral("/VtxAppServ-%1.txt").arg(::getpid()));
        const ManualClock clock(QDateTime(QDate(2019, 3, 5), QTime(14, 7)));
        const QString crashAt = args[7];
        appserver::TerminalImport run{*central, journal, clock, args[6], QStringLiteral("150968"),
                                      {},       {},      {},    {}};
        run.progress = [&](const QString& step) {
            if (step == crashAt)
                ::_exit(3);
        };
        run.pause = [] {};
        appserver::ImportMobileMovements(run);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}
