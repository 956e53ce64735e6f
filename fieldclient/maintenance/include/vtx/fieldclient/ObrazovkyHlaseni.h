#pragma once

#include "vtx/fieldclient/FotoSloty.h"

#include <QObject>

namespace vtx::fieldclient {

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

private:
    FotoSloty fotky_;
    TabNoveHlas* noveHlaseni_;
    TabUlozeneHlas* ulozeneHlaseni_;
};

} // namespace vtx::fieldclient
