/*
 * Takes in one diagnostic reading for a machine and stores it locally, then offers to send it to
 * the central database. Finding a machine fills its diagnostics; the chosen diagnostic sets the
 * reading type, and the type decides which value field is shown and stamps the date and time.
 * Saving collects the inputs into one record, marks what is missing, and closes the page only
 * after the record is stored. Several handlers are called directly as well as by signal, because
 * filling the combos is done with signals blocked.
 */
#include "vtx/fieldclient/TabZapisDiag.h"

#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/DiagnosticsPush.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/NumberEdit.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kZalozka = QStringLiteral("TabZapisDiag");
// These two texts are both the combo items and the values the type is compared with, so the items
// must stay identical to them.
const QString kStav = QStringLiteral("Stav");
const QString kNapocet = QStringLiteral("Napocet");

// The date edit shows this date as empty.
const QDate kBezData(2000, 1, 1);

NumberEdit* cislo(const char* name, QWidget* parent) {
    auto* edit = new NumberEdit({}, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A text that is no number counts as missing.
double hodnota(const NumberEdit* edit) {
    // Gives 0 for an empty field too, so a missing value and a typed zero look the same in the
    // record.
    return edit->value().value_or(0);
}

} // namespace

TabZapisDiag::TabZapisDiag(TfrmMain& form, TDM& dm, QWidget* parent) : QWidget(parent), form_(form), dm_(dm) {
    setObjectName(kZalozka);
    dbEvidCisloDG = vyberStroje("dbEvidCisloDG", this);
    dbNazevDG = new QLineEdit(this);
    dbNazevDG->setObjectName(QStringLiteral("dbNazevDG"));
    dbNazevDG->setReadOnly(true);
    dbDiagnostika = new QComboBox(this);
    dbDiagnostika->setObjectName(QStringLiteral("dbDiagnostika"));
    dbTypOdectu = new QComboBox(this);
    dbTypOdectu->setObjectName(QStringLiteral("dbTypOdectu"));
    // The empty item at index 0 stands for no type; vyprazdnit and an unknown type both fall back
    // to it.
    dbTypOdectu->addItems({QString(), kStav, kNapocet});
    // The user cannot change the type; it follows from the chosen diagnostic.
    dbTypOdectu->setEnabled(false);
    lStavDG = new QLabel(QStringLiteral("Stav"), this);
    lStavDG->setObjectName(QStringLiteral("lStavDG"));
    dbStavDG = cislo("dbStavDG", this);
    lDavkaDG = new QLabel(QStringLiteral("Dávka"), this);
    lDavkaDG->setObjectName(QStringLiteral("lDavkaDG"));
    dbDavkaDG = cislo("dbDavkaDG", this);
    dbDatOdectu = new QDateEdit(this);
    dbDatOdectu->setObjectName(QStringLiteral("dbDatOdectu"));
    dbDatOdectu->setCalendarPopup(true);
    // Qt shows the special value text only at the minimum date, so kBezData has to be the minimum.
    // The text is a space because an empty one would switch the feature off.
    dbDatOdectu->setMinimumDate(kBezData);
    dbDatOdectu->setSpecialValueText(QStringLiteral(" "));
    dbCasOdectu = new QTimeEdit(this);
    dbCasOdectu->setObjectName(QStringLiteral("dbCasOdectu"));
    dbCasOdectu->setDisplayFormat(QStringLiteral("HH:mm"));
    LMDButton9 = new QPushButton(QStringLiteral("Uložit"), this);
    LMDButton9->setObjectName(QStringLiteral("LMDButton9"));
    LMDButton8 = new QPushButton(QStringLiteral("Zrušit"), this);
    LMDButton8->setObjectName(QStringLiteral("LMDButton8"));
    for (QPushButton* b : {LMDButton9, LMDButton8})
        b->setMinimumHeight(48);

    auto* hodnoty = new QHBoxLayout;
    hodnoty->addWidget(lStavDG);
    hodnoty->addWidget(dbStavDG);
    hodnoty->addWidget(lDavkaDG);
    hodnoty->addWidget(dbDavkaDG);
    hodnoty->addStretch(1);
    auto* kdy = new QHBoxLayout;
    kdy->addWidget(dbDatOdectu);
    kdy->addWidget(dbCasOdectu);
    kdy->addStretch(1);
    btnBarcodeDG = tlacitkoCtecky("btnBarcodeDG", this);
    auto* stroj = new QHBoxLayout;
    stroj->addWidget(dbEvidCisloDG, 1);
    stroj->addWidget(btnBarcodeDG);
    auto* vstupy = new QFormLayout;
    vstupy->addRow(QStringLiteral("Stroj"), stroj);
    vstupy->addRow(QString(), dbNazevDG);
    vstupy->addRow(QStringLiteral("Diagnostika"), dbDiagnostika);
    vstupy->addRow(QStringLiteral("Typ odečtu"), dbTypOdectu);
    vstupy->addRow(QString(), hodnoty);
    vstupy->addRow(QStringLiteral("Datum odečtu"), kdy);
    auto* tlacitka = new QHBoxLayout;
    tlacitka->addStretch(1);
    tlacitka->addWidget(LMDButton9);
    tlacitka->addWidget(LMDButton8);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(vstupy);
    layout->addStretch(1);
    layout->addLayout(tlacitka);

    form_.TimePanel->attach(dbCasOdectu);
    connect(dbEvidCisloDG, &LookupCombo::changed, this, &TabZapisDiag::dbEvidCisloDGPropertiesChange);
    connect(dbDiagnostika, &QComboBox::currentIndexChanged, this,
            &TabZapisDiag::dbDiagnostikaPropertiesChange);
    connect(dbTypOdectu, &QComboBox::currentIndexChanged, this, &TabZapisDiag::dbTypOdectuPropertiesChange);
    connect(dbStavDG, &QLineEdit::textChanged, this, [this] { obarvitNormalne(dbStavDG); });
    connect(dbDavkaDG, &QLineEdit::textChanged, this, [this] { obarvitNormalne(dbDavkaDG); });
    connect(dbDatOdectu, &QDateEdit::dateChanged, this, &TabZapisDiag::dbDatOdectuPropertiesChange);
    connect(LMDButton9, &QPushButton::clicked, this, &TabZapisDiag::LMDButton9Click);
    connect(LMDButton8, &QPushButton::clicked, this, &TabZapisDiag::LMDButton8Click);
    // A hidden entry must not follow the machine list that other screens move.
    connect(&form_, &TfrmMain::zalozkySkryty, this, [this] { dbEvidCisloDG->setListSource(nullptr); });
}

// With reopen set, the values already entered are kept and the scanner is not started. Otherwise
// the form is emptied first and the scanner is started at the end.
void TabZapisDiag::OtevritZapisDiag(bool reopen) {
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    if (!reopen)
        vyprazdnit();
    form_.WaitIcon->show();
    // Lets the wait icon be painted before opening the dataset holds up the event loop.
    QCoreApplication::processEvents();
    if (!dm_.tblStroje->isActive())
        dm_.tblStroje->open();
    // Attached on each opening, because the zalozkySkryty handler detaches the list.
    dbEvidCisloDG->setListSource(dm_.tblStroje);
    ukazatStrojeVedleZapisu(form_, kZalozka);
    form_.showInactivePanel(ids(424), !reopen);
    if (reopen)
        dbEvidCisloDG->setText(dbEvidCisloDG->text()); // finds the machine's row again
    form_.WaitIcon->hide();
    if (!reopen)
        spustitCteckuPriZapisu(form_, btnBarcodeDG);
}

void TabZapisDiag::vyprazdnit() {
    // Stays in force to the end of the method, so clearing the machine does not run its change
    // handler. The two inner blockers last only for their own block.
    const QSignalBlocker evidCislo(dbEvidCisloDG);
    dbEvidCisloDG->clear();
    diagnostiky_.clear();
    {
        const QSignalBlocker diagnostika(dbDiagnostika);
        dbDiagnostika->clear();
    }
    dbNazevDG->clear();
    {
        // Without the blocker, choosing the empty type would run the handler that hides both value
        // fields.
        const QSignalBlocker typ(dbTypOdectu);
        dbTypOdectu->setCurrentIndex(0);
    }
    dbStavDG->clear();
    dbDavkaDG->clear();
    dbDatOdectu->setDate(kBezData);
    dbCasOdectu->setTime(QTime(0, 0));
    // Shows both fields and also enables them, so the loop that disables them has to come after
    // it. An empty form therefore shows both fields, but neither accepts input until a type is
    // known.
    zobrazitHodnoty(true, true);
    for (QWidget* w : {static_cast<QWidget*>(dbStavDG), static_cast<QWidget*>(dbDavkaDG)})
        w->setEnabled(false);
}

// Visibility and enabled state change together, so a hidden field is never left enabled.
void TabZapisDiag::zobrazitHodnoty(bool stav, bool davka) {
    lStavDG->setVisible(stav);
    dbStavDG->setVisible(stav);
    dbStavDG->setEnabled(stav);
    lDavkaDG->setVisible(davka);
    dbDavkaDG->setVisible(davka);
    dbDavkaDG->setEnabled(davka);
}

void TabZapisDiag::dbEvidCisloDGPropertiesChange() {
    obarvitNormalne(dbEvidCisloDG->edit());
    if (dbEvidCisloDG->text().isEmpty()) {
        dbNazevDG->clear();
        return;
    }
    // The text changes while it is being typed, so diagnostics are loaded only once it matches a
    // machine.
    if (dbEvidCisloDG->found())
        NaplnitDiagnostiky();
}

// Expects tblStroje to stand on the machine just found, since both the diagnostics and the name
// are taken from its current row.
void TabZapisDiag::NaplnitDiagnostiky() {
    diagnostiky_ = diagnostikyStroje(*dm_.tblStroje, *dm_.tblDGoStavy);
    {
        // Adding the first item to an empty combo selects it and emits a signal; blocked here so
        // that the handler does not run on a half-filled list.
        const QSignalBlocker diagnostika(dbDiagnostika);
        dbDiagnostika->clear();
        // Items are added in the order of diagnostiky_, so a combo index is also an index into
        // that list. zapis relies on this.
        for (const DiagnostikaStroje& d : diagnostiky_)
            dbDiagnostika->addItem(d.polozka());
        dbDiagnostika->setCurrentIndex(diagnostiky_.isEmpty() ? -1 : 0);
    }
    dbNazevDG->setText(dm_.tblStroje->value(QStringLiteral("Nazev")).toString());
    dbStavDG->clear();
    dbDavkaDG->clear();
    if (diagnostiky_.isEmpty())
        return;
    // Does by hand what the blocked signal would have done. It must precede the focus change,
    // because it sets the type and shows the matching value field.
    dbDiagnostikaPropertiesChange();
    (dbTypOdectu->currentText() == kStav ? dbStavDG : dbDavkaDG)->setFocus();
}

void TabZapisDiag::dbDiagnostikaPropertiesChange() {
    obarvitNormalne(dbDiagnostika);
    const QString typ = typOdectuPolozky(dbDiagnostika->currentText());
    // findText returns -1 for an unknown type, which max turns into 0, the empty item. The text in
    // kNapocet gives 2.
    dbTypOdectu->setCurrentIndex(std::max(0, dbTypOdectu->findText(typ)));
    // An unchanged index emits no signal, so two diagnostics of the same type in a row would
    // otherwise keep the old date and time.
    dbTypOdectuPropertiesChange();
}

void TabZapisDiag::dbTypOdectuPropertiesChange() {
    obarvitNormalne(dbTypOdectu);
    const QString typ = dbTypOdectu->currentText();
    // At most one value field is visible, and an empty type hides both.
    zobrazitHodnoty(typ == kStav, typ == kNapocet);
    if (typ.isEmpty()) {
        dbDatOdectu->setDate(kBezData);
        dbCasOdectu->setTime(QTime(0, 0));
        return;
    }
    const QDateTime ted = form_.clock().now();
    dbDatOdectu->setDate(ted.date());
    // Seconds are dropped to match the HH:mm display: 14:07:42 becomes 14:07:00.
    dbCasOdectu->setTime(QTime(ted.time().hour(), ted.time().minute()));
}

// Date and time are marked together as one missing input, so a change of date clears the colour of
// both.
void TabZapisDiag::dbDatOdectuPropertiesChange() {
    obarvitNormalne(dbDatOdectu);
    obarvitNormalne(dbCasOdectu);
}

// Takes a snapshot of the inputs, so that the check and the saving work with the same values.
ZapisOdectu TabZapisDiag::zapis() const {
    ZapisOdectu z;
    z.EvidCislo = dbEvidCisloDG->text();
    const int i = dbDiagnostika->currentIndex();
    // The index is -1 when the combo is empty; the record then keeps its default diagnostic.
    if (i >= 0 && i < diagnostiky_.size())
        z.diagnostika = diagnostiky_[i];
    z.TypOdectu = dbTypOdectu->currentText();
    z.Stav = hodnota(dbStavDG);
    z.Davka = hodnota(dbDavkaDG);
    // The blank date is not copied, so DatOdectu keeps its default instead of receiving 1 January
    // 2000.
    if (dbDatOdectu->date() != kBezData)
        z.DatOdectu = dbDatOdectu->date();
    z.CasOdectu = dbCasOdectu->time();
    z.Kdo = form_.Prihlaseni.JmenoUIS;
    // The time of writing, separate from the date and time of the reading, which the user may have
    // changed.
    z.Kdy = form_.clock().now();
    return z;
}

void TabZapisDiag::oznacitChybejici(const QList<ChybejiciOdecet>& chybi) {
    for (const ChybejiciOdecet vstup : chybi) {
        switch (vstup) {
        case ChybejiciOdecet::Datum:
            obarvit(dbDatOdectu, kBarvaChybi);
            obarvit(dbCasOdectu, kBarvaChybi);
            break;
        case ChybejiciOdecet::Stav:
            obarvit(dbStavDG, kBarvaChybi);
            break;
        case ChybejiciOdecet::Davka:
            obarvit(dbDavkaDG, kBarvaChybi);
            break;
        case ChybejiciOdecet::TypOdectu:
            obarvit(dbTypOdectu, kBarvaChybi);
            break;
        case ChybejiciOdecet::Diagnostika:
            obarvit(dbDiagnostika, kBarvaChybi);
            break;
        case ChybejiciOdecet::Stroj:
            obarvit(dbEvidCisloDG->edit(), kBarvaChybi);
            break;
        }
    }
}

// Covers the same seven widgets that oznacitChybejici can colour. The casts give the braced list
// the single element type the loop needs.
void TabZapisDiag::obnovitBarvy() {
    for (QWidget* w : {static_cast<QWidget*>(dbDatOdectu), static_cast<QWidget*>(dbCasOdectu),
                       static_cast<QWidget*>(dbStavDG), static_cast<QWidget*>(dbDavkaDG),
                       static_cast<QWidget*>(dbTypOdectu), static_cast<QWidget*>(dbDiagnostika),
                       static_cast<QWidget*>(dbEvidCisloDG->edit())})
        obarvitNormalne(w);
}

void TabZapisDiag::LMDButton9Click() {
    // Kept in a local until the method returns, so the hold lasts through the question, the saving
    // and the offered synchronisation.
    const std::optional<SynchBusy::Hold> zapisuje = zahajitZapis(form_);
    if (!zapisuje)
        return;
    if (!ano(ids(433)))
        return;
    const ZapisOdectu z = zapis();
    const QList<ChybejiciOdecet> chybi = chybejiciOdecet(z);
    oznacitChybejici(chybi);
    // acceptAll stands first so that it runs even when inputs are missing; with the operands
    // swapped it would be skipped.
    if (!LookupCombo::acceptAll({dbEvidCisloDG}) || !chybi.isEmpty())
        return;
    const std::optional<UlozenyOdecet> odecet =
        UlozitOdecet(*form_.connections().NxDbMain(), *dm_.tblStroje, z);
    // A failed save leaves the page open with the entered values.
    if (!odecet)
        return;
    zavritZapis(form_, kZalozka);
    QCoreApplication::processEvents();
    // The lambda captures odecet by reference, so it is valid only while this method is running.
    nabidnoutSynchronizaci(form_, ids(470), [&] { odeslat(*odecet); });
}

void TabZapisDiag::odeslat(const UlozenyOdecet& odecet) {
    db::Database* central = form_.connections().NxDbMain2();
    if (!central)
        return; // the reading waits for the synchronisation
    db::Database& local = *form_.connections().NxDbMain();
    // The local and central databases are passed in that order; bod picks the kind of reading, and
    // PorOdectu identifies the row.
    if (odecet.bod)
        SynchDGoOdecty(local, *central, odecet.PorOdectu);
    else
        SynchDenikDg(local, *central, odecet.PorOdectu);
}

void TabZapisDiag::LMDButton8Click() {
    if (!ano(ids(457)))
        return;
    zavritZapis(form_, kZalozka);
    // Needed because vyprazdnit clears the combos with signals blocked, so their handlers would
    // not remove the colours at the next opening.
    obnovitBarvy();
}

} // namespace vtx::fieldclient
