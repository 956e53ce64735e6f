#include "vtx/fieldclient/DetectionDialogChooser.h"
#include "vtx/fieldclient/KivoApplication.h"
#include "vtx/fieldclient/StartupOptions.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TDMLookUp.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/TfrmSplash.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/KeyboardState.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/platform/SingleInstance.h"

#include <memory>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// F10 at start: pick the local database before anything connects; only an explicit choice is stored.
void VybratLokalniDB(DetectionChooser& chooser, const StartupOptions& options) {
    NastaveniSpojeni set;
    NacistNastaveni(kKlicKivoVTX, set, options.parameter1);
    chooser.detect(DetectionChooser::Variant::Local, set);
    if (const std::optional<NastaveniSpojeni> choice = chooser.choose()) {
        set.Protocol = choice->Protocol;
        set.ServerName = choice->ServerName;
        set.AliasName = choice->AliasName;
        set.Port = choice->Port;
        UlozitNastaveni(kKlicKivoVTX, set);
    }
}

} // namespace

int main(int argc, char** argv) {
    restrictNewFilesToOwner();
    KivoApplication app(argc, argv);
    const StartupOptions options = StartupOptions::parse(app.arguments().mid(1));
    DetectionDialogChooser chooser(dataFolder(), sessionCredentials(kKlicKivoVTX));
    if (options.selectLocalDatabase || isF10Held())
        VybratLokalniDB(chooser, options);

    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    app.processEvents();
    QApplication::setApplicationName(QStringLiteral("KivoVTX"));
    QApplication::setApplicationDisplayName(QStringLiteral("KivoVTX"));

    // A second instance ends silently after the splash.
    SingleInstance appMutex(QStringLiteral("AppMutex"));
    if (!appMutex.acquire())
        return 0;

    // Created in this order and kept for the whole run. The main form's creation runs once all exist: it
    // checks the local tables (listing and table check) before it opens the modules' tables.
    TPrihlaseni Prihlaseni;
    std::unique_ptr<TDM> DM;
    std::unique_ptr<TDMsklad> DMsklad;
    std::unique_ptr<TDMLookUp> DMLookUp;
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmVypis> frmVypis;
    std::unique_ptr<TDMcheckTableNX3> DMcheckTableNX3;
    try {
        DM = std::make_unique<TDM>();
        DMsklad = std::make_unique<TDMsklad>(Prihlaseni);
        DMLookUp = std::make_unique<TDMLookUp>();
        frmMain = std::make_unique<TfrmMain>(options, chooser, Prihlaseni);
        app.setErrorHandler([&frmMain](const std::exception& e) { frmMain->AplikaceChybaNx(e); });
        DatabaseConnections& connections = frmMain->connections();
        connections.databasesChanged = [&] {
            DM->bind(connections.NxDbMain(), connections.NxDbMain2());
            DMsklad->bind(connections.NxDbMain(), connections.NxDbMain2());
            DMLookUp->bind(connections.NxDbMain2());
            if (DMcheckTableNX3)
                DMcheckTableNX3->setDatabase(connections.NxDbMain());
        };
        DM->setEnvironment({&Prihlaseni, &frmMain->Instalace, {}, &Clock::system(), QLocale(QLocale::Czech)});
        frmVypis = std::make_unique<TfrmVypis>();
        DMcheckTableNX3 = std::make_unique<TDMcheckTableNX3>(*frmVypis);
        if (!frmMain->FormCreate(*DMcheckTableNX3))
            return 0;
    } catch (const Error& e) {
        qCritical("%s", qPrintable(e.fullMessage()));
        if (!frmMain)
            return 1;
    }
    frmMain->setSplash(std::move(splash));
    frmMain->show();
    return app.exec();
}
