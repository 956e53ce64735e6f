/*
 * Takes in one movement of a tool, stores it locally and offers to send it to the central
 * database. The tool lookup fills the name and stamps the date and time, and the state code lookup
 * fills the state text. Both machine lookups share one dataset, while the codes come from a
 * dataset opened with the page and closed after a successful save or a confirmed cancel. Saving
 * checks a snapshot of the inputs and leaves the page open if anything is missing or the save
 * fails.
 */
#include "vtx/fieldclient/TabZapisPoh.h"

#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/DiagnosticsPush.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kZalozka = QStringLiteral("TabZapisPoh");

// The date edit shows this date as empty.
const QDate kBezData(2000, 1, 1);

} // namespace

TabZapisPoh::TabZapisPoh(TfrmMain& form, TDM& dm, QWidget* parent) : QWidget(parent), form_(form), dm_(dm) {
    setObjectName(kZalozka);
    dbEvidCisloPoh = vyberStroje("dbEvidCisloPoh", this);
    dbNazevPoh = new QLineEdit(this);
    dbNazevPoh->setObjectName(QStringLiteral("dbNazevPoh"));
    dbNazevPoh->setReadOnly(true);
    // The first argument names the field used as the key; the list shows it together with Stav and
    // Nazev.
    dbPohyb = new LookupCombo(QStringLiteral("KodStav"),
                              {{QStringLiteral("KodStav"), QStringLiteral("KodStav")},
                               {QStringLiteral("Stav"), QStringLiteral("Stav")},
                               {QStringLiteral("Nazev"), QStringLiteral("Nazev")}},
                              this);
    dbPohyb->setObjectName(QStringLiteral("dbPohyb"));
    dbPohyb->setDropDownWidth(450);
    dbStav = new QLineEdit(this);
    dbStav->setObjectName(QStringLiteral("dbStav"));
    dbStav->setReadOnly(true);
    // Filled only from the chosen code, so it takes no input or focus.
    dbStav->setEnabled(false);
    dbDatPoh = new QDateEdit(this);
    dbDatPoh->setObjectName(QStringLiteral("dbDatPoh"));
    dbDatPoh->setCalendarPopup(true);
    // The minimum date is the one Qt replaces with the special value text, so it must equal
    // kBezData for an empty date to look blank.
    dbDatPoh->setMinimumDate(kBezData);
    dbDatPoh->setSpecialValueText(QStringLiteral(" "));
    dbCasPoh = new QTimeEdit(this);
    dbCasPoh->setObjectName(QStringLiteral("dbCasPoh"));
    dbCasPoh->setDisplayFormat(QStringLiteral("HH:mm"));
    dbPripojenK = vyberStroje("dbPripojenK", this);
    MemoPoh = new QPlainTextEdit(this);
    MemoPoh->setObjectName(QStringLiteral("MemoPoh"));
    // Key and focus events go to the text edit itself, but mouse events go to its viewport, so
    // eventFilter has to watch both.
    MemoPoh->installEventFilter(this);
    MemoPoh->viewport()->installEventFilter(this);
    LMDButton18 = new QPushButton(QStringLiteral("Uložit"), this);
    LMDButton18->setObjectName(QStringLiteral("LMDButton18"));
    LMDButton17 = new QPushButton(QStringLiteral("Zrušit"), this);
    LMDButton17->setObjectName(QStringLiteral("LMDButton17"));
    for (QPushButton* b : {LMDButton18, LMDButton17})
        b->setMinimumHeight(48);

    auto* kdy = new QHBoxLayout;
    kdy->addWidget(dbDatPoh);
    kdy->addWidget(dbCasPoh);
    kdy->addStretch(1);
    btnBarcodePoh = tlacitkoCtecky("btnBarcodePoh", this);
    LMDButton1 = tlacitkoCtecky("LMDButton1", this);
    auto* nastroj = new QHBoxLayout;
    nastroj->addWidget(dbEvidCisloPoh, 1);
    nastroj->addWidget(btnBarcodePoh);
    auto* pripojenK = new QHBoxLayout;
    pripojenK->addWidget(dbPripojenK, 1);
    pripojenK->addWidget(LMDButton1);
    auto* vstupy = new QFormLayout;
    vstupy->addRow(QStringLiteral("Evid.č."), nastroj);
    vstupy->addRow(QString(), dbNazevPoh);
    vstupy->addRow(QStringLiteral("Kód stavu"), dbPohyb);
    vstupy->addRow(QStringLiteral("Stav"), dbStav);
    vstupy->addRow(QStringLiteral("Datum pohybu"), kdy);
    vstupy->addRow(QStringLiteral("Připojen k"), pripojenK);
    vstupy->addRow(QStringLiteral("Popis"), MemoPoh);
    auto* tlacitka = new QHBoxLayout;
    tlacitka->addStretch(1);
    tlacitka->addWidget(LMDButton18);
    tlacitka->addWidget(LMDButton17);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(vstupy, 1);
    layout->addLayout(tlacitka);

    form_.TimePanel->attach(dbCasPoh);
    connect(dbEvidCisloPoh, &LookupCombo::changed, this, &TabZapisPoh::dbEvidCisloPohPropertiesChange);
    connect(dbPohyb, &LookupCombo::changed, this, &TabZapisPoh::dbPohybPropertiesChange);
    connect(dbDatPoh, &QDateEdit::dateChanged, this, &TabZapisPoh::dbDatPohPropertiesChange);
    connect(LMDButton18, &QPushButton::clicked, this, &TabZapisPoh::LMDButton18Click);
    connect(LMDButton17, &QPushButton::clicked, this, &TabZapisPoh::LMDButton17Click);
    // Hidden entries must not follow the machine list that other screens move.
    connect(&form_, &TfrmMain::zalozkySkryty, this, [this] {
        // Both combos are attached again by OtevritZapisPoh, so an opened page always has its
        // lists.
        dbEvidCisloPoh->setListSource(nullptr);
        dbPripojenK->setListSource(nullptr);
    });
}

