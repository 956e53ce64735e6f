// The main form's synchronisation: its screen, the three triggers of a run, the timers and the new-report
// alert.
#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/CodeListDownload.h"
#include "vtx/fieldclient/NoveHlaseni.h"
#include "vtx/fieldclient/SynchLogList.h"
#include "vtx/fieldclient/SynchPreCheck.h"
#include "vtx/fieldclient/SynchRun.h"
#include "vtx/fieldclient/SynchSummary.h"
#include "vtx/fieldclient/SynchronizacePage.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/UploadSteps.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace vtx::fieldclient {

namespace {

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

// The connections as the checks before a run meet them.
class SpojeniFormulare final : public SynchSpojeni {
public:
    // Keeps a reference to the form, so it must not outlive it; KontrolaPredSynchronizaci builds
    // one on the stack for a single call.
    explicit SpojeniFormulare(TfrmMain& form) : form_(form) {}
    bool lokalniSpojeniZije() override { return form_.connections().lokalniSpojeniZije(); }
    void ObnovitLokalniDB() override { form_.connections().ObnovitLokalniDB(); }
    bool PingServer() override { return form_.PingServer(); }
    QString ServerName2() const override { return form_.connections().ServerSpojeni.ServerName; }
    bool PripojitServerDB() override { return form_.connections().PripojitServerDB(false); }
    void PrihlasitKlientaZprav() override {
        form_.connections().PrihlasitKlientaZprav(form_.Prihlaseni.KodUIS, form_.Prihlaseni.AliasName2);
    }
    // Null stands both for a connection that was never made and for one whose checkLink throws an
    // Error, so the checks have one case to handle. Exceptions of other types pass through.
    db::Database* centralniSpojeni() override {
        DatabaseConnections& c = form_.connections();
        if (!c.NxDbMain2())
            return nullptr;
        try {
            c.NxDbMain2()->checkLink();
            return c.NxDbMain2();
        } catch (const Error&) {
            return nullptr;
        }
    }

private:
    TfrmMain& form_;
};

} // namespace

// Needs PageControl1, Panel and TabParametry to exist already. Neither timer is started here:
// TimerAutoSynch gets its interval through AutoSynchMinPropertiesChange.
void TfrmMain::createSynchronisation() {
    addDownloadSteps(synchSteps_);
    addUploadSteps(synchSteps_);
    // Wraps the Plan step so that a signal goes out before its download. The step is captured by
    // value because it is added again under the same key, which may overwrite what plan points to.
    // It has to follow the two calls above, or find would have nothing to return.
    if (const SynchStepRun* plan = synchSteps_.find(SynchKrok::Plan))
        synchSteps_.add(SynchKrok::Plan, [this, download = *plan](SynchContext& ctx) {
            emit planLinesDownloadStarting(ctx.automatic);
            download(ctx);
        });
    TabSynchronizace = new SynchronizacePage(PageControl1);
    PageControl1->replaceSheet(QStringLiteral("TabSynchronizace"), TabSynchronizace);
    Memo_ping = TabSynchronizace->Memo_ping;
    Zvuky = new SoundPlayer(this);
    connect(TabSynchronizace->btnSynchronizaceStart, &QPushButton::clicked, this,
            &TfrmMain::btnSynchronizaceStartClick);
    Panel->setScreenAvailable(QStringLiteral("btnSynchronizace"), true);
    connect(Panel->btnSynchronizace, &QPushButton::clicked, this, &TfrmMain::btnSynchronizaceClick);

    TimerAutoSynch = new QTimer(this);
    TimerAutoSynch->setObjectName(QStringLiteral("TimerAutoSynch"));
    connect(TimerAutoSynch, &QTimer::timeout, this, &TfrmMain::TimerAutoSynchTimer);
    connect(TabParametry, &ParametryPage::autoSynchMinutesChanged, this,
            &TfrmMain::AutoSynchMinPropertiesChange);
    TimerTotalSynch = new QTimer(this);
    TimerTotalSynch->setObjectName(QStringLiteral("TimerTotalSynch"));
    // The slot stops the timer on its first tick, so each start leads to one question, a second
    // later.
    TimerTotalSynch->setInterval(1000);
    connect(TimerTotalSynch, &QTimer::timeout, this, &TfrmMain::TimerTotalSynchTimer);
}

