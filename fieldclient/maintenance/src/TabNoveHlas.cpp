/*
 * Builds and runs the form for recording a fault report: machine, fault type, start of downtime,
 * description and photos. It opens in one of two ways, on its own through OtevritZapisHlaseni() or
 * from a work record through btnHlasZpraceClick(), and zPrace_ remembers which. Change handlers
 * fill in values that depend on the chosen machine or type, zapis() gathers the widgets into a
 * ZapisHlaseni, and LMDButton4Click() checks and stores it. Both saving and cancelling leave
 * through odejit(), which resets zPrace_, so code that needs the flag afterwards must copy it
 * first.
 */
#include "vtx/fieldclient/TabNoveHlas.h"

#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace vtx::fieldclient {

namespace {

// Serves as object name, as sheet key in PageControl1 and as the screen noted for recovery, so
// these uses must stay the same string.
const QString kZalozka = QStringLiteral("TabNoveHlas");

// The date edit shows this date as empty.
const QDate kBezData(2000, 1, 1);

// Drops seconds and milliseconds, so 14:37:52 becomes 14:37. The time edit shows only HH:mm, and
// the stored time then equals the one on screen.
QTime naMinuty(const QTime& t) {
    return QTime(t.hour(), t.minute());
}

} // namespace

// Child widgets have this form or one of its tabs as parent, so Qt deletes them with it. The
// lookups get no rows here; their list sources are set each time the form is opened.
TabNoveHlas::TabNoveHlas(TfrmMain& form, TDM& dm, FotoSloty& fotky, QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm), fotky_(fotky) {
    setObjectName(kZalozka);
    dbEvidCisloHlas = new LookupCombo(QStringLiteral("EvidCislo"),
                                      {{QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
                                       {QStringLiteral("Nazev"), QStringLiteral("Název")}},
                                      this);
    dbEvidCisloHlas->setObjectName(QStringLiteral("dbEvidCisloHlas"));
    dbEvidCisloHlas->setDropDownRows(20);
    dbEvidCisloHlas->setDropDownWidth(450);
    dbNazevHlas = new QLineEdit(this);
    dbNazevHlas->setObjectName(QStringLiteral("dbNazevHlas"));
    dbNazevHlas->setReadOnly(true);
    dbTypHlas = new LookupCombo(
        QStringLiteral("Typ"),
        {{QStringLiteral("Typ"), QStringLiteral("Typ")}, {QStringLiteral("Nazev"), QStringLiteral("Název")}},
        this);
    dbTypHlas->setObjectName(QStringLiteral("dbTypHlas"));
    dbProstojOd = new QDateEdit(this);
    dbProstojOd->setObjectName(QStringLiteral("dbProstojOd"));
    dbProstojOd->setCalendarPopup(true);
    dbProstojOd->setDisplayFormat(
        QStringLiteral("d.M.yyyy")); // the plant's form, whatever the machine's locale
    // Qt shows the special value text only when the edit stands at its minimum, so the minimum
    // must remain kBezData. The text is a space because an empty one would switch the feature off.
    dbProstojOd->setMinimumDate(kBezData);
    dbProstojOd->setSpecialValueText(QStringLiteral(" "));
    dbProstojOdCas = new QTimeEdit(this);
    dbProstojOdCas->setObjectName(QStringLiteral("dbProstojOdCas"));
    dbProstojOdCas->setDisplayFormat(QStringLiteral("HH:mm"));
    // The default minimum of a time edit is 00:00, so that value is drawn blank. Whether a
    // downtime was entered is decided by the date alone, in zapis().
    dbProstojOdCas->setSpecialValueText(QStringLiteral(" "));
    brnClearProstoj = new QPushButton(QStringLiteral("X"), this);
    brnClearProstoj->setObjectName(QStringLiteral("brnClearProstoj"));

    PageControl4 = new QTabWidget(this);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    TabHlasPopis = new QWidget(PageControl4);
    TabHlasPopis->setObjectName(QStringLiteral("TabHlasPopis"));
    MemoHlas = new QPlainTextEdit(TabHlasPopis);
    MemoHlas->setObjectName(QStringLiteral("MemoHlas"));
    // Key and focus events reach the text edit itself, while mouse events go to its viewport.
    // eventFilter() handles both kinds, so it has to watch both objects.
    MemoHlas->installEventFilter(this);
    MemoHlas->viewport()->installEventFilter(this);
    (new QVBoxLayout(TabHlasPopis))->addWidget(MemoHlas);
    PageControl4->addTab(TabHlasPopis, QStringLiteral("Popis"));
    pmFotoHlas = new QMenu(this);
    pmFotoHlas->setObjectName(QStringLiteral("pmFotoHlas"));
    connect(pmFotoHlas->addAction(QStringLiteral("Odstranit")), &QAction::triggered, this,
            &TabNoveHlas::OdstranitFotoHlasClick);
    // Takes references to the tab widget and the description tab and a pointer to the menu, so it
    // must come after those are created. The vyprazdnitFotky() call at the end of the constructor
    // relies on it being filled.
    fotoZalozky_.emplace(*PageControl4, *TabHlasPopis, fotky_, QStringLiteral("TabHlasFoto"),
                         QStringLiteral("ImageBoxHlas"), pmFotoHlas);
    std::copy(std::begin(fotoZalozky_->zalozky), std::end(fotoZalozky_->zalozky), TabHlasFoto);
    std::copy(std::begin(fotoZalozky_->prohlizece), std::end(fotoZalozky_->prohlizece), ImageBoxHlas);
    // This box and cbJeStop stay hidden and in no layout. They only carry the flags of the chosen
    // type from dbTypHlasPropertiesChange() to zapis().
    cbJeVystraha = new QCheckBox(this);
    cbJeVystraha->setObjectName(QStringLiteral("cbJeVystraha"));
    cbJeVystraha->hide();
    cbJeStop = new QCheckBox(this);
    cbJeStop->setObjectName(QStringLiteral("cbJeStop"));
    cbJeStop->hide();
    btnCameraHlas = new QPushButton(QStringLiteral("Foto"), this);
    btnCameraHlas->setObjectName(QStringLiteral("btnCameraHlas"));
    LMDButton4 = new QPushButton(QStringLiteral("Uložit"), this);
    LMDButton4->setObjectName(QStringLiteral("LMDButton4"));
    LMDButton5 = new QPushButton(QStringLiteral("Zrušit"), this);
    LMDButton5->setObjectName(QStringLiteral("LMDButton5"));
    for (QPushButton* b : {btnCameraHlas, LMDButton4, LMDButton5})
        b->setMinimumHeight(48);

    auto* prostoj = new QHBoxLayout;
    prostoj->addWidget(dbProstojOd);
    prostoj->addWidget(dbProstojOdCas);
    prostoj->addWidget(brnClearProstoj);
    prostoj->addStretch(1);
    btnBarcodeStroj = tlacitkoCtecky("btnBarcodeStroj", this);
    btnBarcodePorucha = tlacitkoCtecky("btnBarcodePorucha", this);
    auto* stroj = new QHBoxLayout;
    stroj->addWidget(dbEvidCisloHlas, 1);
    stroj->addWidget(btnBarcodeStroj);
    auto* typ = new QHBoxLayout;
    typ->addWidget(dbTypHlas, 1);
    typ->addWidget(btnBarcodePorucha);
    auto* vstupy = new QFormLayout;
    vstupy->addRow(QStringLiteral("Stroj"), stroj);
    vstupy->addRow(QString(), dbNazevHlas);
    vstupy->addRow(QStringLiteral("Typ"), typ);
    vstupy->addRow(QStringLiteral("Prostoj od"), prostoj);
    auto* tlacitka = new QHBoxLayout;
    tlacitka->addWidget(btnCameraHlas);
    tlacitka->addStretch(1);
    tlacitka->addWidget(LMDButton4);
    tlacitka->addWidget(LMDButton5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(vstupy);
    layout->addWidget(PageControl4, 1);
    layout->addLayout(tlacitka);

    form_.TimePanel->attach(dbProstojOdCas);
    connect(dbEvidCisloHlas, &LookupCombo::changed, this, &TabNoveHlas::dbEvidCisloPropertiesChange);
    connect(dbTypHlas, &LookupCombo::changed, this, &TabNoveHlas::dbTypHlasPropertiesChange);
    connect(dbProstojOd, &QDateEdit::dateChanged, this, &TabNoveHlas::dbProstojOdPropertiesChange);
    connect(brnClearProstoj, &QPushButton::clicked, this, &TabNoveHlas::brnClearProstojClick);
    connect(btnCameraHlas, &QPushButton::clicked, this, &TabNoveHlas::btnCameraHlasClick);
    connect(LMDButton4, &QPushButton::clicked, this, &TabNoveHlas::LMDButton4Click);
    connect(LMDButton5, &QPushButton::clicked, this, &TabNoveHlas::LMDButton5Click);
    vyprazdnitFotky();
}

// Opens an empty form for a machine already chosen in a work record. Old input is cleared before
// the new machine is filled in, and the list source is set before the number so that the lookup
// has rows to search.
void TabNoveHlas::btnHlasZpraceClick(const QString& evidCislo, const QString& nazev) {
    PosledniSynchHlaseni = 0;
    vyprazdnit();
    if (!dm_.tblStroje->isActive())
        dm_.tblStroje->open();
    dbEvidCisloHlas->setListSource(dm_.tblStroje);
    dbTypHlas->setListSource(dm_.tblTypHlas);
    dm_.tblTypHlas->open();
    dm_.tblHlaseni->close();
    vyprazdnitFotky();
    // From here until odejit() the report counts as part of the work record: saving hands it to
    // HlaseniZPrace instead of offering synchronisation, and leaving returns to TabZapisPrace if
    // that sheet is visible.
    zPrace_ = true;
    form_.showInactivePanel(ids(973), false);
    form_.PageControl1->showSheet(kZalozka);
    dbEvidCisloHlas->setText(evidCislo);
    // Must follow the number, because dbEvidCisloPropertiesChange() writes the name field too and
    // would replace the name passed in.
    dbNazevHlas->setText(nazev);
    // The machine is given by the work record, so neither typing nor the scanner may change it.
    // odejit() and OtevritZapisHlaseni() unlock both again.
    dbEvidCisloHlas->setEnabled(false);
    btnBarcodeStroj->setEnabled(false);
}

// With reopen false this starts a new report: fields are cleared and the scanner is started. With
// reopen true the typed fields are kept. If the form is already the current sheet, nothing
// happens, so input in progress is not disturbed.
void TabNoveHlas::OtevritZapisHlaseni(bool reopen) {
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    // A new report never inherits the link to a work record, while a reopened one keeps whatever
    // it had: true with reopen gives true, true without it gives false.
    zPrace_ = zPrace_ && reopen;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    if (!reopen)
        vyprazdnit();
    form_.WaitIcon->show();
    // Lets the wait icon be painted before the table opening below blocks the event loop.
    QCoreApplication::processEvents();
    dbEvidCisloHlas->setListSource(dm_.tblStroje);
    dbTypHlas->setListSource(dm_.tblTypHlas);
    ukazatStrojeVedleZapisu(form_, kZalozka);
    if (!dm_.tblStroje->isActive())
        dm_.tblStroje->open();
    dm_.tblTypHlas->open();
    dm_.tblHlaseni->close();
    vyprazdnitFotky();
    dbEvidCisloHlas->setEnabled(true);
    btnBarcodeStroj->setEnabled(true);
    form_.showInactivePanel(ids(381), !reopen);
    if (reopen)
        dbEvidCisloHlas->setText(dbEvidCisloHlas->text()); // finds the machine's row again
    form_.WaitIcon->hide();
    if (!reopen)
        spustitCteckuPriZapisu(form_, btnBarcodeStroj);
}

// Clears the entry fields but neither the photos nor zPrace_. Callers empty the photos through
// vyprazdnitFotky() and set the flag themselves.
void TabNoveHlas::vyprazdnit() {
    dbEvidCisloHlas->clear();
    dbNazevHlas->clear();
    dbTypHlas->clear();
    brnClearProstojClick();
    MemoHlas->clear();
    cbJeVystraha->setChecked(false);
    cbJeStop->setChecked(false);
}

void TabNoveHlas::vyprazdnitFotky() {
    fotoZalozky_->vyprazdnit();
    PageControl4->setCurrentWidget(TabHlasPopis);
}

// SpustitFotoaparat is an optional hook; while it is unset the button does nothing.
void TabNoveHlas::btnCameraHlasClick() {
    if (SpustitFotoaparat)
        SpustitFotoaparat();
}

bool TabNoveHlas::plnoFotek() const {
    return fotoZalozky_->plno();
}

bool TabNoveHlas::vlozitFoto(const QString& cesta) {
    return fotoZalozky_->vlozit(cesta);
}

void TabNoveHlas::OdstranitFotoHlasClick() {
    fotoZalozky_->odstranitAktivni();
}

// Any non-empty machine text, matched or not, sets the start of downtime to the current time and
// replaces an earlier entry. At 14:37:52 the form shows today and 14:37. Emptying the text clears
// only the name and leaves the downtime alone.
void TabNoveHlas::dbEvidCisloPropertiesChange() {
    obarvitNormalne(dbEvidCisloHlas->edit());
    if (dbEvidCisloHlas->text().isEmpty()) {
        dbNazevHlas->clear();
        return;
    }
    // Without a match the name is blanked, so it is not read from whatever row tblStroje happens
    // to stand on.
    dbNazevHlas->setText(dbEvidCisloHlas->found() ? dm_.tblStroje->value(QStringLiteral("Nazev")).toString()
                                                  : QString());
    const QDateTime ted = form_.clock().now();
    dbProstojOd->setDate(ted.date());
    dbProstojOdCas->setTime(naMinuty(ted.time()));
}

// Both flags follow the matched type. Text that matches no type sets them to false, so flags of an
// earlier choice don't linger.
void TabNoveHlas::dbTypHlasPropertiesChange() {
    obarvitNormalne(dbTypHlas->edit());
    const bool found = dbTypHlas->found();
    cbJeVystraha->setChecked(found && dm_.tblTypHlas->value(QStringLiteral("JeVystraha")).toBool());
    cbJeStop->setChecked(found && dm_.tblTypHlas->value(QStringLiteral("JeStop")).toBool());
}

void TabNoveHlas::dbProstojOdPropertiesChange() {
    obarvitNormalne(dbProstojOd);
    obarvitNormalne(dbProstojOdCas);
}

// Puts both edits at their minimum, which they draw as blank and which zapis() reads as no
// downtime. Also used by vyprazdnit().
void TabNoveHlas::brnClearProstojClick() {
    dbProstojOd->setDate(kBezData);
    dbProstojOdCas->setTime(dbProstojOdCas->minimumTime());
}

// Takes a snapshot of the form. Kdy is the moment of this call, not of opening the form, and
// zPrace is left for the caller to set.
ZapisHlaseni TabNoveHlas::zapis() const {
    ZapisHlaseni z;
    z.EvidCislo = dbEvidCisloHlas->text();
    z.Nazev = dbNazevHlas->text();
    z.TypHlas = dbTypHlas->text();
    z.JeVystraha = cbJeVystraha->isChecked();
    z.JeStop = cbJeStop->isChecked();
    // A blank date leaves ProstojOd at its default even if a time such as 08:15 is entered.
    if (dbProstojOd->date() != kBezData)
        z.ProstojOd = QDateTime(dbProstojOd->date(), dbProstojOdCas->time());
    z.Popis = MemoHlas->toPlainText();
    z.Kdo = form_.Prihlaseni.JmenoUIS;
    z.Kdy = form_.clock().now();
    z.fotky = fotky_;
    return z;
}

// Colours each listed field and moves the focus as it goes, so the focus ends on the last one.
// With Popis and then EvidCislo, both are coloured and the cursor lands in the machine field. An
// empty list changes nothing.
void TabNoveHlas::oznacitChybejici(const QList<ChybejiciVstup>& chybi) {
    for (const ChybejiciVstup vstup : chybi) {
        switch (vstup) {
        case ChybejiciVstup::Popis:
            obarvit(MemoHlas, kBarvaChybi);
            // The description may be behind a photo tab, so its tab is brought forward before it
            // gets the focus.
            PageControl4->setCurrentWidget(TabHlasPopis);
            MemoHlas->setFocus();
            break;
        case ChybejiciVstup::TypHlas:
            obarvit(dbTypHlas->edit(), kBarvaChybi);
            dbTypHlas->setFocus();
            break;
        case ChybejiciVstup::EvidCislo:
            obarvit(dbEvidCisloHlas->edit(), kBarvaChybi);
            dbEvidCisloHlas->setFocus();
            break;
        }
    }
}

void TabNoveHlas::obnovitBarvy() {
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(MemoHlas), static_cast<QWidget*>(dbEvidCisloHlas->edit()),
                       static_cast<QWidget*>(dbProstojOd), static_cast<QWidget*>(dbProstojOdCas),
                       static_cast<QWidget*>(dbTypHlas->edit())})
        obarvitNormalne(w);
}

