#pragma once

#include "vtx/fieldclient/StockUploadSteps.h"
#include "vtx/fieldclient/VystaveniSkladDokladu.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;

namespace vtx::fieldclient {

class TabInvPoriz;
class TabMatCis;
class TabSkladDoklad;
class TabUlozSklDok;
class TDMsklad;
class TfrmMain;

// A question for a store by the offline store dialog.
struct VolbaSkladu {
    QString titulek;         // empty: the dialog's own
    QString filtr;           // on the local store list; empty: all the user's stores
    bool vzdyUkazat = false; // false: a list of one store is taken without showing the dialog
};

// The stock screens on the main form: the receipt, issue slip and transfer entries, the material catalogue,
// the saved documents, the stock-taking capture, the menu group "Sklad" that opens them (the capture and the
// catalogue from its context menu `pmInvPoriz`), and the run's stock upload steps. Owned by the form, which
// keeps the transfer's stores here between transfers.
class ObrazovkySklad : public QObject {
    Q_OBJECT
public:
    ObrazovkySklad(TfrmMain& form, TDMsklad& dm);

    TabSkladDoklad* prijemka() const { return prijemka_; }
    TabSkladDoklad* vydejka() const { return vydejka_; }
    TabSkladDoklad* prevodka() const { return prevodka_; }
    TabMatCis* matCis() const { return matCis_; }
    TabUlozSklDok* ulozene() const { return ulozene_; }
    TabInvPoriz* invPoriz() const { return invPoriz_; }

    // The context menu of the menu group "Sklad": "Pořízení inventury" and "Materiál".
    QMenu* pmInvPoriz;
    QAction* Pozeninventury1;
    QAction* Materil1;

    // The store the user picks; empty when cancelled or the list is empty. Tests answer it.
    std::function<QString(const VolbaSkladu& volba)> vybratSklad;
    // A catalogue material for the open work-record entry: false when that entry is not shown. The work entry
    // comes first in a double click, unless a transfer is open.
    std::function<bool(const QString& kodMat)> pridatDoPrace;

    QString SkladOdkud; // the transfer's source store
    QString SkladKam;   // the transfer's target store
    QString VyberSkladOdkud(bool JenHlavni);
    QString VyberSkladKam();

    void btnPrijemkaClick();
    void btnVydejkaClick();
    void btnPrevodkaClick();
    // The transfer over the work-record screen (`TabZapisPrace`), which saving or cancelling returns to.
    void btnPrevodkaZeZapisuClick();
    void btnUlozeneSklDokClick();
    void Materil1Click();
    // Shows the catalogue's sheet beside the open one, its rows read again.
    void ukazatKatalog();
    // The catalogue's double click: the current material goes to the open document.
    void SMDBGridMatCisDblClick();
    // A material code for the document screen that is the current one (the scanner input); false when none
    // is.
    bool pridatMaterial(const QString& kodPol);

    // The terminal's posting of a saved document, with the central database connected.
    std::optional<SkladovyTerminal> terminal();
    SkladoveZpravy zpravy();

private:
    TabSkladDoklad* otevrenyDoklad() const;
    void otevritPrevodku(bool overPrace);

    TfrmMain& form_;
    TDMsklad& dm_;
    TabSkladDoklad* prijemka_;
    TabSkladDoklad* vydejka_;
    TabSkladDoklad* prevodka_;
    TabMatCis* matCis_;
    TabUlozSklDok* ulozene_;
    TabInvPoriz* invPoriz_;
};

} // namespace vtx::fieldclient
