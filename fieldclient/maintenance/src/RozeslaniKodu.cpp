/*
 * Delivers a code read by scanner, camera or keyboard to the tab that is open. The constructor
 * registers the scan buttons with their options and installs rozeslat as the form's handler;
 * rozeslat then chooses by the current tab and, where a tab takes two kinds of code, by the form's
 * CilSnimani. The catalogue branches look the code up in a dataset and use the row found, or
 * report it through nenalezeno, while the inventory branches pass the raw code to their screens.
 * The route of the code, Cesta, decides about the wait sign, automatic picking and where the focus
 * goes.
 */
#include "vtx/fieldclient/RozeslaniKodu.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ObrazovkySklad.h"
#include "vtx/fieldclient/StromStrojuView.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TabInvPoriz.h"
#include "vtx/fieldclient/TabInventura.h"
#include "vtx/fieldclient/TabMatCis.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabSkladDoklad.h"
#include "vtx/fieldclient/TabStroje.h"
#include "vtx/fieldclient/TabZapisDiag.h"
#include "vtx/fieldclient/TabZapisPoh.h"
#include "vtx/fieldclient/TabZapisPrace.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vtx::fieldclient {

namespace {

const QString kEvidCislo = QStringLiteral("EvidCislo");
const QString kKodMat = QStringLiteral("KodMat");

// The wait sign while a camera read looks its code up.
class CekaniKamery {
public:
    // For routes other than the camera the pointer stays null, and both constructor and destructor
    // then do nothing.
    CekaniKamery(TfrmMain& form, TfrmMain::CestaKodu cesta)
        : ikona_(cesta == TfrmMain::CestaKodu::Kamera ? form.WaitIcon : nullptr) {
        if (ikona_)
            ikona_->show();
    }
    // Hiding in the destructor covers every way out of the lookup, including the early returns
    // when a code is not found.
    ~CekaniKamery() {
        if (ikona_)
            ikona_->hide();
    }
    // Copying is barred because a copy going out of scope would hide the sign while the original
    // still waits.
    CekaniKamery(const CekaniKamery&) = delete;
    CekaniKamery& operator=(const CekaniKamery&) = delete;

private:
    QWidget* ikona_;
};

} // namespace

RozeslaniKodu::RozeslaniKodu(TfrmMain& form, TDM& dm, const Obrazovky& obrazovky)
    : QObject(&form), form_(form), dm_(dm), obrazovky_(obrazovky) {
    using Volby = TfrmMain::TlacitkoCtecky;
    const auto materialDokladu = Volby{2, false, TfrmMain::Opakovani::Vzdy};
    const auto katalogy = Volby{0, true, TfrmMain::Opakovani::Ne};
    // The screens are dereferenced from here on, so all of them, including the stock pages, must
    // be built before this object.
    TabInvPoriz& porizeni = *obrazovky.sklad->invPoriz();
    // The first number of each option set is the scan target. On tabs with two fields, 1 stands
    // for the machine and 2 for the other field, matching the test against 2 in rozeslat.
    const std::pair<QAbstractButton*, Volby> tlacitka[] = {
        {obrazovky.noveHlaseni->btnBarcodeStroj, {1}},
        {obrazovky.noveHlaseni->btnBarcodePorucha, {2}},
        {obrazovky.zapisDiag->btnBarcodeDG, {1}},
        {obrazovky.zapisPoh->btnBarcodePoh, {1}},
        {obrazovky.zapisPoh->LMDButton1, {2}},
        {obrazovky.zapisPrace->btnBarcodeUdr, {1}},
        {obrazovky.zapisPrace->LMDButton13, {2}},
        {obrazovky.sklad->prevodka()->btnBarcode, materialDokladu},
        {obrazovky.sklad->vydejka()->btnBarcode, materialDokladu},
        {obrazovky.sklad->prijemka()->btnBarcode, materialDokladu},
        {obrazovky.stroje->btnFindStrojSeznam, katalogy},
        {obrazovky.sklad->matCis()->LMDButton22, katalogy},
        {porizeni.btnBarcodeUmisteniInvPoriz, {TabInvPoriz::kCilUmisteni}},
        {porizeni.btnBarcodeInvPoriz, {TabInvPoriz::kCilMaterial, false, TfrmMain::Opakovani::Vzdy}},
        {obrazovky.inventura->btnFindStrojInventura, {0, false, TfrmMain::Opakovani::SAutoCteckou}},
    };
    for (const auto& [tlacitko, volby] : tlacitka)
        form.pripojitCtecku(tlacitko, volby);
    form.rozeslatKod = [this](const QString& kod, Cesta cesta) { rozeslat(kod, cesta); };
}

