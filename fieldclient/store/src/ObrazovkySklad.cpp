/*
 * Connects the store screens to the main form: the three stock documents, the saved documents, the
 * material catalogue and the stock-taking capture. Store choices go through the vybratSklad
 * function, and an empty answer means that nothing was chosen and stops the opening. A transfer
 * also keeps its two stores in SkladOdkud and SkladKam, since the choice of one excludes the
 * other. Materials picked in the catalogue or passed to pridatMaterial are handed on to an open
 * document. The class also supplies the upload steps and the posting code with the messaging
 * client, the clock and the databases.
 */
#include "vtx/fieldclient/ObrazovkySklad.h"

#include "vtx/core/ClientNames.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/MessagingClient.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/SkladovyZapis.h"
#include "vtx/fieldclient/StoreRights.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/fieldclient/TabInvPoriz.h"
#include "vtx/fieldclient/TabMatCis.h"
#include "vtx/fieldclient/TabSkladDoklad.h"
#include "vtx/fieldclient/TabUlozSklDok.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/TfrmSkladUIS.h"
#include "vtx/fieldclient/TfrmVyberSkladOffline.h"
#include "vtx/fieldclient/VyberSkladVydejkyUdrzby.h"
#include "vtx/translations/MessageTable.h"

#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace vtx::fieldclient {

namespace {

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

// The offline store dialog over the user's local stores.
QString zeSkladuTerminalu(db::Database& local, const TPrihlaseni& uzivatel, const VolbaSkladu& volba) {
    StoreList sklady(local, StoreSide::Local, uzivatel);
    TfrmVyberSkladOffline dialog({sklady.stores(), sklady.rights(), local, uzivatel, nullptr, nullptr});
    if (!volba.titulek.isEmpty())
        dialog.setWindowTitle(volba.titulek);
    // The filter must be in force before the stores are counted below, because the count decides
    // whether the dialog appears.
    if (!volba.filtr.isEmpty()) {
        sklady.stores().setFilter(volba.filtr);
        sklady.stores().refresh();
    }
    const int pocet = sklady.stores().recordCount();
    if (pocet == 0)
        return {};
    // A single store is taken without asking, unless the caller wants the dialog shown in any
    // case. With one match and vzdyUkazat false its Cislo is returned at once; with vzdyUkazat
    // true the user still has to confirm it.
    if (!(pocet == 1 && !volba.vzdyUkazat) && dialog.exec() != QDialog::Accepted)
        return {};
    // The dialog was given this same dataset, so its current row is the chosen store, or the only
    // one when no dialog was shown.
    return sklady.stores().value(QStringLiteral("Cislo")).toString();
}

QString titulekVolby(const char* cesky, const char* popisek) {
    // The literals hold Czech letters as UTF-8 bytes, hence fromUtf8 for both texts.
    return translations::LanguageDispatcher::instance().activeLanguage() == translations::Czech
               ? QString::fromUtf8(cesky)
               : QString::fromUtf8(popisek);
}

} // namespace

