/*
 * Lets the user enter one stock document, a receipt, an issue or a transfer, in a single class
 * whose controls depend on the kind. otevrit() prepares the header and restarts the rows in
 * memSklDokR, and pridatMaterial() adds to them. The edits below the grid write straight into the
 * current row, while a change of row flows back through ukazatRadek(); ukazuje_ keeps the two from
 * feeding each other. Ulozit() checks, stores, closes the screen and then offers to synchronise.
 * overPrace_ remembers that the document was opened over TabZapisPrace, where zavrit() then
 * returns.
 */
#include "vtx/fieldclient/TabSkladDoklad.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/db/Currency.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/ObrazovkySklad.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"
#include "vtx/translations/MessageTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// Object names and texts that differ by kind. zalozka becomes the widget's object name and with it
// the key for showSheet() and hideScreen(). A transfer has no dbNaklStred; its string is empty and
// is not read, since the constructor tests the kind first.
struct Podoba {
    const char* zalozka;
    const char* eSklad;
    const char* dbDruhPohybu;
    const char* dbNaklStred;
    const char* grid;
    const char* ulozit;
    const char* zrusit;
    const char* otazkaVystaveni;
    const char* aktualniZalozka; // what AktualniZalozka holds while the screen is open
    const char* ctecka;          // the reader button
};

// The tables are static, so the returned reference stays valid for as long as the screen lives.
// Any kind other than Receipt and Issue gets the transfer's table.
const Podoba& podoba(StockDocumentKind druh) {
    static const Podoba prijemka{
        "TabPrijemka",      "eSkladPrijem",    "dbDruhPohybuP", "dbNaklStredPrijemka",
        "SMDBGridPrijemka", "LMDButton31",     "LMDButton34",   "Chcete příjemku okamžitě sesynchronizovat?",
        "TabPrijemka",      "btnBarcodePrijem"};
    // Sheet name and recovery value differ here in the case of the first letter, tabVydejka
    // against TabVydejka, so one cannot stand in for the other in a case-sensitive comparison.
    static const Podoba vydejka{
        "tabVydejka",      "eSkladVydej",    "dbDruhPohybuV", "dbNaklStredVydejka",
        "SMDBGridVydejka", "LMDButton32",    "LMDButton33",   "Chcete výdejku okamžitě sesynchronizovat?",
        "TabVydejka",      "btnBarcodeVydej"};
    static const Podoba prevodka{
        "tabPrevodka",      "eSkladOdPrevod",  "dbDruhPohybuM", "",
        "SMDBGridPrevodka", "LMDButton30",     "LMDButton29",   "Chcete převodku okamžitě sesynchronizovat?",
        "TabPrevodka",      "btnBarcodePrevod"};
    switch (druh) {
    case StockDocumentKind::Receipt:
        return prijemka;
    case StockDocumentKind::Issue:
        return vydejka;
    default:
        return prevodka;
    }
}

// This overload lets the caller set the title. Any result other than Yes counts as a no.
bool ano(const QString& titulek, const QString& text) {
    return core::ask(titulek, text, core::MessageButton::Yes | core::MessageButton::No) ==
           core::MessageButton::Yes;
}

const QString kKodPol = QStringLiteral("KodPol");
const QString kFakCena = QStringLiteral("FakCena");
const QString kUmisteni = QStringLiteral("Umisteni");
const QString kUmisteniKam = QStringLiteral("UmisteniKam");

QLineEdit* pole(QWidget* rodic, const QString& jmeno, bool jenCist = false) {
    auto* e = new QLineEdit(rodic);
    e->setObjectName(jmeno);
    e->setReadOnly(jenCist);
    return e;
}

} // namespace