// Each early return leaves the form open with its input intact, whether the hold is refused, the
// question is declined, the input is insufficient or storing fails.
void TabNoveHlas::LMDButton4Click() {
    // The hold must stay a named local: it lasts until this method returns and so also covers the
    // synchronisation offer at the end.
    const std::optional<SynchBusy::Hold> zapisuje = zahajitZapis(form_);
    if (!zapisuje)
        return;
    if (!ano(ids(433)))
        return;
    ZapisHlaseni z = zapis();
    z.zPrace = zPrace_;
    // Missing fields are marked before lzeUlozit() decides, so marking and refusing are separate:
    // a field can be coloured although the report is still stored.
    oznacitChybejici(chybejiciVstupy(z));
    if (!lzeUlozit(z))
        return;
    const std::optional<int> porHlas = UlozitHlaseni(*form_.connections().NxDbMain(), *dm_.tblStroje,
                                                     *dm_.tblHlaseni, *dm_.tblDokumentyHlaAll, z);
    if (!porHlas)
        return;
    // Copied because odejit() sets zPrace_ to false.
    const bool zPrace = zPrace_;
    odejit();
    if (zPrace) {
        if (HlaseniZPrace)
            HlaseniZPrace(*porHlas, z);
        return; // it goes with the next synchronisation
    }
    if (nabidnoutSynchronizaci(*porHlas)) {
        dm_.tblHlaseni->close();
        dm_.tblTypHlas->close();
    }
}

