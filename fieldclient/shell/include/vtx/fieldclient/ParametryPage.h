#pragma once

#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/TerminalOptions.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace vtx {
class Clock;
}
namespace vtx::core {
class FolderEdit;
}

namespace vtx::fieldclient {

class ColorBox;
class RadioGroup;

// The settings page "Ostatní" (TabParametry) of the main form: the terminal's own options on two sub-pages,
// kept between runs under the program key's "frmMain\TfrmMain". Other screens read the controls directly.
class ParametryPage : public QWidget {
    Q_OBJECT
public:
    // programKey: the program's settings key (kKlicKivoVTX); the clock dates LastTotalSynch.
    ParametryPage(const QString& programKey, const Clock& clock, QWidget* parent = nullptr);

    // Reads the stored options into the controls and makes the stored language the active one. Values of the
    // wrong kind keep their defaults and are shown in one warning; nothing else is announced.
    void restoreOptions();
    // Writes the controls' options; a store that cannot be written is shown as an error. Every change of an
    // option on the page writes them at once.
    void storeOptions();
    TerminalOptions options() const;
    void setOptions(const TerminalOptions& options); // as restoreOptions, from the given values

    // An inventory-only installation sees only the colour of the main menu among the menu options and none of
    // the automatic synchronisation; call before the page is shown.
    void applyInstallation(const TInstalace& instalace);

    bool testMode() const { return testMode_; }
    // The data version of the local tables, owned by the table check.
    QString dataVersion() const;
    QDate dataVersionDate() const { return dataVersionDate_; }
    void setDataVersion(const QString& version, const QDate& date);
    QDate lastTotalSynch() const { return lastTotalSynch_; }
    void setLastTotalSynch(const QDate& date);

    // Starts the configured on-screen keyboard (TabTipCommand: program and arguments, double quotes around an
    // argument with spaces) when ParamTabTip is checked; true when it was started.
    bool SpustitTabTip() const;

    void TabSheet9Show();
    void ParametryDblClick();
    void LangPropertiesChange();
    void Default1Click();

    QTabWidget* PageControlParametry;
    QWidget* TabSheet9;
    QWidget* TabSheet12;

    QLabel* Parametry; // double click switches the test mode
    RadioGroup* paramCtecka;
    core::FolderEdit* WebcamAppPath;
    QAction* video0;
    QAction* video1;
    QCheckBox* ParamAutoCteckaZapis;
    QCheckBox* ParamPrihlCtecka;
    core::FolderEdit* CameraAppPath;
    core::FolderEdit* CameraFileDir;
    QCheckBox* ParamHierStroje;
    QCheckBox* ParamUisJePracovnik;
    RadioGroup* rgOnlineSynch;
    QLabel* lVerze;
    QLabel* lDatVerze;
    QLabel* VTXdb;
    QLabel* VTXadrkod;
    QLineEdit* OsobniOprava;

    RadioGroup* Lang;
    QGroupBox* GroupAutoSynch;
    QLabel* lKazdou;
    QSpinBox* AutoSynchMin;
    QLabel* lMinutu;
    QCheckBox* cbAutoSynchHlas;
    QCheckBox* cbAutoSynchPrevence;
    QSpinBox* AutoSynchDny;
    QLabel* LastTotalSynch;
    QCheckBox* ParamNoveHlas;
    QGroupBox* GroupBox7;
    QCheckBox* ParamMenuHlas;
    QCheckBox* ParamMenuPrace;
    QCheckBox* ParamMenuDiag;
    QCheckBox* ParamMenuPoh;
    QCheckBox* ParamMenuSklad;
    QCheckBox* ParamMenuStroje;
    ColorBox* ColorMainMenu;
    QAction* Default1;
    QCheckBox* ParamCasZklavesnice;
    QCheckBox* ParamTabTip;
    QLineEdit* TabTipCommand;

signals:
    // The menu group ("GroupHlas", "GroupPrace", "GroupDiag", "GroupPoh", "GroupSklad") or the button
    // "btnStroje" is to be shown or hidden; the main form then lays its menu out again.
    void menuGroupVisibilityChanged(const QString& name, bool visible);
    void colorMainMenuChanged(const QColor& colour); // for Panel and its groups
    void languageChanged(int language);              // the page made 1..3 the active language
    void autoSynchMinutesChanged(int minutes);       // 0 = off
    void autoSynchDaysChanged(int days);             // 0 = off

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTabSheet9();
    QWidget* buildTabSheet12();
    void showOptions(const TerminalOptions& options); // the controls only; announces nothing, stores nothing
    void storeEveryChange();
    void optionChanged();
    QCheckBox* menuOption(const QString& name, const QString& text, const QString& shows);
    void setTestMode(bool on);
    void AutoSynchDnyPropertiesChange(int days);

    QString programKey_;
    const Clock& clock_;
    bool testMode_ = false;
    bool showingOptions_ = false;
    QDate dataVersionDate_;
    QDate lastTotalSynch_;
};

} // namespace vtx::fieldclient
