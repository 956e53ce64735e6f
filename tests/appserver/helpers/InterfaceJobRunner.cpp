// Runs one interface job once against a central database, as a server of its own, and ends at once with
// _exit(3) when the job reports the step named, as a crash there would.
// Arguments: serverName alias port dataFolder user folder job step ("" runs to the end); job is "reader"
// (the fault readers' import, folder = Cesta) or "masterdata" (folder = PathBartechCis).

#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/FaultReportImport.h"
#include "vtx/appserver/MobileMasterDataExport.h"
#include "vtx/appserver/TDMLookUp.h"
#include "vtx/appserver/TfrmTisky.h"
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
                     "usage: vtx_interface_job serverName alias port dataFolder user folder job step\n");
        return 2;
    }
    try {
        const db::ConnectionSettings settings{0, args[1], args[2], args[3].toInt()};
        auto central =
            db::Database::open(settings, {args[5], {}}, args[4], db::Database::MissingFile::Refuse);
        appserver::EventLog journal(args[4] + QStringLiteral("/VtxAppServ-%1.txt").arg(::getpid()));
        const ManualClock clock(QDateTime(QDate(2019, 3, 5), QTime(14, 7)));
        const QString crashAt = args[8];
        const auto progress = [&](const QString& step) {
            if (step == crashAt)
                ::_exit(3);
        };
        if (args[7] == QLatin1String("reader")) {
            db::Dataset Hlaseni(*central, db::Catalogue::central().require(QStringLiteral("Hlaseni")));
            appserver::FaultReportImport run{
                *central, journal, clock,    Hlaseni, args[6], QStringLiteral("PORUCHA"),
                {},       {},      progress, [] {}};
            if (!appserver::ImportReaderFaultReports(run).isEmpty())
                return 1;
        } else {
            appserver::TDMLookUp lookUp;
            appserver::TfrmTisky tisky(lookUp);
            lookUp.bind(central.get());
            tisky.bind(central.get());
            bool failed = false;
            appserver::MobileMasterDataExport run{tisky,
                                                  args[6],
                                                  appserver::MasterDataStart::Timer,
                                                  [&](const QString& text) {
                                                      std::fprintf(stderr, "%s\n", qPrintable(text));
                                                      failed = !text.contains(QLatin1String("vortanex.bat"));
                                                  },
                                                  {},
                                                  {},
                                                  progress};
            appserver::ExportMobileMasterData(run);
            tisky.bind(nullptr);
            lookUp.bind(nullptr);
            if (failed)
                return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}