// The free function has the same name as this member, which hides it, hence the namespace in the
// call.
bool TfrmMain::KontrolaPredSynchronizaci(bool zprava) {
    SpojeniFormulare spojeni(*this);
    return fieldclient::KontrolaPredSynchronizaci(spojeni, zprava);
}

// Gathers the options from the page, the parameters and the installation, then runs the steps
// synchronously. True means the run completed; only then is synchronisationFinished emitted.
bool TfrmMain::ProvestSynchronizaci(bool automatic) {
    SynchVolby volby;
    volby.automatic = automatic;
    TabSynchronizace->nastavitVolby(volby);
    volby.cbAutoSynchHlas = TabParametry->cbAutoSynchHlas->isChecked();
    volby.cbAutoSynchPrevence = TabParametry->cbAutoSynchPrevence->isChecked();
    volby.JenInventura = Instalace.JenInventura;
    // The connections are passed as functions and not as pointers: the checks before a run can
    // rebuild the local connection or connect to the server, and a pointer fetched here could then
    // be out of date.
    const SynchProstredi prostredi{
        [this] { return KontrolaPredSynchronizaci(true); },
        [this] { return connections_.NxDbMain(); },
        [this] { return connections_.NxDbMain2(); },
        *TabSynchronizace->ListView2,
        Prihlaseni,
        [this](const QString& table) { emit localTableReplaced(table); },
    };
    const bool completed = fieldclient::ProvestSynchronizaci(synchSteps_, prostredi, volby);
    if (completed)
        emit synchronisationFinished(automatic);
    // Done after a refused run too, but not where the installation is for stocktaking only.
    if (!Instalace.JenInventura && FiltryDlePrav)
        FiltryDlePrav();
    return completed;
}

// Ignored while a run is going on, since that run is using the page. Without a local connection
// the page still opens, with an empty list of unsynchronised items.
void TfrmMain::btnSynchronizaceClick() {
    if (synchBusy_.SynchronizaceBezi())
        return;
    SkrytZalozky();
    QList<NesynchronizovanaPolozka> nesynchronizovane;
    if (db::Database* local = connections_.NxDbMain())
        nesynchronizovane = nesynchronizovanePolozky(*local, Instalace.JenInventura);
    TabSynchronizace->otevrit(Instalace.JenInventura, nesynchronizovane);
    PageControl1->showSheet(QStringLiteral("TabSynchronizace"));
}

// Swaps the menu panel for the notice; showMenuPanel is the way back. Without since, the second
// line keeps the text it had.
void TfrmMain::showInactivePanel(const QString& what, bool since) {
    Panel->setEnabled(false);
    Panel->hide();
    lPopisPanel->setText(what);
    if (since)
        lPopisPanel2->setText(ids(378) + clock_.now().toString(QStringLiteral("hh:mm")));
    PanelNeaktivni->show();
}

// Shared by the button and the timer. NotStarted covers both a hold that was not granted and a run
// ended by an exception; Refused means the run returned without completing. Callers do their
// follow-up work only for the other two outcomes.
TfrmMain::RunOutcome TfrmMain::runTriggered(bool automatic) {
    std::optional<SynchBusy::Hold> beh = synchBusy_.zacitBeh();
    if (!beh)
        return RunOutcome::NotStarted;
    QPushButton* start = TabSynchronizace->btnSynchronizaceStart;
    // Used on both ways out, so the form is restored after an exception as well. The hold goes
    // first: once the menu is back, a click on it is no longer turned away as coming during a run.
    const auto konec = [&] {
        beh.reset();
        showMenuPanel();
        start->setEnabled(true);
        WaitIcon->hide();
    };
    try {
        TabSynchronizace->vymazat();
        // Lets the emptied page paint before the long work blocks the event loop. Waiting clicks
        // and timer ticks are delivered here too, which is why the hold must already be taken: a
        // nested call then ends as NotStarted.
        QCoreApplication::processEvents();
        showInactivePanel(ids(720));
        // The icon is shown for automatic runs only.
        WaitIcon->setVisible(automatic);
        QCoreApplication::processEvents();
        start->setEnabled(false);
        const bool completed = ProvestSynchronizaci(automatic);
        konec();
        return completed ? RunOutcome::Completed : RunOutcome::Refused;
    } catch (const std::exception&) {
        konec(); // the run has said what it could; the menu comes back in any case
        return RunOutcome::NotStarted;
    }
}

