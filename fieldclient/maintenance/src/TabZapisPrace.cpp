/*
 * Runs the work entry page, where a technician records a repair or preventive job on a machine:
 * times, plan line, report, co-workers, repair types, materials, photos and downtime. Choosing a
 * machine drives the rest, because its change handler resets the start, the plan line and the
 * report and filters their lists to that machine. An entry begins either empty or from an
 * interrupted record, and pokracovani_ tells the two apart for the duplicate check, the snapshot
 * and the closing steps. On saving, the widgets are read into one plain record, handed to the free
 * function UlozitPraci, and its result is written back as corrected times, coloured fields or an
 * error. Many setters fire change handlers that clear or overwrite other fields, so the order of
 * assignments matters throughout.
 */
#include "vtx/fieldclient/TabZapisPrace.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/MaterialPrace.h"
#include "vtx/fieldclient/NumberEdit.h"
#include "vtx/fieldclient/PanelProstoje.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TabStroje.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"
#include "vtx/translations/MessageTable.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vtx::fieldclient {

namespace {

const QString kZalozka = QStringLiteral("TabZapisPrace");
const QString kOprava = QStringLiteral("OPRAVA");
const QString kPrevence = QStringLiteral("PREVENCE");
// Compared with kodInstalace(). Where it matches, preventive work has its times locked and the
// second repair type follows the type of the linked report.
constexpr int kKod150819 = 150819;

QString pole(const char* name) {
    return QLatin1String(name);
}

// Cuts seconds and milliseconds, so 14:37:52 becomes 14:37. The time editors show HH:mm, and
// without this the unseen seconds would be read back into the saved record.
QTime naMinuty(const QTime& t) {
    return QTime(t.hour(), t.minute());
}

// A value in a filter text, quoted as the filter language reads it.
QString uvozovky(const QString& text) {
    // An apostrophe inside the value is doubled, so O'Neil becomes 'O''Neil'. Otherwise it would
    // end the literal early and break the filter expression.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// A line edit used as storage: it holds a value as text between choosing a plan line or opening a
// record and the moment zapis() reads it.
QLineEdit* skryteEditacniPole(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->hide();
    return e;
}

QTimeEdit* casovePole(const char* name, QWidget* parent) {
    auto* e = new QTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    return e;
}

// The combo gets its key field and columns here but no list. The handlers connected to
// dropDownOpening attach the list later, once the machine is known and the filter can be built.
LookupCombo* vyber(const char* name, const char* key, const QList<std::pair<QString, QString>>& columns,
                   QWidget* parent) {
    auto* c = new LookupCombo(QLatin1String(key), columns, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

// Creates the controls first, then the layouts that need their pointers, and connects most signals
// at the end, so that the set-up itself does not run the change handlers.
TabZapisPrace::TabZapisPrace(TfrmMain& form, TDM& dm, FotoSloty& fotky, QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm), fotky_(fotky) {
    setObjectName(kZalozka);
    dbEvidCisloUdr = vyberStroje("dbEvidCisloUdr", this);
    dbNazevUdr = new QLineEdit(this);
    dbNazevUdr->setObjectName(QStringLiteral("dbNazevUdr"));
    btnBarcodeUdr = tlacitkoCtecky("btnBarcodeUdr", this);
    dbStartUdr = PanelProstoje::datumovePole("dbStartUdr", this);
    dbStartCasUdr = casovePole("dbStartCasUdr", this);
    dbKonecUdr = PanelProstoje::datumovePole("dbKonecUdr", this);
    dbKonecCasUdr = casovePole("dbKonecCasUdr", this);
    btnTed = new QPushButton(QStringLiteral("teď"), this);
    btnTed->setObjectName(QStringLiteral("btnTed"));
    // The order of the items is part of the data: index 0 is OPRAVA and 1 is PREVENCE. The
    // handlers test for 1, and zapis() casts the index straight to DruhPrace.
    dbTypUdr = new RadioGroup(QStringLiteral("dbTypUdr"), QString(), {kOprava, kPrevence}, 2, this);
    lPlan = new QLabel(QStringLiteral("Plán"), this);
    lPlan->setObjectName(QStringLiteral("lPlan"));
    dbPlanJekZapisu = vyber("dbPlanJekZapisu", "DruhUdrzby",
                            {{pole("DruhUdrzby"), QStringLiteral("Druh údržby")},
                             {pole("DatumP"), QStringLiteral("Datum")},
                             {pole("TypUdr"), QStringLiteral("Typ")},
                             {pole("Popis40calc"), QStringLiteral("Popis")},
                             {pole("Stupen"), QStringLiteral("Stupeň")},
                             {pole("PC"), QStringLiteral("PC")}},
                            this);
    dbPlanJekZapisu->setDropDownWidth(600);
    dbPlanTypUdr = new QLineEdit(this);
    dbPlanTypUdr->setObjectName(QStringLiteral("dbPlanTypUdr"));
    dbPlanTypUdr->setReadOnly(true);
    // These hidden fields carry the details of the chosen plan line. They are filled and cleared
    // together with the visible plan fields, so that the saved record does not mix two lines.
    dbPlanStupen = skryteEditacniPole("dbPlanStupen", this);
    dbPlanPC = skryteEditacniPole("dbPlanPC", this);
    dbPlanRadaStup = skryteEditacniPole("dbPlanRadaStup", this);
    dbPlanDatumP = PanelProstoje::datumovePole("dbPlanDatumP", this);
    dbPlanDatumP->hide();
    dbPlanJekZapisuPuv = skryteEditacniPole("dbPlanJekZapisuPuv", this);
    dbPlanPCPuv = skryteEditacniPole("dbPlanPCPuv", this);
    dbOpravaPC = skryteEditacniPole("dbOpravaPC", this);
    btnPopisUdr = new QPushButton(QStringLiteral("Popis"), this);
    btnPopisUdr->setObjectName(QStringLiteral("btnPopisUdr"));
    dbDefaultTime = new QLabel(this);
    dbDefaultTime->setObjectName(QStringLiteral("dbDefaultTime"));
    dbPorHlasUdr2 = vyber("dbPorHlasUdr2", "PorHlas",
                          {{pole("PorHlas"), QStringLiteral("č.")},
                           {pole("Kdy"), QStringLiteral("Kdy")},
                           {pole("TypHlas"), QStringLiteral("Typ")},
                           {pole("ZkratkaHlas"), QStringLiteral("Zkratka")}},
                          this);
    dbPorHlasUdr2->setDropDownWidth(500);
    dbPorHlas = new QLineEdit(this);
    dbPorHlas->setObjectName(QStringLiteral("dbPorHlas"));
    dbPorHlas->setReadOnly(true);
    dbPorHlasZkratka = new QLineEdit(this);
    dbPorHlasZkratka->setObjectName(QStringLiteral("dbPorHlasZkratka"));
    dbPorHlasZkratka->setReadOnly(true);
    btnHlasZprace = new QPushButton(QStringLiteral("Zápis hlášení"), this);
    btnHlasZprace->setObjectName(QStringLiteral("btnHlasZprace"));

    PageControl5 = new QTabWidget(this);
    PageControl5->setObjectName(QStringLiteral("PageControl5"));
    const auto stranka = [this](const char* name, const QString& title) {
        auto* w = new QWidget(PageControl5);
        w->setObjectName(QLatin1String(name));
        PageControl5->addTab(w, title);
        return w;
    };
    TabPracePopis = stranka("TabPracePopis", QStringLiteral("Poznámka"));
    MemoUdr = new QPlainTextEdit(TabPracePopis);
    MemoUdr->setObjectName(QStringLiteral("MemoUdr"));
    // Both objects are watched because a scrolling text widget receives keys and focus itself,
    // while mouse events go to its viewport.
    MemoUdr->installEventFilter(this);
    MemoUdr->viewport()->installEventFilter(this);
    (new QVBoxLayout(TabPracePopis))->addWidget(MemoUdr);

    TabSheet8 = stranka("TabSheet8", QStringLiteral("+ Pracovník"));
    auto* pracovnici = new QGridLayout(TabSheet8);
    for (int i = 0; i < 4; ++i) {
        // The first row keeps the bare object name and the others are numbered from 2, giving
        // dbDalsiPracovnik, dbDalsiPracovnik2 and so on up to 4.
        const QString cislo = i == 0 ? QString() : QString::number(i + 1);
        dbDalsiPracovnik[i] = new LookupCombo(pole("OsobniCislo"),
                                              {{pole("OsobniCislo"), QStringLiteral("č.")},
                                               {pole("Prijmeni"), QStringLiteral("Příjmení")},
                                               {pole("Jmeno"), QStringLiteral("Jméno")},
                                               {pole("KodProfs"), QStringLiteral("Profese")}},
                                              TabSheet8);
        dbDalsiPracovnik[i]->setObjectName(QStringLiteral("dbDalsiPracovnik") + cislo);
        dbDalsiPracovnik[i]->setDropDownWidth(450);
        dbDalsiPracovnik[i]->setFixedWidth(160);
        dbJmenoDalsiPracovnik[i] = new QLineEdit(TabSheet8);
        dbJmenoDalsiPracovnik[i]->setObjectName(QStringLiteral("dbJmenoDalsiPracovnik") + cislo);
        dbJmenoDalsiPracovnik[i]->setReadOnly(true);
        dbJmenoDalsiPracovnik[i]->setMinimumWidth(300);
        dbDalsiKodProfs[i] = new QLineEdit(TabSheet8);
        dbDalsiKodProfs[i]->setObjectName(QStringLiteral("dbDalsiKodProfs") + cislo);
        dbDalsiKodProfs[i]->hide();
        pracovnici->addWidget(new QLabel(QStringLiteral("Pracovník %1").arg(i + 1), TabSheet8), i, 0);
        pracovnici->addWidget(dbDalsiPracovnik[i], i, 1);
        pracovnici->addWidget(dbJmenoDalsiPracovnik[i], i, 2);
        // The index is captured by value, since the loop variable is gone when the signal arrives.
        // The handler counts from 1, so row 0 is passed as 1.
        connect(dbDalsiPracovnik[i], &LookupCombo::changed, this,
                [this, i] { dbDalsiPracovnikPropertiesChange(i + 1); });
    }
    pracovnici->setRowStretch(4, 1);
    pracovnici->setColumnStretch(3, 1);

    TabPraceTypOpr = stranka("TabPraceTypOpr", QStringLiteral("Typ opravy"));
    auto* typy = new QGridLayout(TabPraceTypOpr);
    for (int i = 0; i < 6; ++i) {
        // Each of the six lists has its own key column, Typ1 to Typ6, so a combo has to be built
        // with the number of its own list.
        const QString klic = QStringLiteral("Typ%1").arg(i + 1);
        dbTypOpravy[i] = new LookupCombo(
            klic, {{klic, QStringLiteral("Typ")}, {pole("Nazev"), QStringLiteral("Název")}}, TabPraceTypOpr);
        dbTypOpravy[i]->setObjectName(QStringLiteral("dbTypOpravy%1").arg(i + 1));
        dbTypOpravy[i]->setDropDownWidth(400);
        dbTypOpravy[i]->setFixedWidth(160);
        typy->addWidget(new QLabel(QStringLiteral("Typ opravy %1").arg(i + 1), TabPraceTypOpr), i, 0);
        typy->addWidget(dbTypOpravy[i], i, 1);
    }
    typy->setRowStretch(6, 1);
    typy->setColumnStretch(2, 1);

    TabPraceMat = stranka("TabPraceMat", QStringLiteral("Materiál"));
    SMDBGrid1 = new core::DatasetGrid(TabPraceMat);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    SMDBGrid1->installEventFilter(this);
    SMDBGrid1->setDataset(*dm_.memUdrzbyMat, {{pole("KodMat"), QStringLiteral("Materiál")},
                                              {pole("NazevMatCalc"), QStringLiteral("Název")},
                                              {pole("Mnozstvi"), QStringLiteral("Množství")}});
    // Only the quantity is typed; the material comes from the parts, the catalogue or the scanner.
    for (int i = 0; i < SMDBGrid1->columns().size(); ++i) {
        core::GridColumn sloupec = SMDBGrid1->column(i);
        sloupec.readOnly = sloupec.fieldName.compare(pole("Mnozstvi"), Qt::CaseInsensitive) != 0;
        SMDBGrid1->setColumn(i, sloupec);
    }
    SMDBGrid1->setEditing(true);
    // The predicate limits the number editor to the quantity column. The index is checked against
    // the column count first, because column() is then called with it. Quantities take up to four
    // decimals and start at zero.
    SMDBGrid1->setItemDelegate(new NumberDelegate(
        [this](const QModelIndex& index) {
            return index.column() < SMDBGrid1->columns().size() &&
                   SMDBGrid1->column(index.column())
                           .fieldName.compare(pole("Mnozstvi"), Qt::CaseInsensitive) == 0;
        },
        {.decimals = 4, .minimum = 0}, SMDBGrid1));
    SMDBGrid1EditButton = new QToolButton(TabPraceMat);
    SMDBGrid1EditButton->setObjectName(QStringLiteral("SMDBGrid1EditButton"));
    SMDBGrid1EditButton->setText(QStringLiteral("…"));
    DBNavigator8 = new core::DatasetNavigator(*dm_.memUdrzbyMat, TabPraceMat);
    DBNavigator8->setObjectName(QStringLiteral("DBNavigator8"));
    LMDButton13 = tlacitkoCtecky("LMDButton13", TabPraceMat);
    btnPrevodkaZeZapisu = new QPushButton(QStringLiteral("Převodka"), TabPraceMat);
    btnPrevodkaZeZapisu->setObjectName(QStringLiteral("btnPrevodkaZeZapisu"));
    btnPrevodkaZeZapisu->setEnabled(false);
    btnCameraPrace = new QPushButton(QStringLiteral("Foto"), this);
    btnCameraPrace->setObjectName(QStringLiteral("btnCameraPrace"));
    auto* materialTlacitka = new QHBoxLayout;
    materialTlacitka->addWidget(DBNavigator8);
    materialTlacitka->addWidget(SMDBGrid1EditButton);
    materialTlacitka->addWidget(LMDButton13);
    materialTlacitka->addWidget(btnPrevodkaZeZapisu);
    materialTlacitka->addStretch(1);
    auto* material = new QVBoxLayout(TabPraceMat);
    material->addWidget(SMDBGrid1, 1);
    material->addLayout(materialTlacitka);

    pmFotoPrace = new QMenu(this);
    pmFotoPrace->setObjectName(QStringLiteral("pmFotoPrace"));
    connect(pmFotoPrace->addAction(QStringLiteral("Odstranit")), &QAction::triggered, this,
            &TabZapisPrace::OdstranitFotoPraceClick);
    // Can be built no earlier than this, as it takes the tab widget, the note page and the photo
    // menu. The two copies below read from it and must follow.
    fotoZalozky_.emplace(*PageControl5, *TabPracePopis, fotky_, QStringLiteral("TabPraceFoto"),
                         QStringLiteral("ImageBoxPrace"), pmFotoPrace);
    std::copy(std::begin(fotoZalozky_->zalozky), std::end(fotoZalozky_->zalozky), TabPraceFoto);
    std::copy(std::begin(fotoZalozky_->prohlizece), std::end(fotoZalozky_->prohlizece), ImageBoxPrace);

    LMDButton10 = new QPushButton(QStringLiteral("HOTOVO"), this);
    LMDButton10->setObjectName(QStringLiteral("LMDButton10"));
    LMDButton12 = new QPushButton(QStringLiteral("Přerušení"), this);
    LMDButton12->setObjectName(QStringLiteral("LMDButton12"));
    LMDButton3 = new QPushButton(QStringLiteral("Zrušit"), this);
    LMDButton3->setObjectName(QStringLiteral("LMDButton3"));
    for (QPushButton* b : {LMDButton10, LMDButton12, LMDButton3})
        b->setMinimumHeight(48);
    // The label needs an anchor in its text, because linkActivated is emitted for a clicked link
    // and not for a click on plain text.
    Prostoj = new QLabel(QStringLiteral("<a href=\"#\">prostoj</a>"), this);
    Prostoj->setObjectName(QStringLiteral("Prostoj"));
    // The panel is a child of this page but is not added to a layout, so it floats over the page.
    // ProstojClick() places and sizes it by hand.
    PanelProstoj = new PanelProstoje(dm_, *form_.TimePanel, this);

    for (QWidget* w : std::initializer_list<QWidget*>{dbStartCasUdr, dbKonecCasUdr})
        w->setFixedWidth(90);
    for (QWidget* w : std::initializer_list<QWidget*>{dbEvidCisloUdr, dbStartUdr, dbKonecUdr, dbPlanJekZapisu,
                                                      dbPorHlasUdr2, dbPorHlas})
        w->setFixedWidth(160);
    // The trailing stretch keeps the widgets of a row together on the left. The returned layout
    // has no parent until addLayout() puts it into the grid, which then owns it.
    const auto radek = [this](std::initializer_list<QWidget*> widgets) {
        auto* r = new QHBoxLayout;
        for (QWidget* w : widgets)
            r->addWidget(w);
        r->addStretch(1);
        return r;
    };
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Stroj"), this), 0, 0);
    g->addLayout(radek({dbEvidCisloUdr, dbNazevUdr, btnBarcodeUdr}), 0, 1);
    dbNazevUdr->setMinimumWidth(400);
    g->addWidget(new QLabel(QStringLiteral("Začátek"), this), 1, 0);
    g->addLayout(radek({dbStartUdr, dbStartCasUdr, dbTypUdr}), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Konec"), this), 2, 0);
    g->addLayout(radek({dbKonecUdr, dbKonecCasUdr, btnTed}), 2, 1);
    g->addWidget(lPlan, 3, 0);
    dbPlanTypUdr->setFixedWidth(160);
    g->addLayout(radek({dbPlanJekZapisu, dbPlanTypUdr, dbPlanDatumP, btnPopisUdr, dbDefaultTime}), 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Hlášení"), this), 4, 0);
    dbPorHlasZkratka->setMinimumWidth(400);
    g->addLayout(radek({dbPorHlasUdr2, dbPorHlas, dbPorHlasZkratka, btnHlasZprace}), 4, 1);
    g->setColumnStretch(1, 1);
    auto* tlacitka = new QHBoxLayout;
    tlacitka->addWidget(Prostoj);
    tlacitka->addStretch(1);
    tlacitka->addWidget(btnCameraPrace);
    tlacitka->addWidget(LMDButton10);
    tlacitka->addWidget(LMDButton12);
    tlacitka->addWidget(LMDButton3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(PageControl5, 1);
    layout->addLayout(tlacitka);

    form_.TimePanel->attach(dbStartCasUdr);
    form_.TimePanel->attach(dbKonecCasUdr);
    connect(dbEvidCisloUdr, &LookupCombo::changed, this, &TabZapisPrace::dbEvidCisloUdrzbyPropertiesChange);
    connect(dbEvidCisloUdr, &LookupCombo::dropDownOpening, this,
            &TabZapisPrace::dbEvidCisloUdrPropertiesInitPopup);
    connect(dbPlanJekZapisu, &LookupCombo::dropDownOpening, this,
            &TabZapisPrace::dbPlanJekZapisuPropertiesInitPopup);
    connect(dbPorHlasUdr2, &LookupCombo::dropDownOpening, this,
            &TabZapisPrace::dbPorHlasUdr2PropertiesInitPopup);
    for (LookupCombo* c : dbDalsiPracovnik)
        connect(c, &LookupCombo::dropDownOpening, this, &TabZapisPrace::cxLookupComboBox1PropertiesInitPopup);
    for (int i = 0; i < 6; ++i)
        connect(dbTypOpravy[i], &LookupCombo::dropDownOpening, this,
                [this, i] { dbTypOpravyPropertiesInitPopup(i + 1); });
    connect(dbStartUdr, &QDateEdit::dateChanged, this, &TabZapisPrace::dbStartUdrPropertiesChange);
    connect(dbKonecUdr, &QDateEdit::dateChanged, this, &TabZapisPrace::dbKonecUdrPropertiesChange);
    connect(btnTed, &QPushButton::clicked, this, &TabZapisPrace::btnTedClick);
    connect(dbTypUdr, &RadioGroup::itemIndexChanged, this, &TabZapisPrace::dbTypUdrPropertiesChange);
    connect(dbPlanJekZapisu, &LookupCombo::changed, this, &TabZapisPrace::dbPlanJekZapisuPropertiesChange);
    connect(btnPopisUdr, &QPushButton::clicked, this, &TabZapisPrace::btnPopisUdrClick);
    connect(dbPorHlasUdr2, &LookupCombo::changed, this, &TabZapisPrace::dbPorHlasUdr2PropertiesChange);
    connect(btnHlasZprace, &QPushButton::clicked, this, &TabZapisPrace::btnHlasZpraceClick);
    connect(btnCameraPrace, &QPushButton::clicked, this, &TabZapisPrace::btnCameraPraceClick);
    connect(dbTypOpravy[0], &LookupCombo::changed, this, &TabZapisPrace::dbTypOpravy1PropertiesChange);
    connect(dbTypOpravy[1], &LookupCombo::changed, this, &TabZapisPrace::dbTypOpravy2PropertiesChange);
    // The signal reports the new page but not the one being left, so the lambda remembers it
    // between calls. Moving from repair types to material first closes the six type lists, then
    // runs the material page's handler. The remembered page starts as null, so the first change
    // closes nothing.
    connect(PageControl5, &QTabWidget::currentChanged, this,
            [this, predchozi = static_cast<QWidget*>(nullptr)]() mutable {
                QWidget* aktualni = PageControl5->currentWidget();
                if (predchozi == TabPraceTypOpr && aktualni != TabPraceTypOpr)
                    TabPraceTypOprHide();
                if (aktualni == TabPraceTypOpr)
                    TabPraceTypOprShow();
                if (aktualni == TabPraceMat)
                    TabPraceMatShow();
                predchozi = aktualni;
            });
    connect(SMDBGrid1EditButton, &QToolButton::clicked, this, &TabZapisPrace::SMDBGrid1EditButtonClick);
    connect(Prostoj, &QLabel::linkActivated, this, &TabZapisPrace::ProstojClick);
    // The panel has no access to the times of the entry, so the click is handled here and passes
    // the start and end as they stand at that moment.
    connect(PanelProstoj->btnNaplnProstoj, &QPushButton::clicked, this, [this] {
        PanelProstoj->btnNaplnProstojClick(PanelProstoje::datum(dbStartUdr), dbStartCasUdr->time(),
                                           PanelProstoje::datum(dbKonecUdr), dbKonecCasUdr->time());
    });
    // Removes the colour that oznacit() puts on both halves of the downtime end. Code that sets
    // this date must therefore colour the fields afterwards.
    connect(PanelProstoj->dbKonecProstoj, &QDateEdit::dateChanged, this, [this] {
        obarvit(PanelProstoj->dbKonecProstoj, core::colour::clWindow);
        obarvit(PanelProstoj->dbKonecCasProstoj, core::colour::clWindow);
    });
    connect(LMDButton10, &QPushButton::clicked, this, &TabZapisPrace::LMDButton10Click);
    connect(LMDButton12, &QPushButton::clicked, this, &TabZapisPrace::LMDButton12Click);
    connect(LMDButton3, &QPushButton::clicked, this, &TabZapisPrace::LMDButton3Click);
}

int TabZapisPrace::kodInstalace() const {
    return form_.Instalace.code();
}

// When the signed-in user counts as the worker, a personal number of at least 1 is needed. With 0
// or less the warning is shown and the page stays closed.
void TabZapisPrace::btnZapisPraceClick() {
    if (form_.TabParametry->ParamUisJePracovnik->isChecked() && form_.Prihlaseni.OsCis < 1) {
        core::showWarning(TfrmMain::NazevProgramu(), ids(741));
        return;
    }
    OtevritZapisPrace(false);
}

// Opens the page for a new entry, or with reopen set brings back the one whose values are still in
// the widgets. A new entry is emptied before the lists are attached.
void TabZapisPrace::OtevritZapisPrace(bool reopen) {
    // A second request while the page is already in front does nothing. Going on would empty an
    // entry the user is still filling in.
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    // Zero means that no report has been synchronised during this entry. UlozitPraci() tests it
    // before offering to send a record linked to a report written here.
    PosledniSynchHlaseni = 0;
    pokracovani_ = false;
    // tblUdrzby is opened again on demand by the plan handler, when it looks for an interrupted
    // record of the same plan line.
    for (db::Dataset* d : {dm_.tblUdrzby, dm_.tblPlanVTX2, dm_.fftUdrzbyVTX, dm_.fftUdrzbyProfs2,
                           dm_.fftUdrzbyPrac2, dm_.fftUdrzbyMat2})
        if (d) // the central ones exist while the central database is connected
            d->close();
    if (!reopen)
        vyprazdnit();
    // After vyprazdnit() the material list is already open. On reopening it may be open too, and
    // then it is left alone so that the rows entered so far stay.
    if (!dm_.memUdrzbyMat->isActive())
        dm_.memUdrzbyMat->open();
    form_.WaitIcon->show();
    // Gives the wait icon a chance to be painted before the opening of the tables below holds up
    // the event loop.
    QCoreApplication::processEvents();
    TabZapisPraceShow();
    form_.PageControl1->showSheet(QStringLiteral("TabMatCis"));
    ukazatStrojeVedleZapisu(form_, kZalozka);
    if (!dm_.tblStroje->isActive())
        dm_.tblStroje->open();
    for (db::Dataset* d : {dm_.tblHlaseni, dm_.tblMatCis})
        if (!d->isActive())
            d->open();
    cxLookupComboBox1PropertiesInitPopup();
    TabPraceTypOprShow();
    PageControl5->setCurrentWidget(TabPracePopis);
    vyprazdnitFotky();
    ukazatPanel(377, !reopen);
    if (reopen) {
        // The machine is set again so that its handler runs as for a fresh choice.
        const QString stroj = dbEvidCisloUdr->text();
        // Clearing first makes sure the text really changes, as setting an equal text might not
        // signal. The handler also moves the start to the present minute and clears the plan line
        // and the picked report.
        dbEvidCisloUdr->clear();
        dbEvidCisloUdr->setText(stroj);
    }
    form_.WaitIcon->hide();
    // A new entry has no machine yet, so scanning is started for it. A reopened one already
    // carries its machine.
    if (!reopen)
        spustitCteckuPriZapisu(form_, btnBarcodeUdr);
}

void TabZapisPrace::ukazatPanel(int idsTitulku, bool odTed) {
    form_.showInactivePanel(ids(idsTitulku), odTed);
}

// Puts the page back to the state of a new repair. Several setters here run handlers that fill
// other fields, so the defaults that must survive are written last.
void TabZapisPrace::vyprazdnit() {
    // An entry continued from an interrupted record locks these controls, and the widgets are
    // reused for the next entry, so they have to be unlocked here.
    for (QWidget* w : {static_cast<QWidget*>(dbEvidCisloUdr), static_cast<QWidget*>(btnBarcodeUdr),
                       static_cast<QWidget*>(dbNazevUdr), static_cast<QWidget*>(dbTypUdr)})
        w->setEnabled(true);
    dbTypUdr->setItemIndex(0);
    vymazatPlan();
    dbPlanJekZapisuPuv->clear();
    dbPlanPCPuv->clear();
    dbOpravaPC->clear();
    PanelProstoj->btnVymazProstojClick();
    PanelProstoj->hide();
    dbEvidCisloUdr->clear();
    dbNazevUdr->clear();
    // A date editor cannot be empty, so the date from bezData() stands for "not entered". zapis()
    // reads it through datum() and tests the result for validity.
    dbStartUdr->setDate(PanelProstoje::bezData());
    dbStartCasUdr->setTime(QTime(0, 0));
    dbKonecUdr->setDate(PanelProstoje::bezData());
    dbKonecCasUdr->setTime(QTime(0, 0));
    dbPorHlasUdr2->clear();
    dbPorHlas->clear();
    dbPorHlasZkratka->clear();
    MemoUdr->clear();
    for (LookupCombo* t : dbTypOpravy)
        t->clear();
    if (kodInstalace() == kKod150819)
        zamknoutCasy150819(false);
    vymazatPracovniky();
    // Returns from the fixed report number to the picker. zapis() records which of the two is
    // showing, so visibility is part of the entry and not just its looks.
    dbPorHlasUdr2->show();
    dbPorHlas->hide();
    dbPorHlasZkratka->hide();
    // Closing and opening starts the material list over, so that rows of the previous entry are
    // not carried into this one.
    dm_.memUdrzbyMat->close();
    dm_.memUdrzbyMat->open();
    // Comes after the repair types and the report have been cleared, because clearing the report
    // also empties the second repair type.
    vyplnitTypyOpravy(form_.Prihlaseni.ImplOsOpr);
}

void TabZapisPrace::vymazatPracovniky() {
    for (int i = 0; i < 4; ++i) {
        dbDalsiPracovnik[i]->clear();
        dbJmenoDalsiPracovnik[i]->clear();
        dbDalsiKodProfs[i]->clear();
    }
}

// Clears the choice together with its details. Emptying the combo can run its change handler, so a
// caller inside that handler has to block the combo's signals first.
void TabZapisPrace::vymazatPlan() {
    dbPlanJekZapisu->clear();
    vymazatPolePlanu();
}

// Leaves the text of the combo alone, which lets the combo's own change handler call this while
// the user is still typing a name that is not in the list.
void TabZapisPrace::vymazatPolePlanu() {
    for (QLineEdit* e : {dbPlanTypUdr, dbPlanStupen, dbPlanPC, dbPlanRadaStup})
        e->clear();
    dbPlanDatumP->setDate(PanelProstoje::bezData());
    dbPlanDatumP->hide();
    dbDefaultTime->clear();
    dbDefaultTime->hide();
}

// Finds a kind of maintenance by name, ignoring case, and copies its TypOpr1 to TypOpr6 into the
// six fields. An empty or unknown name leaves the fields as they were.
void TabZapisPrace::vyplnitTypyOpravy(const QString& druh) {
    db::Dataset& stupne = *dm_.tblStupneUdrzby;
    if (druh.isEmpty())
        return;
    // The lists are attached before the texts are set, so that each combo can look its value up.
    TabPraceTypOprShow();
    stupne.open();
    if (stupne.locate({pole("Nazev")}, {druh}, {.caseInsensitive = true}))
        for (int i = 0; i < 6; ++i)
            dbTypOpravy[i]->setText(stupne.value(QStringLiteral("TypOpr%1").arg(i + 1)).toString());
    stupne.close();
}

// Locks or releases the times and the work type together. btnTed belongs to the group because it
// would otherwise still write an end time into locked fields.
void TabZapisPrace::zamknoutCasy150819(bool zamknout) {
    for (QWidget* w : {static_cast<QWidget*>(dbStartUdr), static_cast<QWidget*>(dbStartCasUdr),
                       static_cast<QWidget*>(dbKonecUdr), static_cast<QWidget*>(dbKonecCasUdr),
                       static_cast<QWidget*>(btnTed), static_cast<QWidget*>(dbTypUdr)})
        w->setEnabled(!zamknout);
}

void TabZapisPrace::vyprazdnitFotky() {
    fotoZalozky_->vyprazdnit();
}

void TabZapisPrace::btnCameraPraceClick() {
    // The camera is started through a callback supplied from outside. While none is set, the
    // button does nothing.
    if (SpustitFotoaparat)
        SpustitFotoaparat();
}

bool TabZapisPrace::plnoFotek() const {
    return fotoZalozky_->plno();
}

bool TabZapisPrace::vlozitFoto(const QString& cesta) {
    return fotoZalozky_->vlozit(cesta);
}

void TabZapisPrace::OdstranitFotoPraceClick() {
    fotoZalozky_->odstranitAktivni();
}

// Runs on each show of the page and from both ways of opening an entry, so it attaches a list only
// where one is absent and may be repeated freely.
void TabZapisPrace::TabZapisPraceShow() {
    if (!dbEvidCisloUdr->listSource())
        dbEvidCisloUdr->setListSource(dm_.tblStroje);
    // The first combo answers for all four, since the call below attaches the same worker list to
    // each of them.
    if (!dbDalsiPracovnik[0]->listSource())
        cxLookupComboBox1PropertiesInitPopup(); // a typed worker is looked up in the workers the user may
                                                // pick
}

// The local connection is checked before the machine list is used, and recovery is started if it
// has gone.
void TabZapisPrace::dbEvidCisloUdrPropertiesInitPopup() {
    if (!form_.connections().lokalniSpojeniZije())
        form_.recovery().recover();
}

// Takes a number from 1 to 6 and uses it without a check to index two arrays from 0, so 3 opens
// m_TypOpr3 and attaches it to dbTypOpravy[2].
void TabZapisPrace::dbTypOpravyPropertiesInitPopup(int kolikata) {
    db::Dataset* seznamy[] = {dm_.m_TypOpr1, dm_.m_TypOpr2, dm_.m_TypOpr3,
                              dm_.m_TypOpr4, dm_.m_TypOpr5, dm_.m_TypOpr6};
    db::Dataset* seznam = seznamy[kolikata - 1];
    if (!seznam->isActive())
        seznam->open();
    dbTypOpravy[kolikata - 1]->setListSource(seznam);
}

void TabZapisPrace::showEvent(QShowEvent* event) {
    TabZapisPraceShow();
    QWidget::showEvent(event);
}

// Treats each change of machine as a new choice: whatever depended on the previous machine is
// cleared, and the plan and report lists are filtered again. Code that loads a saved record must
// set the machine first and the dependent fields afterwards.
void TabZapisPrace::dbEvidCisloUdrzbyPropertiesChange() {
    obarvit(dbEvidCisloUdr->edit(), core::colour::clWindow);
    const bool kod150819 = kodInstalace() == kKod150819;
    if (!dbEvidCisloUdr->text().isEmpty()) {
        // The machine table stands on the typed machine only after a successful lookup. Without
        // the test, an unknown number would be shown with the name of some other row.
        dbNazevUdr->setText(dbEvidCisloUdr->found() ? dm_.tblStroje->value(pole("Nazev")).toString()
                                                    : QString());
        const QDateTime ted = form_.clock().now();
        dbStartUdr->setDate(ted.date());
        dbStartCasUdr->setTime(naMinuty(ted.time()));
        dbPorHlasUdr2->clear();
        btnHlasZprace->setEnabled(true);
        // With this installation code the work type is chosen before the machine and then frozen.
        // If it is preventive, index 1, the times are locked as well and the end is emptied.
        // Clearing the machine releases them all again.
        if (kod150819) {
            if (dbTypUdr->itemIndex() == 1) {
                zamknoutCasy150819(true);
                dbKonecUdr->setDate(PanelProstoje::bezData());
                dbKonecCasUdr->setTime(QTime(0, 0));
            }
            dbTypUdr->setEnabled(false);
        }
    } else {
        dbNazevUdr->clear();
        dbPorHlasUdr2->clear();
        btnHlasZprace->setEnabled(false);
        if (kod150819)
            zamknoutCasy150819(false);
    }
    // Other installations go back to repair with each machine. Here the type chosen beforehand has
    // to stay, because the lock above depends on it.
    if (!kod150819)
        dbTypUdr->setItemIndex(0);
    // Called even though a change of type clears the plan too: if the type was already 0, its
    // handler may not run, and the line of the previous machine would remain.
    vymazatPlan();
    dbPlanJekZapisuPropertiesInitPopup(); // a line typed next is looked for on this machine
    form_.hideScreen(QStringLiteral("TabPopisUdr"));
    dbPorHlasUdr2PropertiesInitPopup();
}

void TabZapisPrace::dbStartUdrPropertiesChange() {
    obarvit(dbStartUdr, core::colour::clWindow);
    obarvit(dbStartCasUdr, core::colour::clWindow);
}

void TabZapisPrace::dbKonecUdrPropertiesChange() {
    obarvit(dbKonecUdr, core::colour::clWindow);
    obarvit(dbKonecCasUdr, core::colour::clWindow);
}

void TabZapisPrace::btnTedClick() {
    const QDateTime ted = form_.clock().now();
    dbKonecUdr->setDate(ted.date());
    dbKonecCasUdr->setTime(naMinuty(ted.time()));
    // Called directly because dateChanged is not emitted when the end date is already today. The
    // colouring would then stay although the time has just been filled in.
    dbKonecUdrPropertiesChange();
}

// The plan list is filtered by work type, so a line chosen under the old type is dropped and the
// list is built again before anything else.
void TabZapisPrace::dbTypUdrPropertiesChange() {
    vymazatPlan();
    dbPlanJekZapisuPropertiesInitPopup();
    const bool prevence = dbTypUdr->itemIndex() == 1;
    if (prevence) {
        for (QWidget* w : {static_cast<QWidget*>(lPlan), static_cast<QWidget*>(dbPlanJekZapisu),
                           static_cast<QWidget*>(btnPopisUdr), static_cast<QWidget*>(dbPlanTypUdr)})
            w->show();
        return;
    }
    dbDefaultTime->clear();
    dbDefaultTime->hide();
    // A repair starts with the types of the user's default kind, while preventive work gets its
    // types from the plan line once one is chosen.
    vyplnitTypyOpravy(form_.Prihlaseni.ImplOsOpr);
}

// Offers the plan lines of the entry's machine that suit the work type. For machine 12 and
// preventive work the filter reads [EvidCisloStroje] = '12' AND [TypUdr] <> 'Oprava'. With no
// machine it compares with an empty text.
void TabZapisPrace::dbPlanJekZapisuPropertiesInitPopup() {
    db::Dataset& plan = *dm_.tblPlanVTX;
    const bool prevence = dbTypUdr->itemIndex() == 1;
    plan.setFilter(QStringLiteral("[EvidCisloStroje] = ") + uvozovky(dbEvidCisloUdr->text()) +
                   (prevence ? QStringLiteral(" AND [TypUdr] <> 'Oprava'")
                             : QStringLiteral(" AND [TypUdr] = 'Oprava'")));
    plan.setFiltered(true);
    if (!plan.isActive())
        plan.open();
    dbPlanJekZapisu->setListSource(&plan);
}

// A kind of maintenance is restricted only if the rights table has a row for it. With rows for
// users 3 and 7, user 5 is refused, while a kind without any row is open to everybody.
bool TabZapisPrace::MaPravoNaDruhUdrzby(const QString& druh) {
    db::Dataset& prava = *dm_.tblDrUdrRightsVTX;
    prava.open();
    bool nejakyRadek = false;
    bool pravo = false;
    for (prava.first(); !prava.eof(); prava.next()) {
        if (QString::compare(prava.value(pole("IDprof")).toString(), druh, Qt::CaseInsensitive) != 0)
            continue;
        nejakyRadek = true;
        // The earlier result is kept in the expression, so a match found on one row is not undone
        // by a later row for another user.
        pravo = pravo || prava.value(pole("KODUIS")).toInt() == form_.Prihlaseni.KodUIS;
    }
    prava.close();
    return !nejakyRadek || pravo;
}

// Takes over a plan line in a fixed order: permission first, then the search for an interrupted
// duplicate, and the fields last. A refused line therefore leaves none of its values behind.
void TabZapisPrace::dbPlanJekZapisuPropertiesChange() {
    obarvit(dbPlanJekZapisu->edit(), core::colour::clWindow);
    db::Dataset& plan = *dm_.tblPlanVTX;
    if (!plan.isActive() || !dbPlanJekZapisu->found() ||
        plan.value(pole("DruhUdrzby")).toString().isEmpty()) {
        // What a line filled in before goes with it, so that no other kind is saved with its fields.
        vymazatPolePlanu();
        return;
    }
    const QString druh = plan.value(pole("DruhUdrzby")).toString();
    // The combo's signals are blocked while it is cleared, otherwise this handler would start
    // again inside itself. The kind was copied to druh beforehand, as the plan table is closed
    // here.
    const auto odmitnout = [this, &plan] {
        plan.close();
        const QSignalBlocker ticho(dbPlanJekZapisu);
        vymazatPlan();
        dbDefaultTime->hide();
    };
    if (!MaPravoNaDruhUdrzby(druh)) {
        odmitnout();
        core::showWarning(QStringLiteral("VORTANEX"), ids(988));
        return;
    }
    // Applies to new entries. A continued entry would find its own interrupted record in this
    // search and be refused.
    if (form_.PageControl1->isSheetVisible(kZalozka) && !pokracovani_) {
        db::Dataset& udrzby = *dm_.tblUdrzby;
        if (!udrzby.isActive())
            udrzby.open();
        // MotoHodiny holds the PC of the plan line the record was made for, and LMDButton14Click()
        // reads it back in the same sense. The same kind on the same machine with another PC is
        // thus not a duplicate.
        if (udrzby.locate({pole("EvidCisloStroje"), pole("DruhUdrzby"), pole("MotoHodiny"), pole("JeNP")},
                          {dbEvidCisloUdr->text(), druh, plan.value(pole("PC")), true},
                          {.caseInsensitive = true})) {
            odmitnout();
            core::showWarning(TfrmMain::NazevProgramu(),
                              QStringLiteral("Tato údržba je již zadaná jako přerušená. Nelze vybrat!"));
            return;
        }
    }
    dbPlanTypUdr->setText(plan.value(pole("TypUdr")).toString());
    dbPlanStupen->setText(plan.value(pole("Stupen")).toString());
    dbPlanPC->setText(plan.value(pole("PC")).toString());
    dbPlanRadaStup->setText(plan.value(pole("RadaStup")).toString());
    dbPlanDatumP->setDate(plan.value(pole("DatumP")).toDate());
    dbPlanDatumP->show();
    db::Dataset& stupne = *dm_.tblStupneUdrzby;
    stupne.open();
    if (stupne.locate({pole("Nazev")}, {druh}, {.caseInsensitive = true})) {
        TabPraceTypOprShow();
        for (int i = 0; i < 6; ++i)
            dbTypOpravy[i]->setText(stupne.value(QStringLiteral("TypOpr%1").arg(i + 1)).toString());
        const QString typProstoje = stupne.value(pole("TypProstoje")).toString();
        // A kind without a downtime type leaves the one already in the panel, instead of erasing
        // it.
        if (!typProstoje.isEmpty())
            PanelProstoj->dbTypProstoje->setText(typProstoje);
        // With TrvaniMin 45 the label reads "normovaný čas: 45 min". It is hidden whenever the
        // plan fields are cleared.
        dbDefaultTime->setText(QStringLiteral("normovaný čas: ") +
                               stupne.value(pole("TrvaniMin")).toString() + QStringLiteral(" min"));
        dbDefaultTime->show();
    }
    stupne.close();
}

// The table is left open on the found row while the description sheet is brought to the front. A
// name that is not found opens no sheet.
void TabZapisPrace::btnPopisUdrClick() {
    db::Dataset& stupne = *dm_.tblStupneUdrzby;
    stupne.open();
    if (stupne.locate({pole("Nazev")}, {dbPlanJekZapisu->text()}, {.caseInsensitive = true})) {
        form_.PageControl1->showSheet(QStringLiteral("TabPopisUdr"));
        form_.PageControl1->setCurrentWidget(form_.PageControl1->sheet(QStringLiteral("TabPopisUdr")));
    }
}

// Offers the unsettled reports of the entry's machine. It must run after the machine is set and
// before a report number is put into the combo, since the number is looked up in this list.
void TabZapisPrace::dbPorHlasUdr2PropertiesInitPopup() {
    db::Dataset& hlaseni = *dm_.tblHlaseniVTX;
    hlaseni.setFilter(QStringLiteral("[EvidCislo] = ") + uvozovky(dbEvidCisloUdr->text()) +
                      QStringLiteral(" AND [Vyrizeno] = false"));
    hlaseni.setFiltered(true);
    if (!hlaseni.isActive())
        hlaseni.open();
    dbPorHlasUdr2->setListSource(&hlaseni);
}

// Picking a report fills in its short text. When the report is cleared or not found, the second
// repair type is emptied too, so code that sets both has to write the repair types after the
// report.
void TabZapisPrace::dbPorHlasUdr2PropertiesChange() {
    if (!dbPorHlasUdr2->text().isEmpty() && dbPorHlasUdr2->found()) {
        dbPorHlasZkratka->setText(dm_.tblHlaseniVTX->value(pole("ZkratkaHlas")).toString());
        dbPorHlasZkratka->show();
        if (kodInstalace() == kKod150819)
            dbTypOpravy[1]->setText(dm_.tblHlaseniVTX->value(pole("TypHlas")).toString());
        return;
    }
    dbPorHlasZkratka->clear();
    dbTypOpravy[1]->clear();
}

// The four combos share one dataset and thus one current row. Values for a combo must be read
// right after its own lookup, before another combo moves that row.
void TabZapisPrace::cxLookupComboBox1PropertiesInitPopup() {
    dm_.m_Pracovnici->setFiltered(true);
    if (!dm_.m_Pracovnici->isActive())
        dm_.m_Pracovnici->open();
    for (LookupCombo* c : dbDalsiPracovnik)
        c->setListSource(dm_.m_Pracovnici);
}

// Takes a position from 1 to 4. The name and the hidden profession code follow the chosen worker,
// and both are cleared when the lookup fails, so that the number is not saved with the profession
// of somebody else.
void TabZapisPrace::dbDalsiPracovnikPropertiesChange(int kolikaty) {
    const int i = kolikaty - 1;
    LookupCombo* vyber = dbDalsiPracovnik[i];
    const bool vybran = !vyber->text().isEmpty() && vyber->found();
    // When the signed-in user counts as the worker, choosing the same personal number again is
    // undone. With OsCis 120, picking 120 empties the row and picking 121 fills it. The signals
    // are blocked for that clearing, so the handler does not run twice.
    const bool jaSam = vybran && form_.TabParametry->ParamUisJePracovnik->isChecked() &&
                       dm_.m_Pracovnici->value(pole("OsobniCislo")).toLongLong() == form_.Prihlaseni.OsCis;
    if (!vybran || jaSam) {
        dbJmenoDalsiPracovnik[i]->clear();
        dbDalsiKodProfs[i]->clear();
        if (jaSam) {
            // The user is recorded anyway.
            const QSignalBlocker ticho(vyber);
            vyber->clear();
        }
        return;
    }
    const db::Dataset& lide = *dm_.m_Pracovnici;
    dbJmenoDalsiPracovnik[i]->setText(lide.value(pole("Prijmeni")).toString() + QLatin1Char(' ') +
                                      lide.value(pole("Jmeno")).toString());
    dbDalsiKodProfs[i]->setText(lide.value(pole("KodProfs")).toString());
}

// Also called before repair types are set from code, because leaving the types page closes these
// lists and a value could then not be looked up.
void TabZapisPrace::TabPraceTypOprShow() {
    for (int i = 1; i <= 6; ++i)
        dbTypOpravyPropertiesInitPopup(i);
}

void TabZapisPrace::TabPraceTypOprHide() {
    for (db::Dataset* d :
         {dm_.m_TypOpr1, dm_.m_TypOpr2, dm_.m_TypOpr3, dm_.m_TypOpr4, dm_.m_TypOpr5, dm_.m_TypOpr6})
        d->close();
}

// The first repair type decides the downtime type in the panel. An unknown type, or one without a
// downtime type, leaves the panel as it is. The list is opened if leaving the page has closed it.
void TabZapisPrace::dbTypOpravy1PropertiesChange() {
    obarvit(dbTypOpravy[0]->edit(), core::colour::clWindow);
    db::Dataset& typy = *dm_.m_TypOpr1;
    if (!typy.isActive())
        typy.open();
    const QString typ = dbTypOpravy[0]->text();
    if (typ.isEmpty() || !typy.locate({pole("Typ1")}, {typ}, {.caseInsensitive = true}))
        return;
    const QString typProstoje = typy.value(pole("TypProstoje")).toString();
    if (!typProstoje.isEmpty())
        PanelProstoj->dbTypProstoje->setText(typProstoje);
}

void TabZapisPrace::dbTypOpravy2PropertiesChange() {
    obarvit(dbTypOpravy[1]->edit(), core::colour::clWindow);
}

// With automatic scanning switched on, entering the material page acts like a press on its scanner
// button.
void TabZapisPrace::TabPraceMatShow() {
    if (form_.TabParametry->ParamAutoCteckaZapis->isChecked())
        LMDButton13->click();
}

// Sends the user to where material can be picked: the machine's own parts if there are any,
// otherwise the whole catalogue.
void TabZapisPrace::SMDBGrid1EditButtonClick() {
    // The parts hang on the machine list, which stands on the entry's machine.
    db::Dataset& dily = *dm_.tblSoucasti;
    if (!dily.isActive())
        dily.open();
    const bool zadne = dily.isEmpty();
    const QString zalozka = zadne ? QStringLiteral("TabMatCis") : QStringLiteral("TabStroje");
    form_.PageControl1->showSheet(zalozka);
    form_.PageControl1->setCurrentWidget(form_.PageControl1->sheet(zalozka));
    // The cast gives null when the sheet is the catalogue, so the switch to the parts page happens
    // just for the machine sheet.
    if (auto* stroje = qobject_cast<TabStroje*>(form_.PageControl1->sheet(zalozka)))
        stroje->PageControl2->setCurrentWidget(stroje->TabStrojeDily);
}

// Returns whether a work entry was open to receive the material, not whether the code was found.
// An unknown code adds no row, but the material page is still brought to the front and the result
// is true.
bool TabZapisPrace::pridatZKatalogu(const QString& kodMat) {
    if (!form_.PageControl1->isSheetVisible(kZalozka))
        return false;
    db::Dataset& materialy = *dm_.tblMatCis;
    if (!materialy.isActive())
        materialy.open();
    // The lookup ignores case, so the code is taken from the catalogue row and not from the
    // argument. A typed "ab1" is stored as "AB1" if the catalogue spells it so.
    if (materialy.locate({pole("KodMat")}, {kodMat}, {.caseInsensitive = true}))
        pridatMaterial(*dm_.memUdrzbyMat, materialy.value(pole("KodMat")).toString());
    form_.PageControl1->setCurrentWidget(this);
    PageControl5->setCurrentWidget(TabPraceMat);
    return true;
}

// Hands the machine of the entry to the callback that opens the report page. With no callback set,
// nothing happens.
void TabZapisPrace::btnHlasZpraceClick() {
    if (otevritZapisHlaseni)
        otevritZapisHlaseni(dbEvidCisloUdr->text());
}

// Ties the entry to a report that already has its number. The picker gives way to a read-only
// number, and the button is disabled so that a second report cannot be started for the same entry.
void TabZapisPrace::navazatNapsaneHlaseni(int porHlas, const QString& zkratka, const QString& typHlas) {
    if (kodInstalace() == kKod150819 && !typHlas.isEmpty())
        dbTypOpravy[1]->setText(typHlas);
    // The picker is hidden but keeps its text. The saving code receives the visibility of both
    // controls along with their values and can tell which number counts.
    dbPorHlasUdr2->hide();
    dbPorHlas->setText(QString::number(porHlas));
    dbPorHlas->show();
    dbPorHlasZkratka->setText(zkratka);
    dbPorHlasZkratka->show();
    btnHlasZprace->setEnabled(false);
}

void TabZapisPrace::ProstojClick() {
    if (PanelProstoj->isVisible()) {
        PanelProstoj->hide();
        return;
    }
    PanelProstoj->otevrit();
    // Puts the lower edge of the panel on the upper edge of the link. With the link at y 600 and a
    // preferred height of 200, the panel starts at 400. Both are children of this page, so they
    // share its coordinates.
    PanelProstoj->move(Prostoj->x(), Prostoj->y() - PanelProstoj->sizeHint().height());
    PanelProstoj->resize(PanelProstoj->sizeHint());
}

// Gathers the page into a plain record without changing any widget, so it can be called before a
// save that may still be refused.
ZapisPrace TabZapisPrace::zapis() const {
    ZapisPrace z;
    z.pokracovani = pokracovani_;
    z.druh = static_cast<DruhPrace>(dbTypUdr->itemIndex());
    z.EvidCislo = dbEvidCisloUdr->text();
    z.Nazev = dbNazevUdr->text();
    z.start = PanelProstoje::datum(dbStartUdr);
    z.startCas = dbStartCasUdr->time();
    z.konec = PanelProstoje::datum(dbKonecUdr);
    // The time editor shows 00:00 even when no end was entered. Copying it just for a valid date
    // keeps an open end from looking like midnight.
    if (z.konec.isValid())
        z.konecCas = dbKonecCasUdr->time();
    z.plan = dbPlanJekZapisu->text();
    z.planTypUdr = dbPlanTypUdr->text();
    // An empty or non-numeric text converts to 0, so 0 in the plan numbers and the report numbers
    // stands for "none".
    z.planStupen = dbPlanStupen->text().toInt();
    z.planPC = dbPlanPC->text().toLongLong();
    z.planRadaStup = dbPlanRadaStup->text().toInt();
    if (const QDate d = PanelProstoje::datum(dbPlanDatumP); d.isValid())
        z.planDatumP = QDateTime(d, QTime(0, 0));
    z.planPuv = dbPlanJekZapisuPuv->text();
    z.planPCPuv = dbPlanPCPuv->text().toLongLong();
    z.opravaPC = dbOpravaPC->text().toLongLong();
    // isHidden() reports the control's own state. isVisible() would also be false whenever the
    // page itself is not on screen, and the report would be lost.
    z.porHlasUdr2Viditelny = !dbPorHlasUdr2->isHidden();
    z.porHlasUdr2 = dbPorHlasUdr2->text().toLongLong();
    z.porHlasViditelny = !dbPorHlas->isHidden();
    z.porHlas = dbPorHlas->text().toLongLong();
    z.porHlasZkratka = dbPorHlasZkratka->text();
    z.popis = MemoUdr->toPlainText();
    for (int i = 0; i < 4; ++i)
        z.dalsiPracovnici[i] = {dbDalsiPracovnik[i]->text().toLongLong(), dbDalsiKodProfs[i]->text()};
    for (int i = 0; i < 6; ++i)
        z.typOpr[i] = dbTypOpravy[i]->text();
    z.typProstoje = PanelProstoj->dbTypProstoje->text();
    z.startProstoj = PanelProstoje::datum(PanelProstoj->dbStartProstoj);
    if (z.startProstoj.isValid())
        z.startCasProstoj = PanelProstoj->dbStartCasProstoj->time();
    z.konecProstoj = PanelProstoje::datum(PanelProstoj->dbKonecProstoj);
    z.konecCasProstoj = z.konecProstoj.isValid() ? PanelProstoj->dbKonecCasProstoj->time() : QTime();
    db::Dataset& mat = *dm_.memUdrzbyMat;
    // A closed material list yields an entry without material instead of reading from an inactive
    // dataset.
    if (mat.isActive())
        for (int r = 0; r < mat.recordCount(); ++r)
            z.material.append({mat.valueAt(r, mat.fieldIndex(pole("KodMat"))).toString(),
                               mat.valueAt(r, mat.fieldIndex(pole("Mnozstvi"))).toDouble()});
    z.fotky = fotky_;
    return z;
}

// Shows the user what the save objected to. It brings up the page or panel concerned first and
// then colours the inputs. Most colours go away through the change handler of the input.
void TabZapisPrace::oznacit(const VysledekPrace& v) {
    switch (v.stranka) {
    case StrankaPrace::Popis:
        PageControl5->setCurrentWidget(TabPracePopis);
        break;
    case StrankaPrace::TypOpravy:
        PageControl5->setCurrentWidget(TabPraceTypOpr);
        break;
    case StrankaPrace::Prostoj:
        PanelProstoj->otevrit();
        break;
    case StrankaPrace::Zadna:
        break;
    }
    for (const VstupPrace vstup : v.oznacit) {
        switch (vstup) {
        case VstupPrace::Druh:
            obarvit(dbTypUdr, kBarvaChybi);
            break;
        case VstupPrace::Start:
            obarvit(dbStartUdr, kBarvaChybi);
            obarvit(dbStartCasUdr, kBarvaChybi);
            break;
        case VstupPrace::Stroj:
            obarvit(dbEvidCisloUdr->edit(), kBarvaChybi);
            break;
        case VstupPrace::Popis:
            obarvit(MemoUdr, kBarvaChybi);
            break;
        case VstupPrace::Plan:
            obarvit(dbPlanJekZapisu->edit(), kBarvaChybi);
            break;
        case VstupPrace::TypOpravy1:
            obarvit(dbTypOpravy[0]->edit(), kBarvaChybi);
            break;
        case VstupPrace::TypOpravy2:
            obarvit(dbTypOpravy[1]->edit(), kBarvaChybi);
            break;
        case VstupPrace::Konec:
            // The date is set before the colouring because its change handler paints both end
            // fields with the normal window colour.
            dbKonecUdr->setDate(v.konec);
            obarvit(dbKonecUdr, kBarvaChybi);
            obarvit(dbKonecCasUdr, kBarvaChybi);
            break;
        case VstupPrace::KonecProstoje:
            obarvit(PanelProstoj->dbKonecProstoj, kBarvaChybi);
            obarvit(PanelProstoj->dbKonecCasProstoj, kBarvaChybi);
            break;
        }
    }
}

// The widgets outlive the entry, so colours left by a refused save would otherwise appear on the
// next one after a cancel.
void TabZapisPrace::obnovitBarvy() {
    for (QWidget* w :
         {static_cast<QWidget*>(MemoUdr), static_cast<QWidget*>(dbStartUdr),
          static_cast<QWidget*>(dbStartCasUdr), static_cast<QWidget*>(dbEvidCisloUdr->edit()),
          static_cast<QWidget*>(dbTypOpravy[0]->edit()), static_cast<QWidget*>(dbTypOpravy[1]->edit())})
        obarvit(w, core::colour::clWindow);
}

// Saves the entry as finished or interrupted. The page stays open with its contents until the save
// reports success, so a refused or failed save can be corrected and repeated.
void TabZapisPrace::UlozitPraci(bool preruseni) {
    // An empty result means that writing may not begin now. Otherwise the hold lives until the
    // method returns, and so also spans the offer to synchronise at the end.
    const std::optional<SynchBusy::Hold> zapisuje = zahajitZapis(form_);
    if (!zapisuje)
        return;
    // Has to run before zapis(), which reads the texts of these combos. If one of them is not
    // accepted, nothing is written.
    const bool prijato = LookupCombo::acceptAll(
        {dbEvidCisloUdr, dbPlanJekZapisu, dbPorHlasUdr2, dbDalsiPracovnik[0], dbDalsiPracovnik[1],
         dbDalsiPracovnik[2], dbDalsiPracovnik[3], dbTypOpravy[0], dbTypOpravy[1], dbTypOpravy[2],
         dbTypOpravy[3], dbTypOpravy[4], dbTypOpravy[5], PanelProstoj->dbTypProstoje});
    if (!prijato)
        return;
    const UzivatelPrace uzivatel{form_.Prihlaseni.JmenoUIS,
                                 form_.Prihlaseni.OsCis,
                                 form_.Prihlaseni.Domena,
                                 form_.Prihlaseni.ImplOsOpr,
                                 form_.TabParametry->ParamUisJePracovnik->isChecked(),
                                 kodInstalace()};
    DotazyPrace dotazy;
    dotazy.ano = ano;
    dotazy.varovani = [](const QString& text) { core::showWarning(TfrmMain::NazevProgramu(), text); };
    // The namespace is spelled out because the member function of the same name hides the free one
    // inside this class.
    const VysledekPrace v = fieldclient::UlozitPraci(*form_.connections().NxDbMain(), dm_, zapis(), uzivatel,
                                                     preruseni, form_.clock().now(), dotazy);
    // The save may have settled the end itself. If the entry had no end and the result holds one,
    // date and time are both filled in. If the date already agrees, just the time is updated.
    if (PanelProstoje::datum(dbKonecUdr) != v.konec && v.konec.isValid()) {
        dbKonecUdr->setDate(v.konec);
        dbKonecCasUdr->setTime(v.konecCas);
    } else if (v.konecCas.isValid()) {
        dbKonecCasUdr->setTime(v.konecCas);
    }
    if (v.konecProstoj.isValid()) {
        PanelProstoj->dbKonecProstoj->setDate(v.konecProstoj);
        PanelProstoj->dbKonecCasProstoj->setTime(v.konecCasProstoj);
    }
    // Comes after the corrected times are in place, because setting those dates resets the colours
    // that this call applies.
    oznacit(v);
    // An error text means the write failed. No text and ulozeno still false means the entry was
    // turned down, and then the coloured fields have to speak for themselves.
    if (!v.chyba.isEmpty()) {
        core::showError(TfrmMain::NazevProgramu(),
                        QStringLiteral("Práce nebyla uložena!") + QStringLiteral("\n\r") + v.chyba);
        return;
    }
    if (!v.ulozeno)
        return;
    dm_.tblUdrzbyMat->close();
    for (const char* zalozka : {"TabNoveHlas", "TabStroje", "TabPopisUdr", "TabMatCis", "TabZapisPrace"})
        form_.hideScreen(QLatin1String(zalozka));
    form_.showMenuPanel();
    QCoreApplication::processEvents();
    // A continued entry filtered the plan by machine alone, without the work type. Closing the
    // table means it is opened again before its next use.
    if (pokracovani_) {
        dm_.tblPlanVTX->close();
    } else {
        dm_.tblHlaseniUdr->close();
        dm_.memUdrzbyMat->close();
    }
    // A record linked to a report written here waits for the run, which pushes the report first.
    if (preruseni || !SynchronizovatAktualniPraci || v.pushKey.isEmpty() ||
        (!dbPorHlas->isHidden() && PosledniSynchHlaseni == 0))
        return;
    // The key is not empty at this point. The lambda refers to the local result, so it has to run
    // before this method returns.
    nabidnoutSynchronizaci(form_, ids(542), [&] { SynchronizovatAktualniPraci(v.pushKey); });
}

// Drops the entry after a confirmation. Nothing is saved: the sheets are hidden, the colours reset
// and the tables closed, while the widget contents stay until the next entry replaces them.
void TabZapisPrace::LMDButton3Click() {
    if (!ano(ids(505)))
        return;
    for (const char* zalozka : {"TabStroje", "TabNoveHlas", "TabZapisPrace", "TabMatCis", "TabPopisUdr"})
        form_.hideScreen(QLatin1String(zalozka));
    PanelProstoj->hide();
    obnovitBarvy();
    form_.showMenuPanel();
    for (db::Dataset* d : {dm_.tblUdrzby, dm_.tblHlaseniUdr, dm_.memUdrzbyMat, dm_.tblPlanVTX})
        d->close();
    pokracovani_ = false;
}

// Continues the interrupted record selected in the grid. The page is filled in a strict order, as
// the handlers for machine, type, report and repair type each clear or overwrite fields that come
// after them.
void TabZapisPrace::LMDButton14Click() {
    db::Dataset& seznam = *dm_.tblUdrzbyPreruseneGrid;
    // Without a selected row there is nothing to continue, and the page in front stays as it is.
    if (!seznam.isActive() || seznam.isEmpty() || seznam.recNo() < 0)
        return;
    // The row is copied into a map at the start, so the many steps below do not depend on the
    // grid's dataset staying open or on the same row.
    const QVariantMap zaznam = [&seznam] {
        QVariantMap m;
        for (int c = 0; c < seznam.fieldCount(); ++c)
            m.insert(seznam.fieldName(c), seznam.value(seznam.fieldName(c)));
        return m;
    }();
    form_.SkrytZalozky();
    for (db::Dataset* d : {dm_.tblStroje, dm_.tblHlaseni, dm_.tblMatCis})
        if (!d->isActive())
            d->open();
    PosledniSynchHlaseni = 0;
    TabZapisPraceShow();
    pokracovani_ = false; // the handlers below run as for a fresh choice
    const QString stroj = zaznam.value(pole("EvidCisloStroje")).toString();
    // Must be the first field set, because its handler clears the plan line and the report and may
    // reset the work type.
    dbEvidCisloUdr->setText(stroj);
    // Overwrites the name found by the handler, so a machine that is no longer in the list still
    // shows the name stored in the record.
    dbNazevUdr->setText(zaznam.value(pole("NazevStroje")).toString());
    for (QWidget* w : {static_cast<QWidget*>(dbEvidCisloUdr), static_cast<QWidget*>(btnBarcodeUdr),
                       static_cast<QWidget*>(dbNazevUdr)})
        w->setEnabled(false);
    btnHlasZprace->setEnabled(true);
    const QDateTime ted = form_.clock().now();
    // The continued work starts now. The start time of the interrupted part is not taken over.
    dbStartUdr->setDate(ted.date());
    dbStartCasUdr->setTime(naMinuty(ted.time()));
    dbKonecUdr->setDate(PanelProstoje::bezData());
    dbKonecCasUdr->setTime(QTime(0, 0));
    dbPlanJekZapisuPuv->clear();
    dbPlanPCPuv->clear();
    dbOpravaPC->clear();
    const QString druh = zaznam.value(pole("DruhUdrzby")).toString();
    // The exact text "Oprava" selects a repair, index 0, and any other value counts as preventive
    // work. Setting the index rebuilds the plan list, which is replaced further down.
    const bool oprava = zaznam.value(pole("TypUdr")).toString() == QLatin1String("Oprava");
    dbTypUdr->setItemIndex(oprava ? 0 : 1);
    // Set before the plan line is filled in, or the handler would find this very record as an
    // interrupted duplicate and refuse the line.
    pokracovani_ = true;
    // A plan line belongs to preventive work and also to a repair with a plan number. A repair
    // with MotoHodiny 0 takes the other branch, where ProfPC is kept as the number of the repair.
    if (!oprava || zaznam.value(pole("MotoHodiny")).toLongLong() > 0) {
        db::Dataset& plan = *dm_.tblPlanVTX;
        // Filters by machine alone, unlike the list offered for a new entry, so the recorded line
        // can be found whatever its type.
        plan.setFilter(QStringLiteral("[EvidCisloStroje] = ") + uvozovky(stroj));
        plan.setFiltered(true);
        if (!plan.isActive())
            plan.open();
        else
            plan.refresh();
        dbPlanJekZapisu->setListSource(&plan);
        dbPlanJekZapisu->setKeptText(druh);
        if (!dbPlanJekZapisu->found()) {
            // The line has left the local plan: the record keeps the plan fields it was saved with.
            dbPlanTypUdr->setText(zaznam.value(pole("TypUdr")).toString());
            dbPlanStupen->setText(zaznam.value(pole("Stupen")).toString());
            dbPlanPC->setText(zaznam.value(pole("MotoHodiny")).toString());
            dbPlanRadaStup->setText(zaznam.value(pole("RadaStup")).toString());
            if (const QDate datumP = zaznam.value(pole("DatumPlan")).toDate(); datumP.isValid()) {
                dbPlanDatumP->setDate(datumP);
                dbPlanDatumP->show();
            }
        }
        // The plan line the record came with is stored beside the current one. The saving code
        // gets both and can still refer to the original if the user picks another line.
        dbPlanJekZapisuPuv->setText(druh);
        dbPlanPCPuv->setText(zaznam.value(pole("ProfPC")).toString());
    } else {
        dbOpravaPC->setText(zaznam.value(pole("ProfPC")).toString());
    }
    dbTypUdr->setEnabled(false);

    // All three start hidden and one branch below brings back what it needs. With no report number
    // both stay hidden, and zapis() passes that on.
    dbPorHlasUdr2->hide();
    dbPorHlas->hide();
    dbPorHlasZkratka->hide();
    PanelProstoj->hide();
    const qint64 porHlas = zaznam.value(pole("PorHlas")).toLongLong();
    // A record with SprazenoSpc and PorHlas above zero shows its report as a fixed number. With a
    // number alone it goes into the picker, whose list is filtered first so that the lookup can
    // succeed.
    if (zaznam.value(pole("SprazenoSpc")).toLongLong() > 0 && porHlas > 0) {
        navazatNapsaneHlaseni(int(porHlas), zaznam.value(pole("Popis40")).toString());
    } else if (porHlas > 0) {
        dbPorHlasUdr2PropertiesInitPopup();
        dbPorHlasUdr2->setText(QString::number(porHlas));
        dbPorHlasUdr2->show();
        dbPorHlasZkratka->show();
    }
    // Follows the report on purpose, since the report handler writes or empties the second repair
    // type and would undo the recorded one.
    for (int i = 0; i < 6; ++i)
        dbTypOpravy[i]->setText(zaznam.value(QStringLiteral("TypOpr%1").arg(i + 1)).toString());
    MemoUdr->setPlainText(zaznam.value(pole("Poznamka")).toString());
    // Follows the repair types, because the first of them may put its own downtime type into the
    // panel.
    PanelProstoj->dbTypProstoje->setText(zaznam.value(pole("TypProstoje")).toString());
    // A date editor ignores an invalid date and would go on showing the one from the previous
    // entry, so a null is turned into the "not entered" date.
    PanelProstoj->dbStartProstoj->setDate(zaznam.value(pole("DatZacatekP")).isNull()
                                              ? PanelProstoje::bezData()
                                              : zaznam.value(pole("DatZacatekP")).toDate());
    PanelProstoj->dbStartCasProstoj->setTime(zaznam.value(pole("ZacatekP")).toTime());
    PanelProstoj->dbKonecProstoj->setDate(zaznam.value(pole("DatKonecP")).isNull()
                                              ? PanelProstoje::bezData()
                                              : zaznam.value(pole("DatKonecP")).toDate());
    PanelProstoj->dbKonecCasProstoj->setTime(zaznam.value(pole("KonecP")).toTime());
    // The additional workers are not read back from the record. The rows start empty for the
    // continued part.
    vymazatPracovniky();
    db::Dataset& mem = *dm_.memUdrzbyMat;
    // Leftover rows are dropped first, then the recorded materials are copied over one by one, so
    // edits on the page work on the memory list and not on the stored rows.
    mem.close();
    mem.open();
    db::Dataset& material = *dm_.tblUdrzbyPreruseneMatGrid;
    if (!material.isActive())
        material.open();
    for (int r = 0; r < material.recordCount(); ++r) {
        mem.append();
        mem.setValue(pole("KodMat"), material.valueAt(r, material.fieldIndex(pole("KodMat"))));
        mem.setValue(pole("Mnozstvi"), material.valueAt(r, material.fieldIndex(pole("Mnozstvi"))));
        mem.post();
    }

    for (const char* zalozka : {"TabZapisPrace", "TabStroje", "TabMatCis"})
        form_.PageControl1->showSheet(QLatin1String(zalozka));
    // Showing the three sheets does not settle which is in front, so the entry page is made
    // current after all of them are visible.
    form_.PageControl1->setCurrentWidget(this);
    form_.recovery().AktualniZalozka = kZalozka;
    vyprazdnitFotky();
    PageControl5->setCurrentWidget(TabPracePopis);
    ukazatPanel(945, true);
}

// Watches the note field and the material grid. Events go on to their widgets, except for typed
// characters in the first grid column.
bool TabZapisPrace::eventFilter(QObject* watched, QEvent* event) {
    const bool memo = watched == MemoUdr || watched == MemoUdr->viewport();
    if (memo && event->type() == QEvent::KeyPress)
        obarvit(MemoUdr, core::colour::clWindow);
    // A double click is handled as well as focus, so the call can be repeated while the note
    // already has the focus.
    if (memo && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonDblClick))
        form_.SpustitTabTip();
    if (watched == SMDBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Column 0 holds the material code, which may not be typed. A letter brings up the message
        // and is swallowed, while arrow keys carry no text and Enter carries a non-printable
        // character, so both still reach the grid.
        if (SMDBGrid1->currentIndex().column() == 0 && !key->text().isEmpty() &&
            key->text().at(0).isPrint()) {
            core::showInformation(TfrmMain::NazevProgramu(), ids(1061));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
