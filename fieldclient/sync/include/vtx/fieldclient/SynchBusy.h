#pragma once

#include <QString>
#include <optional>

namespace vtx::fieldclient {

// The one busy state of the terminal's synchronisation. A run holds it for its whole length; an immediate
// push and a screen action that writes the working copy hold it while they write (they may nest). Whoever
// finds it held by the other kind does not start: the run's steps and a screen's writes never interleave,
// although both process events while they work. The run's own steps write without asking.
class SynchBusy {
public:
    // Held until destroyed.
    class Hold {
    public:
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&&) = delete;
        ~Hold();

    private:
        friend class SynchBusy;
        Hold(SynchBusy& busy, bool run);
        SynchBusy* busy_;
        bool run_;
    };

    // A run started by the button or the timer (`SynchronizaceBezi` while held); none while a run or a
    // write is in progress.
    std::optional<Hold> zacitBeh();
    // An immediate push or a screen action that writes the working copy; none while a run is in progress.
    std::optional<Hold> zacitZapis();

    bool SynchronizaceBezi() const { return run_; }
    // The pending-report screen's action panel is open: no automatic run starts meanwhile.
    bool PanelAkceHlaseni = false;

private:
    bool run_ = false;
    int writes_ = 0;
};

// The automatic run skips a tick while a run is in progress, while the lost local link is being restored,
// while the pending reports' action panel is open, and while one of the entry screens or the synchronisation
// screen is the active page.
bool preskocitAutomatickouSynchronizaci(const SynchBusy& busy, bool obnovaSpojeni,
                                        const QString& aktivniStranka);

} // namespace vtx::fieldclient
