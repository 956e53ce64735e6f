#include "vtx/core/ProgramSetup.h"
#include "vtx/fieldclient/DetectionDialogChooser.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/fieldclient/FiltryDlePrav.h"
#include "vtx/fieldclient/Fotoaparat.h"
#include "vtx/fieldclient/InventoryPush.h"
#include "vtx/fieldclient/KivoApplication.h"
#include "vtx/fieldclient/ObrazovkyDiagPoh.h"
#include "vtx/fieldclient/ObrazovkyHlaseni.h"
#include "vtx/fieldclient/ObrazovkyInventury.h"
#include "vtx/fieldclient/ObrazovkyPrace.h"
#include "vtx/fieldclient/ObrazovkySklad.h"
#include "vtx/fieldclient/ObrazovkyStroje.h"
#include "vtx/fieldclient/PendingReportsDownload.h"
#include "vtx/fieldclient/RozeslaniKodu.h"
#include "vtx/fieldclient/StartupOptions.h"
#include "vtx/fieldclient/SynchLogList.h"
#include "vtx/fieldclient/SynchronizacePage.h"
#include "vtx/fieldclient/SynchronizacePrace.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TDMLookUp.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/fieldclient/TabNevyrizeneHlas.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabZapisDiag.h"
#include "vtx/fieldclient/TabZapisPoh.h"
#include "vtx/fieldclient/TabZapisPrace.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/TfrmSplash.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/fieldclient/VyberSkladVydejkyUdrzby.h"
#include "vtx/fieldclient/VystaveniSkladDokladu.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/KeyboardState.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/platform/SingleInstance.h"