// A reopened page keeps its entries and does not start the scanner; a new one is emptied first.
// Nothing happens if the page is already in front.
void TabZapisPoh::OtevritZapisPoh(bool reopen) {
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    if (!reopen)
        vyprazdnit();
    form_.WaitIcon->show();
    // Gives the wait icon a chance to be painted before the datasets are opened.
    QCoreApplication::processEvents();
    if (!dm_.tblStroje->isActive())
        dm_.tblStroje->open();
    // Opened before it becomes the list of dbPohyb, and closed by LMDButton18Click after a save or
    // by LMDButton17Click after a cancel.
    dm_.tblCisDrPnastr->open();
    dbEvidCisloPoh->setListSource(dm_.tblStroje);
    dbPripojenK->setListSource(dm_.tblStroje);
    dbPohyb->setListSource(dm_.tblCisDrPnastr);
    ukazatStrojeVedleZapisu(form_, kZalozka);
    form_.showInactivePanel(ids(429), !reopen);
    if (reopen)
        dbEvidCisloPoh->setText(dbEvidCisloPoh->text()); // finds the tool's row again
    form_.WaitIcon->hide();
    if (!reopen)
        spustitCteckuPriZapisu(form_, btnBarcodePoh);
}

void TabZapisPoh::vyprazdnit() {
    for (LookupCombo* combo : {dbEvidCisloPoh, dbPohyb, dbPripojenK}) {
        // Holds for one pass of the loop. Since the change handlers stay silent, the name and
        // state they would have emptied are cleared separately below.
        const QSignalBlocker ticho(combo);
        combo->clear();
    }
    dbNazevPoh->clear();
    dbStav->clear();
    // This signal is not blocked, so a date that really changes also clears the colours of date
    // and time.
    dbDatPoh->setDate(kBezData);
    dbCasPoh->setTime(QTime(0, 0));
    MemoPoh->clear();
}

void TabZapisPoh::dbEvidCisloPohPropertiesChange() {
    obarvitNormalne(dbEvidCisloPoh->edit());
    if (dbEvidCisloPoh->text().isEmpty()) {
        dbNazevPoh->clear();
        return;
    }
    // The name comes from the current row of tblStroje, which is meaningful only when the lookup
    // has found the tool. An unknown number empties the name.
    dbNazevPoh->setText(dbEvidCisloPoh->found() ? dm_.tblStroje->value(QStringLiteral("Nazev")).toString()
                                                : QString());
    // Stamped on each change to a non-empty text, found or not, so a date picked earlier is
    // replaced. Seconds are cut off: 9:05:31 is entered as 9:05.
    const QDateTime ted = form_.clock().now();
    dbDatPoh->setDate(ted.date());
    dbCasPoh->setTime(QTime(ted.time().hour(), ted.time().minute()));
}

// Keeps the state text in step with the code: it is read from the matching row, and a code that is
// not found empties it.
void TabZapisPoh::dbPohybPropertiesChange() {
    obarvitNormalne(dbPohyb->edit());
    dbStav->setText(dbPohyb->found() ? dm_.tblCisDrPnastr->value(QStringLiteral("Stav")).toString()
                                     : QString());
}

