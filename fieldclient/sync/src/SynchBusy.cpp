/*
 * Keeps a synchronisation run and local writes apart by means of a run flag and a count of writes.
 * A run starts only when neither is active, while writes may overlap each other but not a run. The
 * returned Hold gives its claim back when destroyed.
 */
#include "vtx/fieldclient/SynchBusy.h"

namespace vtx::fieldclient {

SynchBusy::Hold::Hold(SynchBusy& busy, bool run) : busy_(&busy), run_(run) {
    if (run_)
        busy_->run_ = true;
    else
        ++busy_->writes_;
}

// The source loses its pointer, so one claim is released once, by the last owner.
SynchBusy::Hold::Hold(Hold&& other) noexcept : busy_(other.busy_), run_(other.run_) {
    other.busy_ = nullptr;
}

SynchBusy::Hold::~Hold() {
    if (!busy_)
        return;
    if (run_)
        busy_->run_ = false;
    else
        --busy_->writes_;
}

std::optional<SynchBusy::Hold> SynchBusy::zacitBeh() {
    if (run_ || writes_ > 0)
        return std::nullopt;
    return Hold(*this, true);
}

std::optional<SynchBusy::Hold> SynchBusy::zacitZapis() {
    if (run_)
        return std::nullopt;
    return Hold(*this, false);
}

bool preskocitAutomatickouSynchronizaci(const SynchBusy& busy, bool obnovaSpojeni,
                                        const QString& aktivniStranka) {
    // While one of these pages is open, automatic synchronisation is skipped.
    static const QString kStranky[] = {QStringLiteral("TabNoveHlas"), QStringLiteral("TabZapisPrace"),
                                       QStringLiteral("TabZapisDiag"), QStringLiteral("TabZapisPoh"),
                                       QStringLiteral("TabSynchronizace")};
    if (busy.SynchronizaceBezi() || busy.PanelAkceHlaseni || obnovaSpojeni)
        return true;
    for (const QString& stranka : kStranky)
        if (aktivniStranka == stranka)
            return true;
    return false;
}

} // namespace vtx::fieldclient