#include <QFile>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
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
    core::setUpProgram(app, QStringLiteral("KivoVTX"));
    StartupOptions options;
    QFile standardInput;
    if (!app.guarded([&] {
            options = StartupOptions::parse(app.arguments().mid(1));
            if (options.passwordFromStdin && !standardInput.open(stdin, QIODevice::ReadOnly))
                throw Error(ErrorCode::Io, QStringLiteral("cannot read standard input"));
            readAutoLoginPassword(options, standardInput);
        }))
        return EXIT_FAILURE;
    DetectionDialogChooser chooser(dataFolder(), sessionCredentials(kKlicKivoVTX));
    if (options.selectLocalDatabase || isF10Held())
        VybratLokalniDB(chooser, options);

    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    app.processEvents();

    // A second instance ends silently after the splash; the one already running serves the user, so this is
    // no failure.
    SingleInstance appMutex(QStringLiteral("AppMutex"));
    if (!appMutex.acquire())
        return EXIT_SUCCESS;

    // Created in this order and kept for the whole run. The main form's creation runs once all exist: it
    // checks the local tables (listing and table check) before it opens the modules' tables.
    TPrihlaseni Prihlaseni;
    std::unique_ptr<TDM> DM;
    std::unique_ptr<TDMsklad> DMsklad;
    std::unique_ptr<TDMLookUp> DMLookUp;
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmVypis> frmVypis;
    std::unique_ptr<TDMcheckTableNX3> DMcheckTableNX3;
    const bool created = app.guarded([&] {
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
        frmMain->nevyrizenaHlaseni = [&DM] { return DM->tblNevyrHlas; };
        auto* hlaseni = new ObrazovkyHlaseni(*frmMain, *DM); // the form owns its screens
        auto* prace = new ObrazovkyPrace(*frmMain, *DM, hlaseni->fotky(), *hlaseni->noveHlaseni());
        new Fotoaparat(*frmMain, *hlaseni->noveHlaseni(), *prace->zapisPrace(),
                       *hlaseni->nevyrizenaHlaseni());
        hlaseni->noveHlaseni()->SynchHlaseni = [&connections, &Prihlaseni](int porHlas) {
            if (!connections.NxDbMain() || !connections.NxDbMain2())
                return false; // the report waits for the synchronisation
            return SynchHlaseni(*connections.NxDbMain(), *connections.NxDbMain2(), Prihlaseni, porHlas);
        };
        auto* sklad = new ObrazovkySklad(*frmMain, *DMsklad);
        sklad->pridatDoPrace = [zapis = prace->zapisPrace()](const QString& kodMat) {
            return zapis->pridatZKatalogu(kodMat);
        };
        OdesilaniPrace odesilaniPrace;
        odesilaniPrace.vydejka = [sklad, &Prihlaseni](db::Database& local, db::Database& central,
                                                      const UdrzbaVydejky& udrzba) {
            const std::optional<SkladovyTerminal> terminal = sklad->terminal();
            return terminal &&
                   vystavitVydejkuPrace(*terminal,
                                        VyberSkladVydejkyUdrzby(local, central, Prihlaseni, udrzba), udrzba);
        };
        addWorkUploadStep(frmMain->synchSteps(), odesilaniPrace);
        prace->zapisPrace()->SynchronizovatAktualniPraci = [&connections, &Prihlaseni,
                                                            odesilaniPrace](const QString& pushKey) {
            if (connections.NxDbMain() && connections.NxDbMain2())
                SynchronizovatAktualniPraci(*connections.NxDbMain(), *connections.NxDbMain2(), Prihlaseni,
                                            pushKey, odesilaniPrace);
        };
        prace->zapisPrace()->btnPrevodkaZeZapisu->setEnabled(true);
        QObject::connect(prace->zapisPrace()->btnPrevodkaZeZapisu, &QPushButton::clicked, sklad,
                         &ObrazovkySklad::btnPrevodkaZeZapisuClick);
        hlaseni->nevyrizenaHlaseni()->SynchHlaseni = hlaseni->noveHlaseni()->SynchHlaseni;
        hlaseni->nevyrizenaHlaseni()->StahnoutHlaseni = [&connections, &Prihlaseni, form = frmMain.get()] {
            if (!connections.NxDbMain() || !connections.NxDbMain2())
                return;
            SynchContext ctx{*connections.NxDbMain(),
                             *connections.NxDbMain2(),
                             *form->TabSynchronizace->ListView2,
                             Prihlaseni,
                             false,
                             [form](const QString& table) { emit form->localTableReplaced(table); }};
            StahnoutNevyrizenaHlaseni(ctx);
        };
        frmMain->FiltryDlePrav = [&DM, &Prihlaseni] {
            FiltrStrojuDlePrav(*DM, Prihlaseni);
            FiltrHlaseniDlePrav(*DM, Prihlaseni);
        };
        // Datasets built anew for a database that connected again keep the user's filters.
        QObject::connect(DM.get(), &TDM::bound, frmMain.get(), [form = frmMain.get()] {
            if (!form->Instalace.JenInventura)
                form->FiltryDlePrav();
        });
        auto* diagPoh = new ObrazovkyDiagPoh(*frmMain, *DM);
        auto* stroje =
            new ObrazovkyStroje(*frmMain, *DM,
                                {{QStringLiteral("TabNoveHlas"), hlaseni->noveHlaseni()->dbEvidCisloHlas},
                                 {QStringLiteral("TabZapisPrace"), prace->zapisPrace()->dbEvidCisloUdr},
                                 {QStringLiteral("TabZapisDiag"), diagPoh->zapisDiag()->dbEvidCisloDG},
                                 {QStringLiteral("TabZapisPoh"), diagPoh->zapisPoh()->dbEvidCisloPoh}});
        auto* inventury = new ObrazovkyInventury(*frmMain, *DM, *stroje->stroje());
        inventury->SynchInventury = [&connections, &Prihlaseni](bool ZobrazitZpravu) {
            if (connections.NxDbMain() && connections.NxDbMain2())
                SynchInventury(*connections.NxDbMain(), *connections.NxDbMain2(), Prihlaseni, ZobrazitZpravu,
                               zpravyVOknech());
        };
        new RozeslaniKodu(*frmMain, *DM,
                          {hlaseni->noveHlaseni(), prace->zapisPrace(), diagPoh->zapisDiag(),
                           diagPoh->zapisPoh(), stroje->stroje(), sklad, inventury->inventura()});
        frmVypis = std::make_unique<TfrmVypis>();
        DMcheckTableNX3 = std::make_unique<TDMcheckTableNX3>(*frmVypis);
        frmMain->FormCreate(*DMcheckTableNX3); // false: it has ended the program with a failure code
    });
    if (!frmMain) // without a main form the message loop would end at once
        return EXIT_FAILURE;
    if (!frmMain->terminated()) {
        frmMain->setSplash(std::move(splash));
        frmMain->show();
    }
    const int exitCode = app.exec();
    return created ? exitCode : EXIT_FAILURE;
}