void RozeslaniKodu::rozeslat(const QString& kod, Cesta cesta) {
    QWidget* zalozka = form_.PageControl1->currentWidget();
    // The page control may have a current page whose sheet is hidden; a code read then is dropped
    // without a message.
    if (!zalozka || !form_.PageControl1->isSheetVisible(zalozka->objectName()))
        return;
    const int cil = form_.CilSnimani;
    const Obrazovky& o = obrazovky_;
    // Tabs are told apart by pointer, and a tab missing from this chain ignores the code. A new
    // screen that takes codes needs a branch here as well as its button in the constructor.
    if (zalozka == o.stroje) {
        strojVProhlizeci(kod, cesta);
    } else if (zalozka == o.noveHlaseni) {
        // Only 2 selects the report type; every other target, including 0, is treated as a
        // machine.
        if (cil == 2)
            typHlaseni(kod, cesta);
        else
            strojDoZapisu(o.noveHlaseni->dbEvidCisloHlas, kod, cesta, o.noveHlaseni->dbTypHlas->edit());
    } else if (zalozka == o.zapisPrace) {
        if (cil == 2)
            materialZapisu(kod, cesta);
        else
            strojDoZapisu(o.zapisPrace->dbEvidCisloUdr, kod, cesta);
    } else if (zalozka == o.zapisDiag) {
        strojDoZapisu(o.zapisDiag->dbEvidCisloDG, kod, cesta);
    } else if (zalozka == o.zapisPoh) {
        if (cil == 2)
            pripojenK(kod, cesta);
        else
            strojDoZapisu(o.zapisPoh->dbEvidCisloPoh, kod, cesta);
    } else if (zalozka == o.sklad->matCis()) {
        materialKatalogu(kod, cesta);
    } else if (zalozka == o.sklad->prevodka() || zalozka == o.sklad->vydejka() ||
               zalozka == o.sklad->prijemka()) {
        materialDokladu(zalozka, kod, cesta);
    } else if (zalozka == o.sklad->invPoriz()) {
        kodPorizeniInventury(kod, cesta);
    } else if (zalozka == o.inventura) {
        kodInventury(kod, cesta);
    }
}

// Opens the dataset if needed and moves its current row to the match, so callers read the result
// from that row straight afterwards. Case is ignored: "ab12" finds "AB12", which is why callers
// take the stored spelling and not the code as read.
bool RozeslaniKodu::najit(db::Dataset& seznam, const QString& pole, const QString& kod) {
    if (!seznam.isActive())
        seznam.open();
    return seznam.locate({pole}, {kod}, {.caseInsensitive = true});
}

// Warns that a code is unknown. The text is built around the code, as in ids(596) + " 'A12' " +
// ids(597), so the callers pass the numbers of the part before it and the part after it.
void RozeslaniKodu::nenalezeno(int prvni, const QString& kod, int druhy, Cesta cesta) {
    core::showWarning(TfrmMain::NazevProgramu(),
                      ids(prvni) + QStringLiteral(" '") + kod + QStringLiteral("' ") + ids(druhy));
    // A typed code came through MemoSnimac, and the warning took the focus away; it goes back so
    // that the next code lands there.
    if (cesta == Cesta::Klavesnice)
        form_.MemoSnimac->setFocus();
}

void RozeslaniKodu::strojDoZapisu(LookupCombo* stroj, const QString& kod, Cesta cesta, QWidget* dalsi) {
    // A machine fixed by the screen (a report written from the work entry) stays.
    if (!stroj->isEnabled())
        return;
    // A camera read drops the old machine before the lookup, so an unknown code leaves the field
    // empty. On the other routes the old machine stays until a new one is found.
    if (cesta == Cesta::Kamera && !stroj->text().isEmpty())
        stroj->clear();
    const CekaniKamery cekani(form_, cesta);
    db::Dataset& stroje = *dm_.tblStroje;
    if (!najit(stroje, kEvidCislo, kod)) {
        nenalezeno(596, kod, 597, cesta);
        return;
    }
    // The entry's handler fills the name and the times that go with a new machine.
    stroj->setText(stroje.value(kEvidCislo).toString());
    // dalsi is optional; only the report screen passes a field to go on to, its report type.
    if (dalsi)
        dalsi->setFocus();
}

