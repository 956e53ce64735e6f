// Runs one interface job once against a central database, as a server of its own, and ends at once with
// _exit(3) when the job reports the step named for the n-th time, as a crash there would.
// Arguments: serverName alias port dataFolder user job step n; job is receipts, slips or maintenance.

#include "vtx/appserver/CsvExports.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/ZubraInterface.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

using namespace vtx;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 9) {
        std::fprintf(stderr,
                     "usage: vtx_interface_job_runner serverName alias port dataFolder user job step n\n");
        return 2;
    }
    try {
        const db::ConnectionSettings settings{0, args[1], args[2], args[3].toInt()};
        auto central =
            db::Database::open(settings, {args[5], {}}, args[4], db::Database::MissingFile::Refuse);
        appserver::EventLog journal(args[4] + QStringLiteral("/VtxAppServ-%1.txt").arg(::getpid()));
        const ManualClock clock(QDateTime(QDate(2019, 3, 5), QTime(14, 7)));
        db::Dataset VtxAppServ(*central, db::Catalogue::central().require(QStringLiteral("VtxAppServ")));
        VtxAppServ.open();
        const QString crashAt = args[7];
        int left = args[8].toInt();
        const auto progress = [&](const QString& step) {
            if (step == crashAt && --left == 0)
                ::_exit(3);
        };
        if (args[6] == QLatin1String("maintenance")) {
            appserver::ExportMaintenanceChanges({*central, VtxAppServ, journal, clock, progress});
        } else {
            const appserver::ZubraInterface run{*central, VtxAppServ, journal,  clock,
                                                {},       {},         progress, [] {}};
            if (args[6] == QLatin1String("receipts"))
                appserver::ImportZubraReceipts(run);
            else
                appserver::ExportZubraIssueSlips(run);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}