void TabZapisPoh::dbDatPohPropertiesChange() {
    obarvitNormalne(dbDatPoh);
    obarvitNormalne(dbCasPoh);
}

// Reads the inputs once, so the missing-input check and the save see the same record.
ZapisPohybu TabZapisPoh::zapis() const {
    ZapisPohybu z;
    z.EvidCislo = dbEvidCisloPoh->text();
    z.KodStav = dbPohyb->text();
    z.Stav = dbStav->text();
    // A blank date is left at the record's default, so the fixed date standing for blank is not
    // saved as a real one.
    if (dbDatPoh->date() != kBezData)
        z.DatPoh = dbDatPoh->date();
    z.CasPoh = dbCasPoh->time();
    z.PripojenK = dbPripojenK->text();
    z.Popis = MemoPoh->toPlainText();
    z.Kdo = form_.Prihlaseni.JmenoUIS;
    // Records when the entry was written; DatPoh and CasPoh hold when the movement took place.
    z.Kdy = form_.clock().now();
    return z;
}

// A missing date colours the time as well, since the two form one input. For lookups the colour
// goes on the inner edit, the same widget their change handlers restore.
void TabZapisPoh::oznacitChybejici(const QList<ChybejiciPohyb>& chybi) {
    for (const ChybejiciPohyb vstup : chybi) {
        switch (vstup) {
        case ChybejiciPohyb::Datum:
            obarvit(dbDatPoh, kBarvaChybi);
            obarvit(dbCasPoh, kBarvaChybi);
            break;
        case ChybejiciPohyb::KodStav:
            obarvit(dbPohyb->edit(), kBarvaChybi);
            break;
        case ChybejiciPohyb::Stroj:
            obarvit(dbEvidCisloPoh->edit(), kBarvaChybi);
            break;
        }
    }
}

void TabZapisPoh::obnovitBarvy() {
    for (QWidget* w : {static_cast<QWidget*>(dbDatPoh), static_cast<QWidget*>(dbCasPoh),
                       static_cast<QWidget*>(dbPohyb->edit())})
        obarvitNormalne(w);
}

void TabZapisPoh::LMDButton18Click() {
    // The hold is released when the method returns, so it also covers the synchronisation offered
    // at the end.
    const std::optional<SynchBusy::Hold> zapisuje = zahajitZapis(form_);
    if (!zapisuje)
        return;
    if (!ano(ids(433)))
        return;
    const ZapisPohybu z = zapis();
    const QList<ChybejiciPohyb> chybi = chybejiciPohyb(z);
    oznacitChybejici(chybi);
    // The marks are already set at this point. acceptAll comes before the test of chybi so that
    // short-circuiting cannot skip it.
    if (!LookupCombo::acceptAll({dbEvidCisloPoh, dbPohyb, dbPripojenK}) || !chybi.isEmpty())
        return;
    // Returns the number of the stored movement, which the synchronisation needs to find it.
    // Without a number the page stays open with its entries.
    const std::optional<qint64> porPoh = UlozitPohyb(*form_.connections().NxDbMain(), *dm_.tblStroje, z);
    if (!porPoh)
        return;
    // The page closes before the synchronisation is offered, and processEvents lets the screen
    // update before that question appears.
    zavritZapis(form_, kZalozka);
    QCoreApplication::processEvents();
    dm_.tblCisDrPnastr->close();
    // porPoh is captured by reference and lives only until this method returns. Without a central
    // connection nothing is sent, and the movement stays in the local database.
    nabidnoutSynchronizaci(form_, ids(983), [&] {
        if (db::Database* central = form_.connections().NxDbMain2())
            SynchPohyb(*form_.connections().NxDbMain(), *central, *porPoh);
    });
}

void TabZapisPoh::LMDButton17Click() {
    // Declining the question leaves the page, its entries and the code list as they were.
    if (!ano(ids(975)))
        return;
    zavritZapis(form_, kZalozka);
    obnovitBarvy();
    dm_.tblCisDrPnastr->close();
}

bool TabZapisPoh::eventFilter(QObject* watched, QEvent* event) {
    const bool memo = watched == MemoPoh || watched == MemoPoh->viewport();
    // A key press is taken as the start of typing and returns the memo to its normal colour.
    if (memo && event->type() == QEvent::KeyPress)
        obarvitNormalne(MemoPoh);
    // Double click is included because a memo that already has the focus gets no new FocusIn.
    if (memo && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonDblClick))
        form_.SpustitTabTip();
    // The event is only observed here; passing it to the base class lets the memo go on handling
    // it.
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
