#pragma once

#include "vtx/fieldclient/FotoSloty.h"
#include "vtx/fieldclient/FotoZalozky.h"
#include "vtx/fieldclient/UlozeniHlaseni.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

namespace vtx::fieldclient {

class LookupCombo;
class FotoProhlizec;
class TDM;
class TfrmMain;

// The new fault report entry (`TabNoveHlas`, "Zápis hlášení"): machine, report type, description, since when
// the machine stands still, and up to three photos; saved into the working copy and then pushed at once,
// after a question or never, as `rgOnlineSynch` says.
class TabNoveHlas : public QWidget {
    Q_OBJECT
public:
    // fotky: the main form's photo slots, shared with the work entry.
    TabNoveHlas(TfrmMain& form, TDM& dm, FotoSloty& fotky, QWidget* parent = nullptr);

    // Pushes a saved report (its local PorHlas) to the central database; true when it went. Unset: reports
    // wait for the synchronisation.
    std::function<bool(int porHlas)> SynchHlaseni;

    // reopen: after a lost local link, with the entries kept (the photos are dropped all the same).
    void OtevritZapisHlaseni(bool reopen);
    void btnNoveHlasClick() { OtevritZapisHlaseni(false); }
    // A report written while a repair of this machine is recorded: it goes to the work entry, not to the
    // push.
    void btnHlasZpraceClick(const QString& evidCislo, const QString& nazev);
    // Takes the report written from the work entry (its local PorHlas and what it holds).
    std::function<void(int porHlas, const ZapisHlaseni& zapis)> HlaseniZPrace;
    void LMDButton4Click(); // save
    void LMDButton5Click(); // cancel

    void dbEvidCisloPropertiesChange();
    void dbTypHlasPropertiesChange();
    void dbProstojOdPropertiesChange();
    void brnClearProstojClick();

    // Takes a photo with the terminal's camera; unset: the button does nothing.
    std::function<void()> SpustitFotoaparat;
    void btnCameraHlasClick();
    // All three photo tabs hold a picture.
    bool plnoFotek() const;
    // A picture for the next free photo tab; false when all three hold one.
    bool vlozitFoto(const QString& cesta);
    // "Odstranit": the photo on the active tab goes (its file stays); the description tab becomes active.
    void OdstranitFotoHlasClick();

    // The entries as they would be saved now.
    ZapisHlaseni zapis() const;

    LookupCombo* dbEvidCisloHlas;
    QPushButton* btnBarcodeStroj;   // reads the machine
    QPushButton* btnBarcodePorucha; // reads the report type
    QLineEdit* dbNazevHlas;
    LookupCombo* dbTypHlas;
    QDateEdit* dbProstojOd;
    QTimeEdit* dbProstojOdCas;
    QPushButton* brnClearProstoj;
    QTabWidget* PageControl4;
    QWidget* TabHlasPopis;
    QPlainTextEdit* MemoHlas;
    QWidget* TabHlasFoto[3];
    FotoProhlizec* ImageBoxHlas[3];
    QMenu* pmFotoHlas;
    QCheckBox* cbJeVystraha;
    QCheckBox* cbJeStop;
    QPushButton* btnCameraHlas;
    QPushButton* LMDButton4;
    QPushButton* LMDButton5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void vyprazdnit();
    void vyprazdnitFotky();
    // Marks the missing inputs; the last one marked has the focus.
    void oznacitChybejici(const QList<ChybejiciVstup>& chybi);
    void obnovitBarvy();
    // Offers the push of the saved report; false when the report stays local by the setting or the answer.
    bool nabidnoutSynchronizaci(int porHlas);
    // Leaves the screen: back to the work entry when it was opened from there, else to the menu.
    void odejit();

    TfrmMain& form_;
    TDM& dm_;
    FotoSloty& fotky_;
    std::optional<FotoZalozky> fotoZalozky_;
    bool zPrace_ = false;
};

} // namespace vtx::fieldclient