TabSkladDoklad::TabSkladDoklad(StockDocumentKind druh, TfrmMain& form, TDMsklad& dm,
                               ObrazovkySklad& obrazovky, QWidget* parent)
    : QWidget(parent), druh_(druh), form_(form), dm_(dm), obrazovky_(obrazovky) {
    const Podoba& p = podoba(druh);
    const bool prijemka = druh == StockDocumentKind::Receipt;
    const bool prevodka = druh == StockDocumentKind::Transfer;
    setObjectName(QLatin1String(p.zalozka));
    eSklad = pole(this, QLatin1String(p.eSklad), true);
    // The warehouse is picked and not typed: the box is read-only, and a mouse release on it
    // reaches eventFilter(), which starts the selection.
    eSklad->installEventFilter(this);
    // A control that the kind lacks stays null and is tested for later. eSkladKam and eUmisteniKam
    // exist together, on a transfer, so eSkladKamClick() can test the first and use the second.
    eSkladKam = prevodka ? pole(this, QStringLiteral("eSkladKamPrevod"), true) : nullptr;
    if (eSkladKam)
        eSkladKam->installEventFilter(this);
    dbDruhPohybu = new LookupCombo(QStringLiteral("DrP"),
                                   {{QStringLiteral("DrP"), QStringLiteral("Druh")},
                                    {QStringLiteral("NazevDrP"), QStringLiteral("Název")}},
                                   this);
    dbDruhPohybu->setObjectName(QLatin1String(p.dbDruhPohybu));
    dbNaklStred = prevodka ? nullptr : pole(this, QLatin1String(p.dbNaklStred));
    dbVarSymbol = prijemka ? pole(this, QStringLiteral("dbVarSymbolPrijem")) : nullptr;

    grid = new core::DatasetGrid(this);
    grid->setObjectName(QLatin1String(p.grid));
    grid->setReadOnly(true);
    grid->installEventFilter(this);
    eMnozstvi = new QDoubleSpinBox(this);
    eMnozstvi->setObjectName(QStringLiteral("eMnozstvi"));
    eMnozstvi->setDecimals(4);
    // The default range of a QDoubleSpinBox ends at 99.99, so a row with 150 pieces would be shown
    // as 99.99. The lower limit lets negative quantities in.
    eMnozstvi->setRange(-1e9, 1e9);
    eFakCena = nullptr;
    if (prijemka) {
        eFakCena = new QDoubleSpinBox(this);
        eFakCena->setObjectName(QStringLiteral("eFakCena"));
        eFakCena->setDecimals(4);
        eFakCena->setRange(-1e9, 1e9);
    }
    // The location boxes lie over the focused cell of their column.
    eUmisteni = druh == StockDocumentKind::Issue ? nullptr : new QComboBox(grid->viewport());
    eUmisteniKam = prevodka ? new QComboBox(grid->viewport()) : nullptr;
    for (QComboBox* box : {eUmisteni, eUmisteniKam}) {
        if (!box)
            continue;
        box->hide();
        box->setEditable(true);
        box->setObjectName(box == eUmisteni ? QStringLiteral("eUmisteni") : QStringLiteral("eUmisteniKam"));
    }
    btnUlozit = new QPushButton(QStringLiteral("Uložit"), this);
    btnUlozit->setObjectName(QLatin1String(p.ulozit));
    btnZrusit = new QPushButton(QStringLiteral("Zrušit"), this);
    btnZrusit->setObjectName(QLatin1String(p.zrusit));
    btnBarcode = new QPushButton(QStringLiteral("Čtečka"), this);
    btnBarcode->setObjectName(QLatin1String(p.ctecka));
    for (QPushButton* b : {btnUlozit, btnZrusit, btnBarcode})
        b->setMinimumHeight(48);

    auto* hlavicka = new QFormLayout;
    hlavicka->addRow(prevodka ? QStringLiteral("Odkud") : QStringLiteral("Sklad"), eSklad);
    if (eSkladKam)
        hlavicka->addRow(QStringLiteral("Kam"), eSkladKam);
    hlavicka->addRow(QStringLiteral("Druh pohybu"), dbDruhPohybu);
    if (dbNaklStred)
        hlavicka->addRow(QStringLiteral("Nákl. středisko"), dbNaklStred);
    if (dbVarSymbol)
        hlavicka->addRow(QStringLiteral("Var. symbol"), dbVarSymbol);
    auto* radek = new QHBoxLayout;
    radek->addWidget(new QLabel(QStringLiteral("Množství"), this));
    radek->addWidget(eMnozstvi);
    if (eFakCena) {
        radek->addWidget(new QLabel(QStringLiteral("Cena"), this));
        radek->addWidget(eFakCena);
    }
    radek->addStretch(1);
    auto* tlacitka = new QHBoxLayout;
    tlacitka->addWidget(btnBarcode);
    tlacitka->addStretch(1);
    tlacitka->addWidget(btnUlozit);
    tlacitka->addWidget(btnZrusit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(hlavicka);
    layout->addWidget(grid, 1);
    layout->addLayout(radek);
    layout->addLayout(tlacitka);

    // A change of the movement kind takes away the colour that oznacitChybejici() may have put on
    // the box.
    connect(dbDruhPohybu, &LookupCombo::changed, this,
            [this] { obarvit(dbDruhPohybu->edit(), core::colour::clWindow); });
    // A location box is placed for one position of the viewport. Scrolling hides it, and it comes
    // back when the current cell changes.
    for (QScrollBar* posuvnik : {grid->verticalScrollBar(), grid->horizontalScrollBar()})
        connect(posuvnik, &QScrollBar::valueChanged, this, &TabSkladDoklad::skrytUmisteni);
    connect(btnUlozit, &QPushButton::clicked, this, &TabSkladDoklad::Ulozit);
    connect(btnZrusit, &QPushButton::clicked, this, &TabSkladDoklad::Zrusit);
    connect(dm_.memSklDokR.get(), &db::Dataset::currentChanged, this, &TabSkladDoklad::ukazatRadek);
    // The field that holds the quantity depends on the kind, so its name is asked for each time
    // and not kept as a constant.
    connect(eMnozstvi, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { zapsatRadek(poleMnozstvi(druh_), v); });
    if (eFakCena)
        connect(eFakCena, &QDoubleSpinBox::valueChanged, this, [this](double v) {
            // The spin box works in double while the field holds db::Currency, so the price is
            // converted here and back again in ukazatRadek().
            zapsatRadek(kFakCena, QVariant::fromValue(db::Currency::fromDouble(v)));
        });
    if (eUmisteni)
        connect(eUmisteni, &QComboBox::currentTextChanged, this,
                [this](const QString& t) { zapsatRadek(kUmisteni, t); });
    if (eUmisteniKam)
        connect(eUmisteniKam, &QComboBox::currentTextChanged, this,
                [this](const QString& t) { zapsatRadek(kUmisteniKam, t); });
}

TabSkladDoklad::~TabSkladDoklad() = default;

QString TabSkladDoklad::aktualniZalozka() const {
    return QLatin1String(podoba(druh_).aktualniZalozka);
}

bool TabSkladDoklad::jeOtevren() const {
    return form_.PageControl1->isSheetVisible(objectName());
}

// Starts a new document. With overPrace the sheets already open stay as they are and the material
// catalogue is not brought up. The flag and popis are stored because otevritZnovu() and zavrit()
// need them later.
void TabSkladDoklad::otevrit(const QString& sklad, const QString& skladKam, const QString& popis,
                             bool overPrace) {
    overPrace_ = overPrace;
    popis_ = popis;
    if (!overPrace)
        form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = aktualniZalozka();
    form_.WaitIcon->show();
    // Lets the wait icon be painted before the slower work begins. Other queued events are
    // delivered here as well, which is why the members are set above.
    QCoreApplication::processEvents();
    form_.PageControl1->showSheet(objectName());
    if (!overPrace)
        obrazovky_.ukazatKatalog();
    // Shown a second time so that this sheet, and not the catalogue, is the last one shown.
    form_.PageControl1->showSheet(objectName());
    dbDruhPohybu->clear();
    if (dbNaklStred)
        dbNaklStred->clear();
    if (dbVarSymbol)
        dbVarSymbol->clear();
    // The list has to be in place before the setText() below, which looks up its row in it.
    otevritDruhyPohybu();
    const TPrihlaseni& u = form_.Prihlaseni;
    // The login carries a default movement kind for each kind of document. An empty one leaves the
    // box cleared for the user to fill.
    const QString drP = druh_ == StockDocumentKind::Receipt ? u.DrPprijem
                        : druh_ == StockDocumentKind::Issue ? u.DrPvydej
                                                            : u.DrPprevod;
    if (!drP.isEmpty())
        dbDruhPohybu->setText(drP);
    form_.showInactivePanel(popis_);
    eSklad->setText(sklad);
    if (eSkladKam)
        eSkladKam->setText(skladKam);
    // The rows are restarted before the grid is attached and ukazatRadek() runs, so both see the
    // new document.
    dm_.memSklDokR->close();
    dm_.memSklDokR->open();
    // The set grows with the kind: four columns for an issue, six for a transfer with its two
    // locations, and seven for a receipt with price, total and one location.
    QList<std::pair<QString, QString>> sloupce{{kKodPol, QStringLiteral("Kód")},
                                               {QStringLiteral("NazevMatCalc"), QStringLiteral("Název")},
                                               {poleMnozstvi(druh_), QStringLiteral("Množství")},
                                               {QStringLiteral("JednotkaLookUp"), QStringLiteral("MJ")}};
    if (druh_ == StockDocumentKind::Receipt)
        sloupce << std::pair{kFakCena, QStringLiteral("Cena")}
                << std::pair{QStringLiteral("SumaFakCena"), QStringLiteral("Celkem")};
    if (eUmisteni) {
        sloupce << std::pair{kUmisteni, QStringLiteral("Umístění")};
        naplnitUmisteni(eUmisteni, sklad);
    }
    if (eUmisteniKam) {
        sloupce << std::pair{kUmisteniKam, QStringLiteral("Umístění kam")};
        naplnitUmisteni(eUmisteniKam, skladKam);
    }
    // The columns are made once; later documents keep them as the user and the stored layout left them.
    pripojitMrizku(*grid, *dm_.memSklDokR, sloupce);
    // Connected after the grid is attached, since a view gets a new selection model along with a
    // new model. This runs for each document; UniqueConnection prevents a second connection to the
    // same model, which works because the slot is a member function and not a lambda.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TabSkladDoklad::umistitUmisteni, Qt::UniqueConnection);
    ukazatRadek();
    form_.WaitIcon->hide();
}

void TabSkladDoklad::otevritDruhyPohybu() {
    // The movement kinds of the document's kind, on the working copy as it is connected now.
    druhyPohybu_ = std::make_unique<db::Dataset>(
        *form_.connections().NxDbMain(), db::Catalogue::local().require(QStringLiteral("m_DruhyPoh")));
    druhyPohybu_->setIndexName(QStringLiteral("byZn"));
    druhyPohybu_->setFilter(QStringLiteral("[Zn] = ") + textFiltru(znDokladu(druh_)));
    druhyPohybu_->setFiltered(true);
    druhyPohybu_->open();
    // The combo gets a plain pointer while druhyPohybu_ keeps the ownership, so it has to be given
    // the new list each time the dataset is rebuilt.
    dbDruhPohybu->setListSource(druhyPohybu_.get());
}

// Brings a document in progress back to the front. Unlike otevrit() it leaves the rows, the
// warehouses and the other header fields alone and rebuilds just the list of movement kinds.
void TabSkladDoklad::otevritZnovu() {
    if (!overPrace_) {
        form_.SkrytZalozky();
        obrazovky_.ukazatKatalog();
    }
    form_.PageControl1->showSheet(objectName());
    const QString drP = dbDruhPohybu->text();
    otevritDruhyPohybu();
    dbDruhPohybu->setText(drP); // finds the kind's row again
    form_.showInactivePanel(popis_, false);
}

// Finds the box by field name and not by position, as the column order may have been changed by
// the user. Gives nullptr for other columns, for -1 when no cell is current, and for a box this
// kind lacks.
QComboBox* TabSkladDoklad::boxSloupce(int sloupec) const {
    if (sloupec < 0 || sloupec >= grid->columns().size())
        return nullptr;
    const QString pole = grid->column(sloupec).fieldName;
    if (eUmisteni && pole.compare(kUmisteni, Qt::CaseInsensitive) == 0)
        return eUmisteni;
    if (eUmisteniKam && pole.compare(kUmisteniKam, Qt::CaseInsensitive) == 0)
        return eUmisteniKam;
    return nullptr;
}

void TabSkladDoklad::umistitUmisteni() {
    // Both boxes are hidden first, so at most the one belonging to the new current cell is left
    // showing.
    skrytUmisteni();
    const QModelIndex bunka = grid->currentIndex();
    QComboBox* box = bunka.isValid() ? boxSloupce(bunka.column()) : nullptr;
    if (!box)
        return;
    // visualRect() is in viewport coordinates. They fit without conversion because the boxes are
    // children of the viewport.
    box->setGeometry(grid->visualRect(bunka));
    box->show();
    box->raise();
}

void TabSkladDoklad::skrytUmisteni() {
    for (QComboBox* box : {eUmisteni, eUmisteniKam})
        if (box)
            box->hide();
}

void TabSkladDoklad::naplnitUmisteni(QComboBox* box, const QString& sklad) {
    // clear() and addItem() change the text of the box and so emit currentTextChanged. With
    // ukazuje_ set, zapsatRadek() ignores that; otherwise refilling the list would overwrite the
    // location in the current row. The former value is restored at the end, so a call made while
    // the flag is already set does not clear it too early.
    const bool bylo = ukazuje_;
    ukazuje_ = true;
    box->clear();
    // The blank first entry makes it possible to choose no location.
    box->addItem(QString());
    db::Dataset umisteni(*form_.connections().NxDbMain(),
                         db::Catalogue::local().require(QStringLiteral("m_CisSklUmist")));
    umisteni.setIndexName(QStringLiteral("byDefault"));
    umisteni.setFilter(QStringLiteral("[Sklad] = ") + textFiltru(sklad));
    umisteni.setFiltered(true);
    umisteni.open();
    for (umisteni.first(); !umisteni.eof(); umisteni.next())
        box->addItem(umisteni.value(QStringLiteral("Kod")).toString());
    ukazuje_ = bylo;
}

// Copies the current row into the edits. Without a row they are emptied and disabled, so there is
// nothing to type into.
void TabSkladDoklad::ukazatRadek() {
    db::Dataset& radky = *dm_.memSklDokR;
    const bool radek = radky.isActive() && !radky.isEmpty();
    // setValue() and setEditText() emit the same signals as typing does. The flag makes
    // zapsatRadek() drop them, so merely moving through the rows does not write to them.
    ukazuje_ = true;
    eMnozstvi->setEnabled(radek);
    eMnozstvi->setValue(radek ? radky.value(poleMnozstvi(druh_)).toDouble() : 0);
    if (eFakCena) {
        eFakCena->setEnabled(radek);
        eFakCena->setValue(radek ? radky.value(kFakCena).value<db::Currency>().toDouble() : 0);
    }
    if (eUmisteni) {
        eUmisteni->setEnabled(radek);
        eUmisteni->setEditText(radek ? radky.value(kUmisteni).toString() : QString());
    }
    if (eUmisteniKam) {
        eUmisteniKam->setEnabled(radek);
        eUmisteniKam->setEditText(radek ? radky.value(kUmisteniKam).toString() : QString());
    }
    ukazuje_ = false;
}

void TabSkladDoklad::zapsatRadek(const QString& pole, const QVariant& hodnota) {
    db::Dataset& radky = *dm_.memSklDokR;
    if (ukazuje_ || !radky.isActive() || radky.isEmpty())
        return;
    // Each change is posted at once, so the row is not left in edit state between keystrokes and
    // Ulozit() finds the last typed value already in the rows.
    radky.edit();
    radky.setValue(pole, hodnota);
    radky.post();
}

void TabSkladDoklad::pridatMaterial(const QString& kodPol) {
    QString umisteni;
    db::Dataset materialy(*form_.connections().NxDbMain(),
                          db::Catalogue::local().require(QStringLiteral("m_MatCis")));
    materialy.setIndexName(QStringLiteral("byKodMat"));
    materialy.open();
    // The location from the material's own record is proposed for the new row. A code that is not
    // found is still added, with an empty location.
    if (materialy.findKey({kodPol}))
        umisteni = materialy.value(kUmisteni).toString();
    // The qualifier is needed: the bare name would find this member function, which takes one
    // argument, and hide the free function.
    fieldclient::pridatMaterial(*dm_.memSklDokR, druh_, kodPol, umisteni);
    // The grid may have been coloured for having no rows, which no longer holds.
    obarvit(grid, core::colour::clWindow);
    form_.PageControl1->showSheet(objectName());
    grid->setFocus();
}

// Takes a snapshot of the header controls. Fields whose control the kind lacks keep their default
// value.
HlavickaZapisu TabSkladDoklad::hlavicka() const {
    HlavickaZapisu h;
    h.druh = druh_;
    h.Sklad = eSklad->text();
    if (eSkladKam)
        h.SklKam = eSkladKam->text();
    h.DrP = dbDruhPohybu->text();
    if (dbNaklStred)
        h.NaklStred = dbNaklStred->text();
    if (dbVarSymbol)
        h.VS = dbVarSymbol->text();
    h.Zapsal = form_.Prihlaseni.JmenoUIS;
    // Only the day is kept: a document entered at 14:35 carries 00:00 of the same date, taken from
    // the form's clock.
    h.DatumPoh = QDateTime(form_.clock().now().date(), QTime(0, 0));
    return h;
}

void TabSkladDoklad::Ulozit() {
    // Held through the checks, the questions and the storing. Each early return releases it
    // through its destructor.
    std::optional<SynchBusy::Hold> zapisuje = zahajitZapis(form_);
    if (!zapisuje)
        return;
    const HlavickaZapisu h = hlavicka();
    db::Dataset& radky = *dm_.memSklDokR;
    if (chybiZaklad(h, radky)) {
        oznacitChybejici(h);
        return;
    }
    // The function may put questions to the user through the callback. A refusal that comes back
    // with an empty text ends the save without a warning, and the document stays open.
    const std::optional<OdmitnutiZapisu> odmitnuti =
        odmitnutiZapisu(h, radky, form_.Prihlaseni,
                        [](const QString& otazka) { return ano(QStringLiteral("VORTANEX"), otazka); });
    if (odmitnuti) {
        if (!odmitnuti->text.isEmpty())
            core::showWarning(odmitnuti->titulek, odmitnuti->text);
        return;
    }
    if (!ano(ids(433)))
        return;
    // Has to run before zavrit(), which closes the very rows that are stored here. The returned
    // number is all that the later offer needs.
    const qint64 cDokl = UlozitSkladovyDoklad(*form_.connections().NxDbMain(), h, radky);
    zavrit();
    QCoreApplication::processEvents();
    // Released by hand because nabidnoutVystaveni() asks for a hold of its own, which this one
    // could otherwise block.
    zapisuje.reset();
    nabidnoutVystaveni(cDokl);
}

void TabSkladDoklad::nabidnoutVystaveni(qint64 cDokl) {
    // The lambda captures cDokl by reference, so it has to run before this method returns. Without
    // a hold or a terminal it does nothing, and the document stays as already stored.
    nabidnoutSynchronizaci(form_, QString::fromUtf8(podoba(druh_).otazkaVystaveni), [&] {
        std::optional<SynchBusy::Hold> vystavuje = form_.synchBusy().zacitZapis();
        if (!vystavuje)
            return;
        if (const std::optional<SkladovyTerminal> terminal = obrazovky_.terminal())
            vystavitSkladovyDoklad(*terminal, druh_, cDokl, true);
    });
}

// Colours all the empty items at once, not just the first. NaklStred and VS are left uncoloured
// even when blank.
void TabSkladDoklad::oznacitChybejici(const HlavickaZapisu& h) {
    if (h.Sklad.isEmpty())
        obarvit(eSklad, kBarvaChybi);
    if (eSkladKam && h.SklKam.isEmpty())
        obarvit(eSkladKam, kBarvaChybi);
    if (h.DrP.isEmpty())
        obarvit(dbDruhPohybu->edit(), kBarvaChybi);
    if (dm_.memSklDokR->isEmpty())
        obarvit(grid, kBarvaChybi);
}

void TabSkladDoklad::obnovitBarvy() {
    // The casts give the list a single element type. eSkladKam is null except on a transfer, hence
    // the test in the loop.
    for (QWidget* w : {static_cast<QWidget*>(eSklad), static_cast<QWidget*>(eSkladKam),
                       static_cast<QWidget*>(dbDruhPohybu->edit()), static_cast<QWidget*>(grid)})
        if (w)
            obarvit(w, core::colour::clWindow);
}

// The common way out of saving and cancelling. It closes the rows, so whatever is still needed
// from them must be read beforehand.
void TabSkladDoklad::zavrit() {
    obnovitBarvy();
    dm_.memSklDokR->close();
    form_.hideScreen(objectName());
    // Over TabZapisPrace the user goes back to that sheet. Otherwise the catalogue that otevrit()
    // brought up is hidden as well and the menu returns.
    if (overPrace_) {
        form_.lPopisPanel->setText(ids(377));
        form_.PageControl1->showSheet(QStringLiteral("TabZapisPrace"));
        return;
    }
    form_.hideScreen(QStringLiteral("TabMatCis"));
    form_.showMenuPanel();
}

void TabSkladDoklad::Zrusit() {
    if (!ano(TfrmMain::NazevProgramu(), QStringLiteral("Chcete opravdu zrušit zápis?")))
        return;
    zavrit();
}

void TabSkladDoklad::eSkladClick() {
    QString sklad;
    if (druh_ == StockDocumentKind::Transfer)
        sklad = obrazovky_.VyberSkladOdkud(false);
    else
        sklad = obrazovky_.vybratSklad(VolbaSkladu{{}, {}, true});
    // An empty result keeps the former warehouse together with its locations.
    if (sklad.isEmpty())
        return;
    eSklad->setText(sklad);
    obarvit(eSklad, core::colour::clWindow);
    // The list of locations is filtered by warehouse, so it has to be refilled for the new one.
    if (eUmisteni)
        naplnitUmisteni(eUmisteni, sklad);
}

void TabSkladDoklad::eSkladKamClick() {
    const QString sklad = obrazovky_.VyberSkladKam();
    if (sklad.isEmpty() || !eSkladKam)
        return;
    eSkladKam->setText(sklad);
    obarvit(eSkladKam, core::colour::clWindow);
    naplnitUmisteni(eUmisteniKam, sklad);
}

// Handles clicks on the warehouse boxes and typing in the grid. A click starts the selection and
// then still goes on to the box; a key press is kept from the grid only where true is returned.
bool TabSkladDoklad::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == eSklad)
        eSkladClick();
    else if (event->type() == QEvent::MouseButtonRelease && eSkladKam && watched == eSkladKam)
        eSkladKamClick();
    else if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* klavesa = static_cast<QKeyEvent*>(event);
        const int sloupec = grid->currentIndex().column();
        // Tab leaves the cell, so its box is hidden first. The change of current cell shows one
        // again if the new cell needs it.
        if (klavesa->key() == Qt::Key_Tab || klavesa->key() == Qt::Key_Backtab)
            skrytUmisteni();
        QComboBox* box = boxSloupce(sloupec);
        // Typing over a location cell goes to its box. Arrow keys have no text and Enter no
        // printable one, so both still reach the grid.
        if (box && box->isVisibleTo(grid) && !klavesa->text().isEmpty() && klavesa->text().at(0).isPrint()) {
            box->setFocus();
            // Moving the focus alone would lose the first character. Sending the same key on means
            // that typing A in the cell puts A into the box, and returning true keeps the grid
            // from handling it too.
            QCoreApplication::sendEvent(box->lineEdit(), klavesa);
            return true;
        }
        // The material code cannot be typed into the grid: a printable key there brings message
        // 1061 and is swallowed. The bounds test covers the column -1 of an invalid index.
        const bool kodPol = sloupec >= 0 && sloupec < grid->columns().size() &&
                            grid->column(sloupec).fieldName.compare(kKodPol, Qt::CaseInsensitive) == 0;
        if (kodPol && !klavesa->text().isEmpty() && klavesa->text().at(0).isPrint()) {
            core::showInformation(TfrmMain::NazevProgramu(), ids(1061));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
