#pragma once

#include <QObject>

namespace vtx::fieldclient {

class TabUlozenaDG;
class TabUlozenePoh;
class TabZapisDiag;
class TabZapisPoh;
class TDM;
class TfrmMain;

// The diagnostics and movement screens on the main form: their pages, the menu groups "Diagnostika" and
// "Pohyby" that open them, and their reopening after a lost local link. Owned by the form.
class ObrazovkyDiagPoh : public QObject {
    Q_OBJECT
public:
    ObrazovkyDiagPoh(TfrmMain& form, TDM& dm);

    TabZapisDiag* zapisDiag() const { return zapisDiag_; }
    TabUlozenaDG* ulozenaDG() const { return ulozenaDG_; }
    TabZapisPoh* zapisPoh() const { return zapisPoh_; }
    TabUlozenePoh* ulozenePoh() const { return ulozenePoh_; }

private:
    TabZapisDiag* zapisDiag_;
    TabUlozenaDG* ulozenaDG_;
    TabZapisPoh* zapisPoh_;
    TabUlozenePoh* ulozenePoh_;
};

} // namespace vtx::fieldclient
