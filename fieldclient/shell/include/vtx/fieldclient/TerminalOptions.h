#pragma once

#include <QColor>
#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

class QTimer;

namespace vtx::fieldclient {

// The usual colour of inactive window captions, the main menu's colour until the user picks another.
inline const QColor kInactiveCaptionColour{0xBF, 0xCD, 0xDB};

// The main form is never made smaller than this.
inline constexpr QSize kMainFormMinimumSize{642, 725};

// The terminal's own options as the settings page keeps them between runs; members are named after the page's
// controls and start with the values the page has before anything is stored.
struct TerminalOptions {
    int paramCtecka = 0; // 0 webcam, 1 reader, 2 bluetooth reader
    QString WebcamAppPath;
    bool video0 = false;
    bool video1 = true;
    bool ParamAutoCteckaZapis = false;
    bool ParamPrihlCtecka = false;
    QString CameraAppPath;
    QString CameraFileDir;
    bool ParamHierStroje = false;
    bool ParamUisJePracovnik = true;
    int rgOnlineSynch = 2; // 0 always, 1 never, 2 ask
    bool ParamCasZklavesnice = false;
    bool ParamTabTip = true;
    QString TabTipCommand; // the on-screen keyboard; none until configured
    bool ParamNoveHlas = false;
    int AutoSynchMin = 0; // minutes, 0 = off
    bool cbAutoSynchHlas = true;
    bool cbAutoSynchPrevence = false;
    int AutoSynchDny = 0; // days between total synchronisations, 0 = off
    QDate LastTotalSynch; // null while there was none
    bool ParamMenuHlas = true;
    bool ParamMenuPrace = true;
    bool ParamMenuDiag = true;
    bool ParamMenuPoh = true;
    bool ParamMenuSklad = false;
    bool ParamMenuStroje = true;
    QColor ColorMainMenu = kInactiveCaptionColour;
    int Lang = 0;      // 0 CZ, 1 EN, 2 RO: the active language minus one
    int Parametry = 0; // test mode: 1 on, 0 off

    bool operator==(const TerminalOptions&) const = default;
};

// Where the options live below the program's key, e.g. "\Software\Qorv\KivoVTX\frmMain\TfrmMain".
QString mainFormOptionsKey(const QString& programKey);

// Every option from the key; absent values keep their defaults. A value of the wrong kind or out of its range
// also keeps the default and is described in `problems`; the store itself is left as it is.
TerminalOptions readTerminalOptions(const QString& optionsKey, QStringList* problems = nullptr);
// Writes every option as text ("Lang_ItemIndex" = "1", "ParamTabTip_Checked" = "True", dates as dd.MM.yyyy);
// raises an Error when the store cannot be written.
void writeTerminalOptions(const QString& optionsKey, const TerminalOptions& options);

// Dates of the page's captions.
QString dateCaption(const QDate& date);

// The automatic synchronisation timer runs every `minutes` minutes, or not at all for 0.
void applyAutoSynchMinutes(QTimer& timer, int minutes);
// A total synchronisation is due when it is switched on and the last one is `days` days old or older (or
// there was none).
bool totalSynchDue(int days, const QDate& lastTotalSynch, const QDate& today);

} // namespace vtx::fieldclient