ObrazovkySklad::ObrazovkySklad(TfrmMain& form, TDMsklad& dm) : QObject(&form), form_(form), dm_(dm) {
    // One sheet class serves all three documents; the kind passed in tells them apart.
    prijemka_ = new TabSkladDoklad(StockDocumentKind::Receipt, form, dm, *this, form.PageControl1);
    vydejka_ = new TabSkladDoklad(StockDocumentKind::Issue, form, dm, *this, form.PageControl1);
    prevodka_ = new TabSkladDoklad(StockDocumentKind::Transfer, form, dm, *this, form.PageControl1);
    matCis_ = new TabMatCis(form.PageControl1);
    ulozene_ = new TabUlozSklDok(dm, form.PageControl1);
    invPoriz_ = new TabInvPoriz(form, dm, *this, form.PageControl1);
    for (QWidget* sheet :
         std::initializer_list<QWidget*>{prijemka_, vydejka_, prevodka_, matCis_, ulozene_, invPoriz_})
        form.PageControl1->replaceSheet(sheet->objectName(), sheet);
    connect(matCis_, &TabMatCis::SMDBGridMatCisDblClick, this, &ObrazovkySklad::SMDBGridMatCisDblClick);
    // Other screens (the work entry) show the catalogue beside them: it reads its rows when first looked at.
    connect(form.PageControl1, &QTabWidget::currentChanged, this, [this] {
        // materialy() is null until the catalogue has been opened, so the rows are read once. If
        // the local database is not there yet, a later switch to the sheet tries again.
        if (form_.PageControl1->currentWidget() == matCis_ && !matCis_->materialy() &&
            form_.connections().NxDbMain())
            matCis_->otevrit(*form_.connections().NxDbMain());
    });

    // Kept as a replaceable function so that the way of choosing a store can be changed without
    // touching the screens. This default needs the local database to be open.
    vybratSklad = [this](const VolbaSkladu& volba) {
        return zeSkladuTerminalu(*form_.connections().NxDbMain(), form_.Prihlaseni, volba);
    };

    const struct {
        const char* button;
        void (ObrazovkySklad::*open)();
    } screens[] = {
        {"btnPrijemka", &ObrazovkySklad::btnPrijemkaClick},
        {"btnVydejka", &ObrazovkySklad::btnVydejkaClick},
        {"btnPrevodka", &ObrazovkySklad::btnPrevodkaClick},
        {"btnUlozeneSklDok", &ObrazovkySklad::btnUlozeneSklDokClick},
    };
    // The buttons are connected straight to member functions, with this object as the receiver.
    for (const auto& [button, open] : screens) {
        form.Panel->setScreenAvailable(QLatin1String(button), true);
        connect(form.Panel->button(QLatin1String(button)), &QPushButton::clicked, this, open);
    }
    form.registerScreen(QStringLiteral("TabUlozSklDok"), [this] { btnUlozeneSklDokClick(); });
    // The pointer is captured by value, because the loop variable is gone by the time the screen
    // is reopened.
    for (TabSkladDoklad* doklad : {prijemka_, vydejka_, prevodka_})
        form.registerScreen(doklad->aktualniZalozka(), [doklad] { doklad->otevritZnovu(); });
    form.registerScreen(matCis_->objectName(), [this] { Materil1Click(); });
    form.registerScreen(invPoriz_->objectName(), [this] { invPoriz_->otevritZnovu(); });

    // Where the menu pops up is ours to choose: over the group of the other store screens.
    pmInvPoriz = new QMenu(form.Panel->GroupSklad);
    pmInvPoriz->setObjectName(QStringLiteral("pmInvPoriz"));
    Pozeninventury1 = pmInvPoriz->addAction(QStringLiteral("Pořízení inventury"));
    Pozeninventury1->setObjectName(QStringLiteral("Pozeninventury1"));
    Materil1 = pmInvPoriz->addAction(QStringLiteral("Materiál"));
    Materil1->setObjectName(QStringLiteral("Materil1"));
    connect(Pozeninventury1, &QAction::triggered, invPoriz_, &TabInvPoriz::Pozeninventury1Click);
    connect(Materil1, &QAction::triggered, this, &ObrazovkySklad::Materil1Click);
    QGroupBox* skupina = form.Panel->GroupSklad;
    // Qt emits customContextMenuRequested only under this policy.
    skupina->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the group box's own coordinates while popup expects screen
    // coordinates.
    connect(skupina, &QWidget::customContextMenuRequested, this,
            [this, skupina](const QPoint& pos) { pmInvPoriz->popup(skupina->mapToGlobal(pos)); });

    // The steps get functions rather than values, so the connections, the login and the clock are
    // read when a step runs and not when the form is built.
    addStockUploadSteps(
        form.synchSteps(), [this] { return zpravy(); }, [this] { return form_.clock().now(); },
        [](SynchContext& ctx, const UdrzbaVydejky& udrzba) {
            return VyberSkladVydejkyUdrzby(ctx.local, ctx.central, ctx.prihlaseni, udrzba);
        });
}

