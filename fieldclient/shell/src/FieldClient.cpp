/*
 * Builds the client's data modules, main form and screens, and ties them together with callbacks.
 * create makes the modules and the form first, then hooks the modules to the form's connections,
 * so that each opening or closing of a database binds them anew. The screens follow in an order
 * that lets later ones take pointers from earlier ones. FormCreate runs last, when the callbacks
 * are in place.
 */
#include "vtx/fieldclient/FieldClient.h"

#include "vtx/db/ModuleDatasets.h"
#include "vtx/fieldclient/DetectionChooser.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/fieldclient/FiltryDlePrav.h"
#include "vtx/fieldclient/Fotoaparat.h"
#include "vtx/fieldclient/InventoryPush.h"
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
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/fieldclient/VyberSkladVydejkyUdrzby.h"
#include "vtx/fieldclient/VystaveniSkladDokladu.h"
#include "vtx/platform/Clock.h"

#include <QPushButton>

namespace vtx::fieldclient {

FieldClient::FieldClient() = default;

// The connections' own destructor does not call databasesChanged, so the modules are unbound by
// hand. The null checks cover an object on which create never ran.
FieldClient::~FieldClient() {
    // The modules outlive the form that holds the connections: they let go of the databases first.
    if (DM_)
        DM_->bind(nullptr, nullptr);
    if (DMsklad_)
        DMsklad_->bind(nullptr, nullptr);
    if (DMLookUp_)
        DMLookUp_->bind(nullptr);
}

// The main form's creation runs once all exist: it checks the local tables (listing and table check) before
// it opens the modules' tables.
void FieldClient::create(const StartupOptions& options, DetectionChooser& chooser,
                         const std::function<void(TfrmMain&)>& mainFormMade) {
    DM_ = std::make_unique<TDM>();
    DMsklad_ = std::make_unique<TDMsklad>(Prihlaseni_);
    DMLookUp_ = std::make_unique<TDMLookUp>();
    frmMain_ = std::make_unique<TfrmMain>(options, chooser, Prihlaseni_);
    // At this point the form has no screens yet, and databasesChanged is not set: a database
    // opened from here would not be bound to the modules until the next change.
    if (mainFormMade)
        mainFormMade(*frmMain_);
    DatabaseConnections& connections = frmMain_->connections();
    // Runs after an opening and also during a closing, when the pointer of the closing database is
    // already null. The table check is made only near the end of create, hence its own test.
    connections.databasesChanged = [this, &connections] {
        DM_->bind(connections.NxDbMain(), connections.NxDbMain2());
        DMsklad_->bind(connections.NxDbMain(), connections.NxDbMain2());
        DMLookUp_->bind(connections.NxDbMain2());
        if (DMcheckTableNX3_)
            DMcheckTableNX3_->setDatabase(connections.NxDbMain());
    };
    // The environment holds a pointer into the form, so the form has to exist before this line.
    DM_->setEnvironment({&Prihlaseni_, &frmMain_->Instalace, {}, &Clock::system(), QLocale(QLocale::Czech)});
    frmMain_->nevyrizenaHlaseni = [this] { return DM_->tblNevyrHlas; };
    auto* hlaseni = new ObrazovkyHlaseni(*frmMain_, *DM_); // the form owns its screens
    auto* prace = new ObrazovkyPrace(*frmMain_, *DM_, hlaseni->fotky(), *hlaseni->noveHlaseni());
    new Fotoaparat(*frmMain_, *hlaseni->noveHlaseni(), *prace->zapisPrace(), *hlaseni->nevyrizenaHlaseni());
    hlaseni->noveHlaseni()->SynchHlaseni = [&connections, this](int porHlas) {
        if (!connections.NxDbMain() || !connections.NxDbMain2())
            return false; // the report waits for the synchronisation
        return SynchHlaseni(*connections.NxDbMain(), *connections.NxDbMain2(), Prihlaseni_, porHlas);
    };
    auto* sklad = new ObrazovkySklad(*frmMain_, *DMsklad_);
    // Copies the screen's pointer, because prace is a local variable that is gone when the
    // callback runs.
    sklad->pridatDoPrace = [zapis = prace->zapisPrace()](const QString& kodMat) {
        return zapis->pridatZKatalogu(kodMat);
    };
    OdesilaniPrace odesilaniPrace;
    odesilaniPrace.vydejka = [sklad, this](db::Database& local, db::Database& central,
                                           const UdrzbaVydejky& udrzba) {
        const std::optional<SkladovyTerminal> terminal = sklad->terminal();
        // The && stops at a missing terminal, so *terminal is read only when there is one; without
        // it the answer is false.
        return terminal &&
               vystavitVydejkuPrace(*terminal, VyberSkladVydejkyUdrzby(local, central, Prihlaseni_, udrzba),
                                    udrzba);
    };
    // vydejka has to be set before this line. The callback below keeps its own copy of
    // odesilaniPrace, which a later change to the local variable would not reach.
    addWorkUploadStep(frmMain_->synchSteps(), odesilaniPrace);
    prace->zapisPrace()->SynchronizovatAktualniPraci = [&connections, this,
                                                        odesilaniPrace](const QString& pushKey) {
        if (connections.NxDbMain() && connections.NxDbMain2())
            SynchronizovatAktualniPraci(*connections.NxDbMain(), *connections.NxDbMain2(), Prihlaseni_,
                                        pushKey, odesilaniPrace);
    };
    prace->zapisPrace()->btnPrevodkaZeZapisu->setEnabled(true);
    QObject::connect(prace->zapisPrace()->btnPrevodkaZeZapisu, &QPushButton::clicked, sklad,
                     &ObrazovkySklad::btnPrevodkaZeZapisuClick);
    // Copies the function assigned above, so it has to stay after that assignment; earlier, there
    // would be nothing to copy.
    hlaseni->nevyrizenaHlaseni()->SynchHlaseni = hlaseni->noveHlaseni()->SynchHlaseni;
    hlaseni->nevyrizenaHlaseni()->StahnoutHlaseni = [&connections, this, form = frmMain_.get()] {
        if (!connections.NxDbMain() || !connections.NxDbMain2())
            return;
        // The context refers to the two databases directly, which the test above allows. It
        // announces a replaced table through the form's localTableReplaced, and the connection
        // below turns that into a refresh of the open datasets.
        SynchContext ctx{*connections.NxDbMain(),
                         *connections.NxDbMain2(),
                         *form->TabSynchronizace->ListView2,
                         Prihlaseni_,
                         false,
                         [form](const QString& table) { emit form->localTableReplaced(table); }};
        StahnoutNevyrizenaHlaseni(ctx);
    };
    // A run that replaced a local table's rows leaves no list on screen showing the rows it had before.
    QObject::connect(
        frmMain_.get(), &TfrmMain::localTableReplaced, frmMain_.get(), [this](const QString& table) {
            // The datasets of DM_ are found as its child objects, while DMsklad_ hands over its
            // own list. A dataset in neither place is not refreshed here.
            db::refreshOpenDatasets(DM_->findChildren<db::Dataset*>() + DMsklad_->datasets(), table);
        });
    frmMain_->FiltryDlePrav = [this] {
        FiltrStrojuDlePrav(*DM_, Prihlaseni_);
        FiltrHlaseniDlePrav(*DM_, Prihlaseni_);
    };
    auto* diagPoh = new ObrazovkyDiagPoh(*frmMain_, *DM_);
    // Pairs a tab's name with the entry field on that tab. The fields belong to the report, work
    // and diagPoh screens, so those have to be made first.
    auto* stroje =
        new ObrazovkyStroje(*frmMain_, *DM_,
                            {{QStringLiteral("TabNoveHlas"), hlaseni->noveHlaseni()->dbEvidCisloHlas},
                             {QStringLiteral("TabZapisPrace"), prace->zapisPrace()->dbEvidCisloUdr},
                             {QStringLiteral("TabZapisDiag"), diagPoh->zapisDiag()->dbEvidCisloDG},
                             {QStringLiteral("TabZapisPoh"), diagPoh->zapisPoh()->dbEvidCisloPoh}});
    auto* inventury = new ObrazovkyInventury(*frmMain_, *DM_, *stroje->stroje());
    inventury->SynchInventury = [&connections, this](bool ZobrazitZpravu) {
        // Without both databases nothing happens, and no message appears even if ZobrazitZpravu is
        // true.
        if (connections.NxDbMain() && connections.NxDbMain2())
            SynchInventury(*connections.NxDbMain(), *connections.NxDbMain2(), Prihlaseni_, ZobrazitZpravu,
                           zpravyVOknech());
    };
    // Takes pointers to seven screens, so it comes after the last of them is made.
    new RozeslaniKodu(*frmMain_, *DM_,
                      {hlaseni->noveHlaseni(), prace->zapisPrace(), diagPoh->zapisDiag(), diagPoh->zapisPoh(),
                       stroje->stroje(), sklad, inventury->inventura()});
    // The table check receives a reference to this form, so the form is made first.
    frmVypis_ = std::make_unique<TfrmVypis>();
    DMcheckTableNX3_ = std::make_unique<TDMcheckTableNX3>(*frmVypis_);
    // From here on, a database that opens reaches the modules and the table check through
    // databasesChanged, which is why both are made before this call.
    frmMain_->FormCreate(*DMcheckTableNX3_); // false: it has ended the program with a failure code
}

} // namespace vtx::fieldclient
