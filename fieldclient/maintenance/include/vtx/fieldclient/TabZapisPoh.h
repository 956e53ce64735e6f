#pragma once

#include "vtx/fieldclient/ZapisPohybu.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace vtx::fieldclient {

class LookupCombo;
class TDM;
class TfrmMain;

// The tool and mould movement entry (`TabZapisPoh`, "Zápis pohybu"): a tool, the kind of movement, when, and
// the machine it is attached to; saved into the working copy and then pushed at once, after a question or
// never, as `rgOnlineSynch` says.
class TabZapisPoh : public QWidget {
    Q_OBJECT
public:
    TabZapisPoh(TfrmMain& form, TDM& dm, QWidget* parent = nullptr);

    // reopen: after a lost local link, with the entries kept.
    void OtevritZapisPoh(bool reopen);
    void btnZapisPohClick() { OtevritZapisPoh(false); }
    void LMDButton18Click(); // save
    void LMDButton17Click(); // cancel

    void dbEvidCisloPohPropertiesChange();
    void dbPohybPropertiesChange();
    void dbDatPohPropertiesChange();

    // The entries as they would be saved now.
    ZapisPohybu zapis() const;

    LookupCombo* dbEvidCisloPoh;
    QPushButton* btnBarcodePoh; // reads the tool
    QLineEdit* dbNazevPoh;
    LookupCombo* dbPohyb;
    QLineEdit* dbStav;
    QDateEdit* dbDatPoh;
    QTimeEdit* dbCasPoh;
    LookupCombo* dbPripojenK;
    QPushButton* LMDButton1; // reads the machine the tool is attached to
    QPlainTextEdit* MemoPoh;
    QPushButton* LMDButton18;
    QPushButton* LMDButton17;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void vyprazdnit();
    void oznacitChybejici(const QList<ChybejiciPohyb>& chybi);
    void obnovitBarvy();

    TfrmMain& form_;
    TDM& dm_;
};

} // namespace vtx::fieldclient