void RozeslaniKodu::strojVProhlizeci(const QString& kod, Cesta cesta) {
    TabStroje& prohlizec = *obrazovky_.stroje;
    const bool strom = prohlizec.hierarchie();
    // The machine is looked for where the browser shows it: "Vybrat" takes the tree's machine with the tree.
    db::Dataset& stroje = *prohlizec.zdrojStroju();
    // The cast gives both branches of the conditional a common type, as the tree and the grid are
    // different classes.
    QWidget* pohled = strom ? static_cast<QWidget*>(prohlizec.SMDBGridStrojeHier) : prohlizec.SMDBGridStroje;
    // isHidden tells whether the button itself was hidden, whatever the state of its parents,
    // which isVisible would mix in.
    const bool vybrat = !prohlizec.btnVybratStroj->isHidden();
    // A camera read in the tree takes its own path when there is no pick button or the
    // installation does inventory only. It searches with findKey, which is given no field name and
    // so relies on the dataset's key, whereas the path below searches EvidCislo by name.
    if (cesta == Cesta::Kamera && strom && (!vybrat || form_.Instalace.JenInventura)) {
        const CekaniKamery cekani(form_, cesta);
        if (!stroje.isActive())
            stroje.open();
        if (!stroje.findKey({kod})) {
            nenalezeno(596, kod, 597, cesta);
            return;
        }
        pohled->setFocus();
        // Within this branch the button can be shown only in an inventory-only installation, so
        // only there is the machine picked at once.
        if (vybrat)
            prohlizec.btnVybratStroj->click();
        return;
    }
    if (!najit(stroje, kEvidCislo, kod)) {
        nenalezeno(596, kod, 597, cesta);
        return;
    }
    pohled->setFocus();
    // A camera read picks the machine found, while a typed code only moves to it. click does
    // nothing on a disabled button, so a machine already chosen in an entry is not replaced this
    // way.
    if (cesta == Cesta::Kamera && vybrat)
        prohlizec.btnVybratStroj->click();
}

// Sets the report type from a code. The field is written only after the type has been found, so an
// unknown code leaves the previous type in place.
void RozeslaniKodu::typHlaseni(const QString& kod, Cesta cesta) {
    db::Dataset& typy = *dm_.tblTypHlas;
    if (!najit(typy, QStringLiteral("Typ"), kod)) {
        nenalezeno(605, kod, 606, cesta);
        return;
    }
    obrazovky_.noveHlaseni->dbTypHlas->setText(typy.value(QStringLiteral("Typ")).toString());
}

void RozeslaniKodu::pripojenK(const QString& kod, Cesta cesta) {
    // All machines: a tool may hang on a machine outside the user's rights.
    const CekaniKamery cekani(form_, Cesta::Kamera);
    db::Dataset& stroje = *dm_.tblStrojeLU;
    if (!najit(stroje, kEvidCislo, kod)) {
        nenalezeno(596, kod, 597, cesta);
        return;
    }
    obrazovky_.zapisPoh->dbPripojenK->setText(stroje.value(kEvidCislo).toString());
}

void RozeslaniKodu::materialZapisu(const QString& kod, Cesta cesta) {
    db::Dataset& materialy = *dm_.tblMatCis;
    if (!najit(materialy, kKodMat, kod)) {
        nenalezeno(70, kod, 597, cesta);
        return;
    }
    // The catalogue's spelling is passed on, not the code as read, so one material keeps one code
    // in the work entry.
    obrazovky_.zapisPrace->pridatZKatalogu(materialy.value(kKodMat).toString());
}

void RozeslaniKodu::materialKatalogu(const QString& kod, Cesta cesta) {
    TabMatCis& katalog = *obrazovky_.sklad->matCis();
    // The catalogue page has no dataset until otevrit has run, and the lookup below dereferences
    // it, so this has to come first.
    if (!katalog.materialy())
        katalog.otevrit(*form_.connections().NxDbMain());
    if (!najit(*katalog.materialy(), kKodMat, kod)) {
        nenalezeno(70, kod, 597, cesta);
        return;
    }
    // najit has already made the material the current row; the focus only brings the user to it.
    katalog.SMDBGridMatCis->setFocus();
}

// Adds a material to a stock document. doklad must be one of the three document tabs, as rozeslat
// ensures, because the static_cast below does not check the type.
void RozeslaniKodu::materialDokladu(QWidget* doklad, const QString& kod, Cesta cesta) {
    db::Dataset& materialy = *dm_.tblMatCis;
    if (!najit(materialy, kKodMat, kod)) {
        nenalezeno(70, kod, 597, cesta);
        return;
    }
    // The catalogue's spelling: a code read in lower case adds to the line of the same material.
    static_cast<TabSkladDoklad*>(doklad)->pridatMaterial(materialy.value(kKodMat).toString());
}

// The inventory screens report what they do not know themselves; the keyboard path only wants the focus
// back for the next code.
void RozeslaniKodu::kodInventury(const QString& kod, Cesta cesta) {
    if (!obrazovky_.inventura->NaskenovanyKod(kod) && cesta == Cesta::Klavesnice)
        form_.MemoSnimac->setFocus();
}

void RozeslaniKodu::kodPorizeniInventury(const QString& kod, Cesta cesta) {
    TabInvPoriz& porizeni = *obrazovky_.sklad->invPoriz();
    // Any target other than kCilMaterial is read as a location. The value is taken now, so the
    // code goes to the field whose button was used last.
    const bool nalezen = form_.CilSnimani == TabInvPoriz::kCilMaterial ? porizeni.nacistMaterial(kod)
                                                                       : porizeni.nacistUmisteni(kod);
    if (!nalezen && cesta == Cesta::Klavesnice)
        form_.MemoSnimac->setFocus();
}

} // namespace vtx::fieldclient