SkladoveZpravy ObrazovkySklad::zpravy() {
    SkladoveZpravy z;
    // The client is looked up on each call, so a connection made or lost after zpravy() returned
    // is taken into account. Without a client the registration is skipped silently.
    z.registerClient = [this](bool posting) {
        core::MessagingClient* klient = form_.connections().RemoteMessagingPlugin2();
        if (!klient)
            return;
        const QString jmeno = core::fieldClientName(form_.Prihlaseni.KodUIS, form_.Prihlaseni.AliasName2);
        // While posting, the client registers under a name that also carries the time; a call with
        // false puts the plain name back.
        klient->SendClientInfo(posting ? core::postingClientName(jmeno, form_.clock().now().time()) : jmeno,
                               true);
    };
    z.otherClientPosting = [this] {
        core::MessagingClient* klient = form_.connections().RemoteMessagingPlugin2();
        db::Database* central = form_.connections().NxDbMain2();
        // With no messaging client or no central database nobody can be asked, and the answer is
        // that no other client is posting.
        if (!klient || !central)
            return false;
        TfrmSkladUIS seznam(*klient, *central, form_.Prihlaseni);
        return seznam.jeObsazeno();
    };
    return z;
}

std::optional<SkladovyTerminal> ObrazovkySklad::terminal() {
    db::Database* local = form_.connections().NxDbMain();
    db::Database* central = form_.connections().NxDbMain2();
    // Posting needs both databases, so the caller must be ready for an empty result when either is
    // missing.
    if (!local || !central)
        return std::nullopt;
    const SkladoveZpravy z = zpravy();
    // The clock is read once, here, so the terminal carries the time it was built and should be
    // requested afresh for each use.
    return SkladovyTerminal{*local,
                            *central,
                            form_.Prihlaseni,
                            form_.clock().now(),
                            z.registerClient,
                            z.otherClientPosting,
                            [this] { form_.WaitIcon->hide(); }};
}

void ObrazovkySklad::btnPrijemkaClick() {
    // The login's receipt store is used without asking; the choice is offered only when none is
    // set. An issue, by contrast, asks for its store each time.
    QString sklad = form_.Prihlaseni.SkladKamPrijem;
    if (sklad.isEmpty())
        sklad = vybratSklad(VolbaSkladu{});
    if (sklad.isEmpty())
        return;
    prijemka_->otevrit(sklad, {}, QStringLiteral("Příjemka"), false);
}

void ObrazovkySklad::btnVydejkaClick() {
    const QString sklad = vybratSklad(VolbaSkladu{});
    if (sklad.isEmpty())
        return;
    vydejka_->otevrit(sklad, {}, QStringLiteral("Výdejka"), false);
}

void ObrazovkySklad::btnPrevodkaClick() {
    otevritPrevodku(false);
}

// Same opening as from the menu button, but with overPrace set, which is passed on to the sheet.
void ObrazovkySklad::btnPrevodkaZeZapisuClick() {
    otevritPrevodku(true);
}

void ObrazovkySklad::otevritPrevodku(bool overPrace) {
    // A transfer already open in front is left alone, so a second click does not ask for the
    // stores again or restart it.
    if (form_.PageControl1->currentWidget() == prevodka_ && prevodka_->jeOtevren())
        return;
    const TPrihlaseni& u = form_.Prihlaseni;
    // The login's stores are put in place before any question, because each choice filters out the
    // store held in the other field.
    SkladOdkud = u.SkladOdPrevod;
    SkladKam = u.SkladKamPrevod;
    // Warns about an empty choice and tells the caller whether to go on.
    const auto vybrano = [](const QString& sklad) {
        if (sklad.isEmpty())
            core::showWarning(TfrmMain::NazevProgramu(), ids(318));
        return !sklad.isEmpty();
    };
    // If either store or the document type is missing from the login, both stores are asked for,
    // the target first. For example, with SkladOdPrevod 01 and no SkladKamPrevod, the target
    // dialog leaves out 01; after 05 is picked, the source dialog leaves out 05. Cancelling the
    // first choice skips the second.
    if (u.SkladOdPrevod.isEmpty() || u.SkladKamPrevod.isEmpty() || u.DrPprevod.isEmpty()) {
        if (!vybrano(VyberSkladKam()) || !vybrano(VyberSkladOdkud(false)))
            return;
    } else if (u.VyberViceHlavnichSkladu) {
        // The login's target stays, and only the source is chosen again, from the main stores.
        // Clearing it first means that SkladOdkud holds a store only if one was really picked.
        SkladOdkud.clear();
        if (!vybrano(VyberSkladOdkud(true)))
            return;
    }
    prevodka_->otevrit(SkladOdkud, SkladKam, QStringLiteral("Převodka"), overPrace);
}

