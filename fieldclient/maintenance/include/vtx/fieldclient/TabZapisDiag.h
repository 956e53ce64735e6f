#pragma once

#include "vtx/fieldclient/ZapisDiagnostiky.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace vtx::fieldclient {

class LookupCombo;
class NumberEdit;
class TDM;
class TfrmMain;

// The diagnostics entry (`TabZapisDiag`, "Zápis diagnostiky"): a machine, one of its diagnostics and the
// value read; saved into the working copy and then pushed at once, after a question or never, as
// `rgOnlineSynch` says.
class TabZapisDiag : public QWidget {
    Q_OBJECT
public:
    TabZapisDiag(TfrmMain& form, TDM& dm, QWidget* parent = nullptr);

    // reopen: after a lost local link, with the entries kept.
    void OtevritZapisDiag(bool reopen);
    void btnZapisDGClick() { OtevritZapisDiag(false); }
    void NaplnitDiagnostiky();
    void LMDButton9Click(); // save
    void LMDButton8Click(); // cancel

    void dbEvidCisloDGPropertiesChange();
    void dbDiagnostikaPropertiesChange();
    void dbTypOdectuPropertiesChange();
    void dbDatOdectuPropertiesChange();

    // The entries as they would be saved now.
    ZapisOdectu zapis() const;

    LookupCombo* dbEvidCisloDG;
    QPushButton* btnBarcodeDG; // reads the machine
    QLineEdit* dbNazevDG;
    QComboBox* dbDiagnostika;
    QComboBox* dbTypOdectu;
    QLabel* lStavDG;
    NumberEdit* dbStavDG;
    QLabel* lDavkaDG;
    NumberEdit* dbDavkaDG;
    QDateEdit* dbDatOdectu;
    QTimeEdit* dbCasOdectu;
    QPushButton* LMDButton9;
    QPushButton* LMDButton8;

private:
    void vyprazdnit();
    void oznacitChybejici(const QList<ChybejiciOdecet>& chybi);
    void obnovitBarvy();
    void zobrazitHodnoty(bool stav, bool davka);
    void odeslat(const UlozenyOdecet& odecet);

    TfrmMain& form_;
    TDM& dm_;
    QList<DiagnostikaStroje> diagnostiky_; // the items of dbDiagnostika
};

} // namespace vtx::fieldclient
