// Runs one interface job once against a central database, as a server of its own, and ends at once with
// _exit(3) when the job reports the step named for the n-th time, as a crash there would.
// Arguments: serverName alias port dataFolder user job step n [folder]; job is receipts, slips or maintenance
// (folders from the settings row), reader (the fault readers' import, folder = Cesta) or masterdata
// (folder = PathBartechCis); an empty step runs to the end.

#include "vtx/appserver/CsvExports.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/FaultReportImport.h"
#include "vtx/appserver/MobileMasterDataExport.h"
#include "vtx/appserver/TDMLookUp.h"
#include "vtx/appserver/TfrmTisky.h"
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

namespace {

// Returns whether the job reported a failure of its own.
bool runJob(db::Database& central, appserver::EventLog& journal, const Clock& clock, const QString& job,
            const QString& folder, const std::function<void(const QString&)>& progress) {
    if (job == QLatin1String("reader")) {
        db::Dataset Hlaseni(central, db::Catalogue::central().require(QStringLiteral("Hlaseni")));
        appserver::FaultReportImport run{
            central, journal, clock, Hlaseni, folder, QStringLiteral("PORUCHA"), {}, {}, progress, [] {}};
        return !appserver::ImportReaderFaultReports(run).isEmpty();
    }
    if (job == QLatin1String("masterdata")) {
        appserver::TDMLookUp lookUp;
        appserver::TfrmTisky tisky(lookUp);
        lookUp.bind(&central);
        tisky.bind(&central);
        bool failed = false;
        appserver::MobileMasterDataExport run{tisky,
                                              folder,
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
        return failed;
    }
    db::Dataset VtxAppServ(central, db::Catalogue::central().require(QStringLiteral("VtxAppServ")));
    VtxAppServ.open();
    if (job == QLatin1String("maintenance")) {
        appserver::ExportMaintenanceChanges({central, VtxAppServ, journal, clock, progress});
        return false;
    }
    const appserver::ZubraInterface run{central, VtxAppServ, journal, clock, {}, {}, progress, [] {}};
    if (job == QLatin1String("receipts"))
        appserver::ImportZubraReceipts(run);
    else
        appserver::ExportZubraIssueSlips(run);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 9 && args.size() != 10) {
        std::fprintf(stderr,
                     "usage: vtx_interface_job_runner serverName alias port dataFolder user job step n "
                     "[folder]\n");
        return 2;
    }
    try {
        const db::ConnectionSettings settings{0, args[1], args[2], args[3].toInt()};
        auto central =
            db::Database::open(settings, {args[5], {}}, args[4], db::Database::MissingFile::Refuse);
        appserver::EventLog journal(args[4] + QStringLiteral("/VtxAppServ-%1.txt").arg(::getpid()));
        const ManualClock clock(QDateTime(QDate(2019, 3, 5), QTime(14, 7)));
        const QString crashAt = args[7];
        int left = args[8].toInt();
        const auto progress = [&](const QString& step) {
            if (step == crashAt && --left == 0)
                ::_exit(3);
        };
        if (runJob(*central, journal, clock, args[6], args.value(9), progress))
            return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}