bool TabNoveHlas::nabidnoutSynchronizaci(int porHlas) {
    // The namespace is needed because this member hides the free function of the same name. The
    // lambda captures by reference, so it may run only during this call.
    return fieldclient::nabidnoutSynchronizaci(form_, ids(438), [&] {
        if (SynchHlaseni)
            SynchHlaseni(porHlas);
    });
}

// Leaves the form for both saving and cancelling. A report begun from a work record goes back to
// that sheet if it is still visible, with the machine field unlocked; otherwise the entry is
// closed through zavritZapis(). zPrace_ ends up false on both paths.
void TabNoveHlas::odejit() {
    form_.hideScreen(kZalozka);
    if (zPrace_ && form_.PageControl1->isSheetVisible(QStringLiteral("TabZapisPrace"))) {
        zPrace_ = false;
        dbEvidCisloHlas->setEnabled(true);
        btnBarcodeStroj->setEnabled(true);
        form_.PageControl1->setCurrentWidget(form_.PageControl1->sheet(QStringLiteral("TabZapisPrace")));
        form_.lPopisPanel->setText(ids(377));
        return;
    }
    zPrace_ = false;
    zavritZapis(form_, kZalozka);
    QCoreApplication::processEvents();
}

// Once confirmed, leaves the form, resets the field colours and closes the report and type tables.
// The typed text is not cleared here; the next new report does that.
void TabNoveHlas::LMDButton5Click() {
    if (!ano(ids(440)))
        return;
    odejit();
    obnovitBarvy();
    dm_.tblHlaseni->close();
    dm_.tblTypHlas->close();
}

bool TabNoveHlas::eventFilter(QObject* watched, QEvent* event) {
    const bool memo = watched == MemoHlas || watched == MemoHlas->viewport();
    // Typing in the description removes its missing-input colour.
    if (memo && event->type() == QEvent::KeyPress)
        obarvitNormalne(MemoHlas);
    // A double click is accepted as well because a memo that already has the focus gets no further
    // FocusIn, so SpustitTabTip() could not be called again by tapping it.
    if (memo && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonDblClick))
        form_.SpustitTabTip();
    // The events are only observed: the base class result is returned, so the memo still receives
    // them.
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
