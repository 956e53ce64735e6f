#pragma once

#include <QString>
#include <functional>

namespace vtx::appserver {

class TfrmTisky;

// How the master-data export was started; the problems of a timer run go to internal messages, those of a
// button run to the screen.
enum class MasterDataStart : quint8 { Timer = 0, Button = 1 };

// What a run of the master-data export for the handheld terminals works with.
struct MobileMasterDataExport {
    TfrmTisky& frmTisky;    // its datasets and calculated columns
    QString PathBartechCis; // Param.PathBartechCis; empty: nothing is done
    MasterDataStart started = MasterDataStart::Timer;
    // Timer: an internal message (NotifyImportError with an empty user code).
    std::function<void(const QString& text)> notify;
    // Button: a message box; warning or information ("OK").
    std::function<void(const QString& text, bool warning)> show;
    // Starts the batch file without waiting; false when it did not start. Default: startScriptDetached.
    std::function<bool(const QString& path)> startBatch;
    // The job's progress sink: the name of each file once it is in place.
    std::function<void(const QString& step)> progress;
};

// Writes KARTY.TXT, SKLADY.TXT, LOKACE.TXT, LOKACE_POL.TXT, SKLADNICI.TXT and PravaSklady.TXT into
// PathBartechCis, each whole (a failure keeps the previous file), then starts its "vortanex.BAT". Problems
// are told as `started` says, never raised.
void ExportMobileMasterData(const MobileMasterDataExport& run);

} // namespace vtx::appserver
