#pragma once

#include "vtx/fieldclient/FotoSloty.h"
#include "vtx/fieldclient/FotoZalozky.h"
#include "vtx/fieldclient/UlozeniPrace.h"

#include <QWidget>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace vtx::core {
class DatasetNavigator;
class DatasetGrid;
} // namespace vtx::core

namespace vtx::fieldclient {

class LookupCombo;
class PanelProstoje;
class RadioGroup;
class TDM;
class TfrmMain;

// The work-record entry (`TabZapisPrace`, "Zápis práce"): a repair or a preventive maintenance of a machine
// with its start and end, plan line, fault report, classification, further workers, material, photos and
// downtime, saved finished or interrupted; an interrupted record is continued from the interrupted list.
class TabZapisPrace : public QWidget {
    Q_OBJECT
public:
    // fotky: the main form's photo slots, shared with the report entry.
    TabZapisPrace(TfrmMain& form, TDM& dm, FotoSloty& fotky, QWidget* parent = nullptr);

    void btnZapisPraceClick();
    // reopen: after a lost local link, with the entries and the material kept.
    void OtevritZapisPrace(bool reopen);
    void TabZapisPraceShow();
    // The machine list opens: a lost local link is recovered first.
    void dbEvidCisloUdrPropertiesInitPopup();
    void dbEvidCisloUdrzbyPropertiesChange();
    void dbStartUdrPropertiesChange();
    void dbKonecUdrPropertiesChange();
    void btnTedClick();
    void dbTypUdrPropertiesChange();
    void dbPlanJekZapisuPropertiesInitPopup();
    void dbPlanJekZapisuPropertiesChange();
    void btnPopisUdrClick();
    void dbPorHlasUdr2PropertiesInitPopup();
    void dbPorHlasUdr2PropertiesChange();
    void cxLookupComboBox1PropertiesInitPopup();
    // Worker 1..4 chosen.
    void dbDalsiPracovnikPropertiesChange(int kolikaty);
    // Classification 1..6 list opens.
    void dbTypOpravyPropertiesInitPopup(int kolikata);
    void TabPraceTypOprShow();
    void TabPraceTypOprHide();
    void dbTypOpravy1PropertiesChange();
    void dbTypOpravy2PropertiesChange();
    void TabPraceMatShow();
    void SMDBGrid1EditButtonClick();
    // A part of the machine chosen in the parts list (its EvidCislo).
    void SMDBGridStrojeDilyDblClick(const QString& evidCisloDilu) { pridatZKatalogu(evidCisloDilu); }
    // A material of the catalogue added to the work's materials; false when this entry is not shown.
    bool pridatZKatalogu(const QString& kodMat);
    void btnHlasZpraceClick();
    // A report written with btnHlasZprace for this machine is linked read-only; under 150819 its type is the
    // second classification.
    void navazatNapsaneHlaseni(int porHlas, const QString& zkratka, const QString& typHlas = {});
    void ProstojClick();
    void LMDButton10Click() { UlozitPraci(false); }
    void LMDButton12Click() { UlozitPraci(true); }
    void LMDButton3Click();
    // Continues the interrupted record on which the data module's interrupted list stands.
    void LMDButton14Click();
    void UlozitPraci(bool preruseni);

    // May the user record this maintenance kind (m_DrUdrRights)?
    bool MaPravoNaDruhUdrzby(const QString& druh);
    // The entries as the save reads them.
    ZapisPrace zapis() const;
    bool pokracovani() const { return pokracovani_; }

    // Opens the new-report entry for the machine; set by whoever composes the screens.
    std::function<void(const QString& evidCislo)> otevritZapisHlaseni;
    // Pushes the saved record with this push key at once, with its messages (SynchronizovatAktualniPraci).
    std::function<void(const QString& pushKey)> SynchronizovatAktualniPraci;
    // Takes a photo with the terminal's camera; unset: the button does nothing.
    std::function<void()> SpustitFotoaparat;
    void btnCameraPraceClick();
    // All three photo tabs hold a picture.
    bool plnoFotek() const;
    // A picture for the next free photo tab; false when all three hold one.
    bool vlozitFoto(const QString& cesta);
    // "Odstranit": the photo on the active tab goes (its file stays); the note tab becomes active.
    void OdstranitFotoPraceClick();

    LookupCombo* dbEvidCisloUdr;
    QLineEdit* dbNazevUdr;
    QPushButton* btnBarcodeUdr;
    QDateEdit* dbStartUdr;
    QTimeEdit* dbStartCasUdr;
    QDateEdit* dbKonecUdr;
    QTimeEdit* dbKonecCasUdr;
    QPushButton* btnTed;
    RadioGroup* dbTypUdr;
    QLabel* lPlan;
    LookupCombo* dbPlanJekZapisu;
    QLineEdit* dbPlanTypUdr;
    QLineEdit* dbPlanStupen;
    QLineEdit* dbPlanPC;
    QLineEdit* dbPlanRadaStup;
    QDateEdit* dbPlanDatumP;
    QLineEdit* dbPlanJekZapisuPuv;
    QLineEdit* dbPlanPCPuv;
    QLineEdit* dbOpravaPC;
    QPushButton* btnPopisUdr;
    QLabel* dbDefaultTime;
    LookupCombo* dbPorHlasUdr2;
    QLineEdit* dbPorHlas;
    QLineEdit* dbPorHlasZkratka;
    QPushButton* btnHlasZprace;
    QTabWidget* PageControl5;
    QWidget* TabPracePopis;
    QWidget* TabSheet8;
    QWidget* TabPraceTypOpr;
    QWidget* TabPraceMat;
    QWidget* TabPraceFoto[3];
    QPlainTextEdit* MemoUdr;
    LookupCombo* dbDalsiPracovnik[4];
    QLineEdit* dbJmenoDalsiPracovnik[4];
    QLineEdit* dbDalsiKodProfs[4];
    LookupCombo* dbTypOpravy[6];
    core::DatasetGrid* SMDBGrid1;
    QToolButton* SMDBGrid1EditButton;
    core::DatasetNavigator* DBNavigator8;
    QPushButton* LMDButton13; // reads a material
    QPushButton* btnCameraPrace;
    // Enabled by the program, which owns the store screens the transfer opens on.
    QPushButton* btnPrevodkaZeZapisu;
    FotoProhlizec* ImageBoxPrace[3];
    QMenu* pmFotoPrace;
    QPushButton* LMDButton10;
    QPushButton* LMDButton12;
    QPushButton* LMDButton3;
    QLabel* Prostoj;
    PanelProstoje* PanelProstoj;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void vyprazdnit();
    void vyprazdnitFotky();
    void vyplnitTypyOpravy(const QString& druh);
    void vymazatPlan();
    // The fields the chosen plan line fills, with its norm time.
    void vymazatPolePlanu();
    void vymazatPracovniky();
    void zamknoutCasy150819(bool zamknout);
    void oznacit(const VysledekPrace& vysledek);
    void obnovitBarvy();
    void zavrit();
    void ukazatPanel(int idsTitulku, bool odTed);
    int kodInstalace() const;

    TfrmMain& form_;
    TDM& dm_;
    FotoSloty& fotky_;
    std::optional<FotoZalozky> fotoZalozky_;
    bool pokracovani_ = false;
};

} // namespace vtx::fieldclient