void TfrmMain::btnSynchronizaceStartClick() {
    btnSynchronizaceStart();
}

// Returns the outcome so that TimerTotalSynchTimer can tell a completed run from a refused one.
// New reports are looked for after a refused run as well.
TfrmMain::RunOutcome TfrmMain::btnSynchronizaceStart() {
    const RunOutcome outcome = runTriggered(false);
    if (outcome == RunOutcome::NotStarted)
        return outcome;
    try {
        // Only a run that went through its steps counts as the total one; a refused run leaves the date.
        if (outcome == RunOutcome::Completed && TabSynchronizace->vseVybrano())
            TabParametry->setLastTotalSynch(clock_.today());
        if (TabParametry->ParamNoveHlas->isChecked())
            upozornitNaNoveHlaseni();
    } catch (const std::exception&) {
        // Nothing is shown after a run; the next one tries again.
    }
    return outcome;
}

void TfrmMain::TimerAutoSynchTimer() {
    const QString stranka =
        PageControl1->currentWidget() ? PageControl1->currentWidget()->objectName() : QString();
    // The page name is passed only if its sheet is visible; otherwise the decision is made with an
    // empty name.
    if (preskocitAutomatickouSynchronizaci(synchBusy_, recovery_.ObnovaSpojeni,
                                           PageControl1->isSheetVisible(stranka) ? stranka : QString()))
        return;
    if (runTriggered(true) == RunOutcome::NotStarted)
        return;
    try {
        if (!TabParametry->ParamNoveHlas->isChecked() || ZobrazenoUpozorneni)
            return;
        // The list is read again once the box has been closed, which may be long after it opened,
        // so the mark moves to the newest number present by then.
        if (upozornitNaNoveHlaseni())
            if (db::Dataset* seznam = nevyrizenaHlaseni())
                PosledniPorHlas = posledniPorHlas(*seznam);
    } catch (const std::exception&) {
        // Nothing is shown after an automatic run.
    }
}

// True only if the alert was shown. With PosledniPorHlas at 120 and 123 as the newest number, the
// mark becomes 123 and the box appears; the next call finds 123 <= 123 and returns false.
bool TfrmMain::upozornitNaNoveHlaseni() {
    db::Dataset* seznam = nevyrizenaHlaseni ? nevyrizenaHlaseni() : nullptr;
    if (!seznam)
        return false;
    const int posledni = posledniPorHlas(*seznam);
    if (posledni <= PosledniPorHlas)
        return false;
    // Moved before the box opens, so that a check made while it waits compares with the new
    // number.
    PosledniPorHlas = posledni;
    Zvuky->play(SoundPlayer::NoveHlaseni);
    // The box waits for a person; ticks meanwhile must not stack a second one.
    ZobrazenoUpozorneni = true;
    core::showInformation(NazevProgramu(), ids(723));
    ZobrazenoUpozorneni = false;
    return true;
}

void TfrmMain::TimerTotalSynchTimer() {
    // Stopped before asking: the box runs its own event loop, and a tick each second would open
    // further questions over it.
    TimerTotalSynch->stop();
    if (core::ask(NazevProgramu(),
                  QStringLiteral("Je naplánované spuštění celkové synchronizace.\n\rChcete spustit?"),
                  core::MessageButton::Yes | core::MessageButton::No) != core::MessageButton::Yes)
        return;
    // Follows the path of a user: open the page, select, start. If another run began while the
    // question stood open, the start yields NotStarted and the date stays as it was.
    btnSynchronizaceClick();
    QCoreApplication::processEvents();
    TabSynchronizace->Vybratve1Click();
    QCoreApplication::processEvents();
    const RunOutcome outcome = btnSynchronizaceStart();
    QCoreApplication::processEvents();
    if (outcome == RunOutcome::Completed)
        TabParametry->setLastTotalSynch(clock_.today());
}

void TfrmMain::AutoSynchMinPropertiesChange(int minutes) {
    applyAutoSynchMinutes(*TimerAutoSynch, minutes);
}

} // namespace vtx::fieldclient
