#pragma once

#include "vtx/fieldclient/FotoSloty.h"

#include <QObject>

class QMenu;
class QAction;

namespace vtx::fieldclient {

class TabNevyrizeneHlas;
class TabNoveHlas;
class TabUlozeneHlas;
class TDM;
class TfrmMain;

// The fault-report screens on the main form: their pages, the menu group "Hlášení" that opens them, and their
// reopening after a lost local link. Owned by the form.
class ObrazovkyHlaseni : public QObject {
    Q_OBJECT
public:
    ObrazovkyHlaseni(TfrmMain& form, TDM& dm);

    TabNoveHlas* noveHlaseni() const { return noveHlaseni_; }
    TabUlozeneHlas* ulozeneHlaseni() const { return ulozeneHlaseni_; }
    // The photo slots the work entry shares.
    FotoSloty& fotky() { return fotky_; }
    TabNevyrizeneHlas* nevyrizenaHlaseni() const { return nevyrizenaHlaseni_; }

    // The drop-down of "Uložené": the reports saved here, or the plant's pending reports.
    QMenu* pmHlaseni;
    QAction* Nesynchronizovan1;
    QAction* Synchronizovan1;
    void pmHlaseniPopup();

private:
    FotoSloty fotky_;
    TabNoveHlas* noveHlaseni_;
    TabUlozeneHlas* ulozeneHlaseni_;
    TabNevyrizeneHlas* nevyrizenaHlaseni_;
    TfrmMain& form_;
};

} // namespace vtx::fieldclient
