#pragma once

#include "vtx/fieldclient/AkceNevyrizenych.h"
#include "vtx/fieldclient/BarvyHlaseni.h"
#include "vtx/fieldclient/FotoSloty.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vtx::core {
class DatasetNavigator;
class DatasetGrid;
} // namespace vtx::core

namespace vtx::fieldclient {

class FotoProhlizec;
class LookupCombo;
class TDM;
class TfrmMain;

// The plant's fault reports that wait for maintenance, as last downloaded (`TabNevyrizeneHlas`,
// "Synchronizované nevyřízené hlášení z VTX"): coloured by state, type and check date, with each report's
// description and attachments. A report can be postponed, taken over, or a resolved one returned to
// postponed; each action is saved locally, shown in the list at once and pushed as `rgOnlineSynch` says.
class TabNevyrizeneHlas : public QWidget {
    Q_OBJECT
public:
    // fotky: the main form's photo slots.
    TabNevyrizeneHlas(TfrmMain& form, TDM& dm, FotoSloty& fotky, QWidget* parent = nullptr);

    // Pushes an action (its local PorHlas) to the central database. Unset: actions wait for the
    // synchronisation.
    std::function<bool(int porHlas)> SynchHlaseni;
    // The download of the pending reports for the refresh; raises when it fails. Unset: the list is only read
    // again.
    std::function<void()> StahnoutHlaseni;

    void Synchronizovan1Click();
    void PgUp6Click();
    void PgDn6Click();
    void btnRefreshHlasClick();
    void DBEdit1Change();
    // The look of the list's row `recNo`.
    VzhledRadku SMDBGridNevyrHlasGetCellParams(int recNo) const;
    // The row's glyph: ImgGlyph1's picture for a report with attachments, none otherwise.
    QPixmap SMDBGridNevyrHlasGetGlyph(int recNo) const;
    void SMDBGridNevyrHlasDblClick();
    void SMDBGrid8DblClick();
    void pmNevyHlasPopup();
    void btnOdsunoutHlasClick();
    void btnPrevzitHlasClick();
    void Nastavitzptvyzenhlennaodsunut1Click();
    void LMDButton19Click(); // OK
    void LMDButton20Click(); // Zrušit
    // Takes a photo for the postponement with the terminal's camera; unset: the button does nothing.
    std::function<void()> SpustitFotoaparat;
    void btnCameraNevyrHlasClick();
    // The action panel is open for a postponement, which takes photos.
    bool prijimaFoto() const;
    bool plnoFotek() const;
    // A picture for the postponement's next free slot, shown on the panel; false when all three hold one.
    bool vlozitFoto(const QString& cesta);
    void TabNevyrizeneHlasHide();

    // The installations that take reports over: their texts and the "Převzít" button.
    void nastavitInstalaci(bool prevzetiHlaseni);

    QLabel* Label44;
    core::DatasetGrid* SMDBGridNevyrHlas;
    QLabel* ImgGlyph1;
    QLineEdit* DBEdit1;
    QTabWidget* PageControlNevyr;
    QPlainTextEdit* MemoPopis;
    core::DatasetGrid* SMDBGrid8;
    core::DatasetNavigator* DBNavigator17 = nullptr;
    QPushButton* PgUp6;
    QPushButton* PgDn6;
    QPushButton* btnRefreshHlas;
    QPushButton* btnOdsunoutHlas;
    QPushButton* btnPrevzitHlas;
    QMenu* pmNevyHlas;
    QAction* Nastavitzptvyzenhlennaodsunut1;

    QFrame* PanelOdsunutiHlas;
    QLabel* Label8;
    QLabel* Label46;
    LookupCombo* dbTypRes;
    QLabel* Label47;
    QPlainTextEdit* MemoOdsunutiHlas;
    QPushButton* LMDButton19;
    QPushButton* LMDButton20;
    QPushButton* btnCameraNevyrHlas;
    FotoProhlizec* ImageBoxNevyrHlas[3];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void pripojitSeznam();
    void otevritPanel(RezimAkce rezim);
    void zavritPanel();
    void vyprazdnitFotky();
    void povolitOvladani(bool povolit);
    void otevritPrilohu(const QString& fileName, const QString& filePath);
    int aktualniPorHlas() const;
    bool prevzetiHlaseni_ = false;

    TfrmMain& form_;
    TDM& dm_;
    FotoSloty& fotky_;
    RezimAkce rezim_ = RezimAkce::Odsunuti;
    std::optional<BarvyHlaseni> barvy_; // of m_Param, read when the screen opens
    std::optional<QPoint> tazeni_;      // the pointer where a drag of the panel started
    QLayout* navigace_;
};

} // namespace vtx::fieldclient
