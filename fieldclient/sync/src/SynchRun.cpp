/*
 * Runs one whole synchronization, from the check before it to the closing message.
 * ProvestSynchronizaci builds one SynchContext for the run and hands it to each step through
 * provestKrok, which looks the step up in SynchSteps. Param runs first, because the plan of the
 * remaining steps depends on a setting read right after it. LogKroku sits between the steps and
 * the real log, so that a failure can be reported under the line the step had open.
 */
#include "vtx/fieldclient/SynchRun.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/DatabaseConnections.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

// The steps' own names, for the line of a step that failed before it wrote a line of its own.
const char* const kNazvyKroku[] = {
    "Param",       "Stroje",       "MatCis",
    "Uis",         "UisParam",     "UiStRightFiltry",
    "Dokumenty",   "Soucasti",     "DGoStavy",
    "TypHlas",     "CisTypRes",    "CisProstoj",
    "TypOpr1",     "TypOpr2",      "TypOpr3",
    "TypOpr4",     "TypOpr5",      "TypOpr6",
    "CisSklUmist", "Partneri",     "Pracovnici",
    "PracRights",  "UisFiltr",     "StrojePartneri",
    "CisDrPnastr", "CisSklad",     "SkladRights",
    "DruhyPoh",    "StupneUdrzby", "Umisteni",
    "Plan",        "Hlaseni",      "NevyrizenaHlaseni",
    "DenikDg",     "DGoOdecty",    "PohNastr",
    "Udrzby",      "Prijemky",     "Prevodky",
    "Vydejky",     "Inventura",
};
// Only the number of names is checked, so their order has to follow SynchKrok by hand. With the 41
// names here, Inventura must have the value 40.
static_assert(std::size(kNazvyKroku) == int(SynchKrok::Inventura) + 1);

// Passes the lines on and remembers the name of the line the current step opened.
class LogKroku final : public SynchLog {
public:
    explicit LogKroku(SynchLog& log) : log_(log) {}
    void zacatek(SynchKrok krok) { nazev_ = QLatin1String(kNazvyKroku[int(krok)]); }
    const QString& nazev() const { return nazev_; }

    void LogSynchKrok(const QString& name) override {
        nazev_ = name;
        log_.LogSynchKrok(name);
    }
    void LogSynchOK(const QString& name, int count) override { log_.LogSynchOK(name, count); }
    void LogSynchChyba(const QString& name, const QString& message) override {
        log_.LogSynchChyba(name, message);
    }
    void LogSynchRadek(const QString& text) override { log_.LogSynchRadek(text); }
    void LogSynchChybaRadku(const QString& name, const QString& message) override {
        log_.LogSynchChybaRadku(name, message);
    }

private:
    SynchLog& log_;
    QString nazev_;
};

// An ordinary failure ends here as a log line and the next step still runs. Only JeChyba11276
// errors go on to the catch in ProvestSynchronizaci and end the run.
void provestKrok(const SynchSteps& kroky, SynchKrok krok, SynchContext& context, LogKroku& log) {
    const SynchStepRun* run = kroky.find(krok);
    if (!run)
        return; // a step this build does not have
    log.zacatek(krok);
    try {
        (*run)(context);
    } catch (const std::exception& e) {
        log.LogSynchChyba(log.nazev(), errorText(e));
        if (JeChyba11276(e))
            throw; // every further step would meet the same dead link
    }
}

} // namespace

// The emptiness test comes first, so a terminal without a parameter row reads as false.
bool autoVydej(db::Database& local) {
    db::Dataset param(local, db::Catalogue::local().require(QStringLiteral("m_Param")));
    param.open();
    return !param.isEmpty() && param.value(QStringLiteral("AutoVydej")).toBool();
}

bool ProvestSynchronizaci(const SynchSteps& kroky, const SynchProstredi& prostredi, SynchVolby volby) {
    try {
        if (!prostredi.KontrolaPredSynchronizaci())
            return false;
        core::WaitCursor wait;
        LogKroku log(prostredi.log);
        db::Database* local = prostredi.lokalni();
        db::Database* central = prostredi.centralni();
        if (!local || !central)
            throw Error(ErrorCode::LinkLost, QStringLiteral("database not connected"));
        SynchContext ctx{.local = *local,
                         .central = *central,
                         .log = log,
                         .prihlaseni = prostredi.prihlaseni,
                         .automatic = volby.automatic,
                         .tableReplaced = prostredi.tableReplaced};
        log.LogSynchRadek(ids(66));
        log.LogSynchRadek(QString());
        provestKrok(kroky, SynchKrok::Param, ctx, log);
        // Set between the Param step and the planning, because planSynchronizace takes volby as
        // its input; whatever the caller put into AutoVydej is overwritten.
        volby.AutoVydej = autoVydej(*local);
        const QList<SynchKrok> plan = planSynchronizace(volby);
        // The plan is walked twice, split by the enum value and not by position: a plan of Param,
        // Hlaseni, Stroje would run Stroje here and Hlaseni in the second loop. Param is left out
        // because it has already run.
        for (SynchKrok krok : plan)
            if (krok != SynchKrok::Param && krok < SynchKrok::Hlaseni)
                provestKrok(kroky, krok, ctx, log);
        log.LogSynchRadek(QString());
        log.LogSynchRadek(ids(173));
        log.LogSynchRadek(QString());
        for (SynchKrok krok : plan)
            if (krok >= SynchKrok::Hlaseni)
                provestKrok(kroky, krok, ctx, log);
    } catch (const std::exception& e) {
        core::showWarning(kTitle, JeChyba11276(e) ? ids(331) : errorText(e));
        return false;
    }
    if (!volby.automatic)
        core::showInformation(kTitle, ids(329));
    // True means the run reached its end; steps that failed on the way show only in the log.
    return true;
}

} // namespace vtx::fieldclient