QString ObrazovkySklad::VyberSkladOdkud(bool JenHlavni) {
    // A store cannot be moved into itself, so the target is left out of the offer. textFiltru
    // quotes the number for the filter.
    const QString jinyNez = QStringLiteral("[Cislo] <> ") + textFiltru(SkladKam);
    // The final true forces the dialog even when one store remains, so the user sees and confirms
    // the direction of the transfer.
    const QString sklad = vybratSklad(
        VolbaSkladu{titulekVolby("Výběr skladu ODKUD se převádí", "Odkud"),
                    JenHlavni ? QStringLiteral("[JeHlavni] = true AND ") + jinyNez : jinyNez, true});
    // A cancelled dialog leaves the field as it was; the empty return value is what tells the
    // caller.
    if (!sklad.isEmpty())
        SkladOdkud = sklad;
    return sklad;
}

// Mirror of VyberSkladOdkud: it leaves out the source store and writes SkladKam, with no
// restriction to main stores.
QString ObrazovkySklad::VyberSkladKam() {
    const QString sklad =
        vybratSklad(VolbaSkladu{titulekVolby("Výběr skladu KAM se převádí", "Kam"),
                                QStringLiteral("[Cislo] <> ") + textFiltru(SkladOdkud), true});
    if (!sklad.isEmpty())
        SkladKam = sklad;
    return sklad;
}

void ObrazovkySklad::ukazatKatalog() {
    // Opened before it is shown, so the currentChanged handler finds the rows present and does not
    // read them again. There is no null check here: callers need an open local database.
    matCis_->otevrit(*form_.connections().NxDbMain());
    form_.PageControl1->showSheet(matCis_->objectName());
}

void ObrazovkySklad::Materil1Click() {
    if (form_.PageControl1->currentWidget() == matCis_ &&
        form_.PageControl1->isSheetVisible(matCis_->objectName()))
        return;
    form_.SkrytZalozky();
    // The same name the screen was registered under, so the recorded sheet can be matched with its
    // reopening function. pridatMaterial reads this field as well.
    form_.recovery().AktualniZalozka = matCis_->objectName();
    ukazatKatalog();
}

void ObrazovkySklad::btnUlozeneSklDokClick() {
    if (form_.PageControl1->currentWidget() == ulozene_ &&
        form_.PageControl1->isSheetVisible(ulozene_->objectName()))
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = QStringLiteral("TabUlozSklDok");
    form_.PageControl1->showSheet(ulozene_->objectName());
    ulozene_->otevrit();
}

TabSkladDoklad* ObrazovkySklad::otevrenyDoklad() const {
    // The order is the priority: with a transfer and a receipt both open, the transfer is
    // returned.
    for (TabSkladDoklad* doklad : {prevodka_, vydejka_, prijemka_})
        if (doklad->jeOtevren())
            return doklad;
    return nullptr;
}

void ObrazovkySklad::SMDBGridMatCisDblClick() {
    const QString kod = matCis_->kodPol();
    if (kod.isEmpty())
        return;
    // An open transfer takes the material before the work entry does. Otherwise the work entry is
    // offered it first, and only if its hook is unset or declines does the material go to an open
    // document. With none open the double click does nothing.
    if (!prevodka_->jeOtevren() && pridatDoPrace && pridatDoPrace(kod))
        return;
    if (TabSkladDoklad* doklad = otevrenyDoklad())
        doklad->pridatMaterial(kod);
}

// Unlike the double click, this adds only to the document whose sheet is recorded as the current
// one, and it must also be open. The result tells the caller whether the material was taken, so
// that false leaves it free to handle the code itself.
bool ObrazovkySklad::pridatMaterial(const QString& kodPol) {
    const QString zalozka = form_.recovery().AktualniZalozka;
    for (TabSkladDoklad* doklad : {prijemka_, vydejka_, prevodka_}) {
        if (doklad->jeOtevren() && zalozka.compare(doklad->objectName(), Qt::CaseInsensitive) == 0) {
            doklad->pridatMaterial(kodPol);
            return true;
        }
    }
    return false;
}

} // namespace vtx::fieldclient
