/*
 * Runs the screen on which stock is counted: a location is chosen or scanned, materials are
 * scanned into the rows of dm_.tblInvPoriz, and a button sends those rows to the central database.
 * Both ways in, the menu and the reopening, end in otevrit, which shows the sheet, fills in the
 * store, builds the list of its locations and ties the rows to the grid. The store text in
 * eSkladInvPoriz is then what the location filter, the scans and the sending go by, so otevrit has
 * to come before them.
 */
#include "vtx/fieldclient/TabInvPoriz.h"

#include "InvPorizEditory.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ObrazovkySklad.h"
#include "vtx/fieldclient/OdeslaniPorizeniInventury.h"
#include "vtx/fieldclient/PorizeniInventury.h"
#include "vtx/fieldclient/SkladovyZapis.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// One text serves as the object name, by which the sheet is shown and hidden, and as the mark of
// the current screen for recovery.
const QString kZalozka = QStringLiteral("TabInvPoriz");
const QString kPopis = QStringLiteral("Pořízení inventury");

QPushButton* tlacitko(QWidget* rodic, const char* jmeno, const QString& text) {
    auto* b = new QPushButton(text, rodic);
    b->setObjectName(QLatin1String(jmeno));
    b->setMinimumHeight(48);
    return b;
}

} // namespace

TabInvPoriz::TabInvPoriz(TfrmMain& form, TDMsklad& dm, ObrazovkySklad& obrazovky, QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm), obrazovky_(obrazovky) {
    setObjectName(kZalozka);
    eSkladInvPoriz = new QLineEdit(this);
    eSkladInvPoriz->setObjectName(QStringLiteral("eSkladInvPoriz"));
    // The store is not typed in: otevrit sets it, and the rows captured so far belong to it.
    eSkladInvPoriz->setReadOnly(true);
    eUmisteniInvPoriz = new LookupCombo(
        QStringLiteral("Kod"),
        {{QStringLiteral("Kod"), QStringLiteral("Kód")}, {QStringLiteral("Nazev"), QStringLiteral("Název")}},
        this);
    eUmisteniInvPoriz->setObjectName(QStringLiteral("eUmisteniInvPoriz"));
    btnBarcodeUmisteniInvPoriz = tlacitko(this, "btnBarcodeUmisteniInvPoriz", QStringLiteral("Čárový kód"));
    btnBarcodeInvPoriz = tlacitko(this, "btnBarcodeInvPoriz", QStringLiteral("Čárový kód"));
    SMDBGridInvPoriz = new core::DatasetGrid(this);
    SMDBGridInvPoriz->setObjectName(QStringLiteral("SMDBGridInvPoriz"));
    SMDBGridInvPoriz->setEditing(true);
    // The delegate gets a function and not a pointer, because otevritUmisteni replaces the
    // location list at each opening and a stored pointer would then lead to a destroyed dataset.
    SMDBGridInvPoriz->setItemDelegate(new InvPorizEditory(
        *SMDBGridInvPoriz, [this] { return umisteni_.get(); }, [this] { dbInvStavClick(); }));
    SMDBGridInvPoriz->installEventFilter(this);
    btnInvPorizSYNCHRONIZOVAT = tlacitko(this, "btnInvPorizSYNCHRONIZOVAT", QStringLiteral("SYNCHRONIZOVAT"));
    LMDButton11 = tlacitko(this, "LMDButton11", QStringLiteral("Zavřít"));

    auto* umisteni = new QHBoxLayout;
    umisteni->addWidget(eUmisteniInvPoriz, 1);
    umisteni->addWidget(btnBarcodeUmisteniInvPoriz);
    auto* hlavicka = new QFormLayout;
    hlavicka->addRow(QStringLiteral("Sklad"), eSkladInvPoriz);
    hlavicka->addRow(QStringLiteral("Umístění"), umisteni);
    auto* tlacitka = new QHBoxLayout;
    tlacitka->addWidget(btnBarcodeInvPoriz);
    tlacitka->addStretch(1);
    tlacitka->addWidget(btnInvPorizSYNCHRONIZOVAT);
    tlacitka->addWidget(LMDButton11);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(hlavicka);
    layout->addWidget(SMDBGridInvPoriz, 1);
    layout->addLayout(tlacitka);

    connect(btnInvPorizSYNCHRONIZOVAT, &QPushButton::clicked, this,
            &TabInvPoriz::btnInvPorizSYNCHRONIZOVATClick);
    connect(LMDButton11, &QPushButton::clicked, this, &TabInvPoriz::LMDButton11Click);
    connect(eUmisteniInvPoriz, &LookupCombo::dropDownOpening, this,
            &TabInvPoriz::eUmisteniInvPorizPropertiesInitPopup);
    // Takes away the colour with which nacistMaterial marks a missing location.
    connect(eUmisteniInvPoriz, &LookupCombo::changed, this,
            [this] { obarvitNormalne(eUmisteniInvPoriz->edit()); });
}

TabInvPoriz::~TabInvPoriz() = default;

bool TabInvPoriz::jeOtevren() const {
    return form_.PageControl1->isSheetVisible(objectName());
}

void TabInvPoriz::Pozeninventury1Click() {
    db::Dataset& porizeni = radky();
    // The captured rows belong to one store: the store is asked only before the first row.
    const QString sklad = porizeni.isEmpty() ? obrazovky_.vybratSklad(VolbaSkladu{})
                                             : porizeni.value(QStringLiteral("Sklad")).toString();
    // Without a store the method leaves before SkrytZalozky, so the screen shown until now stays
    // as it is.
    if (sklad.isEmpty())
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    otevrit(sklad);
    form_.showInactivePanel(kPopis);
}

// Goes back to the store still written in the field, without asking for one and without touching
// the recovery mark.
void TabInvPoriz::otevritZnovu() {
    form_.SkrytZalozky();
    otevrit(eSkladInvPoriz->text());
    form_.showInactivePanel(kPopis, false);
}

void TabInvPoriz::otevrit(const QString& sklad) {
    form_.PageControl1->showSheet(objectName());
    eSkladInvPoriz->setText(sklad);
    otevritUmisteni(sklad);
    radky();
}

// The common way to the captured rows: it opens the dataset if needed and binds it to the grid, so
// callers need not know what happened before. LMDButton11Click undoes both, and the next call here
// does them again.
db::Dataset& TabInvPoriz::radky() {
    db::Dataset& porizeni = *dm_.tblInvPoriz;
    if (!porizeni.isActive())
        porizeni.open();
    // A grid already bound is left alone, so its columns are not set up again at each call.
    if (SMDBGridInvPoriz->dataset() == &porizeni)
        return porizeni;
    if (SMDBGridInvPoriz->columns().isEmpty())
        SMDBGridInvPoriz->setDataset(porizeni, {{QStringLiteral("KodMat"), QStringLiteral("Kód")},
                                                {QStringLiteral("NazevMatCalc"), QStringLiteral("Název")},
                                                {QStringLiteral("Umisteni"), QStringLiteral("Umístění")},
                                                {QStringLiteral("InvStav"), QStringLiteral("Množství")},
                                                {QStringLiteral("JednotkaCalc"), QStringLiteral("MJ")},
                                                {QStringLiteral("Pozn"), QStringLiteral("Poznámka")},
                                                {QStringLiteral("ZmenaKdo"), QStringLiteral("Změnil")},
                                                {QStringLiteral("ZmenaKdy"), QStringLiteral("Změněno")},
                                                {QStringLiteral("DatCasZapisu"), QStringLiteral("Zapsáno")}});
    else
        SMDBGridInvPoriz->setDataset(porizeni); // the columns as the saved layout has them
    return porizeni;
}

void TabInvPoriz::otevritUmisteni(const QString& sklad) {
    // The assignment destroys the previous list while the combo box may still refer to it, so
    // setListSource below must follow before the box is used again.
    umisteni_ = std::make_unique<db::Dataset>(
        *form_.connections().NxDbMain(), db::Catalogue::local().require(QStringLiteral("m_CisSklUmist")));
    umisteni_->setIndexName(QStringLiteral("byDefault"));
    // textFiltru turns the store into a text fit for the filter expression, here and in the
    // handler of the drop-down.
    umisteni_->setFilter(QStringLiteral("[Sklad] = ") + textFiltru(sklad));
    umisteni_->setFiltered(true);
    umisteni_->open();
    eUmisteniInvPoriz->setListSource(umisteni_.get());
}

// Runs just before the list drops down and reads it again, so that it shows the present locations
// of the store in the field. Before the first opening there is no list to refresh.
void TabInvPoriz::eUmisteniInvPorizPropertiesInitPopup() {
    if (!umisteni_)
        return;
    umisteni_->setFilter(QStringLiteral("[Sklad] = ") + textFiltru(eSkladInvPoriz->text()));
    umisteni_->refresh();
}

void TabInvPoriz::dbInvStavClick() {
    form_.SpustitTabTip();
}

// Looks the scanned code up among the locations of the current store. An unknown code gives a
// message and false and leaves the chosen location unchanged.
bool TabInvPoriz::nacistUmisteni(const QString& kod) {
    const std::optional<QString> umisteni =
        najitUmisteniSkladu(*form_.connections().NxDbMain(), eSkladInvPoriz->text(), kod);
    if (!umisteni) {
        core::showInformation(TfrmMain::NazevProgramu(), zpravaUmisteniNenalezeno(kod));
        return false;
    }
    // The box takes the text that the lookup returned, not the scanned code itself.
    eUmisteniInvPoriz->setText(*umisteni);
    obarvitNormalne(eUmisteniInvPoriz->edit());
    return true;
}

bool TabInvPoriz::nacistMaterial(const QString& kod) {
    // A count needs its location: the box is marked, as an entry marks a missing input, and nothing is
    // counted.
    if (eUmisteniInvPoriz->text().isEmpty()) {
        // The true that follows means that the code has been dealt with, not that anything was
        // counted: false is kept for a material that was not found.
        obarvit(eUmisteniInvPoriz->edit(), kBarvaChybi);
        return true;
    }
    // The store, location, person and time that go with this one scan, read at the moment of
    // scanning.
    const KusInventury kus{eSkladInvPoriz->text(), eUmisteniInvPoriz->text(), form_.Prihlaseni.JmenoUIS,
                           form_.clock().now()};
    // The namespace has to be written out, since the bare name would find this method. The
    // function itself decides when to put a question to the user, and any answer but Yes counts as
    // No.
    const NacteniMaterialu vysledek = fieldclient::nacistMaterial(
        radky(), *form_.connections().NxDbMain(), kod, kus, [](const QString& otazka) {
            return core::ask(TfrmMain::NazevProgramu(), otazka,
                             core::MessageButton::Yes | core::MessageButton::No) == core::MessageButton::Yes;
        });
    if (vysledek == NacteniMaterialu::Nenalezen)
        core::showInformation(TfrmMain::NazevProgramu(), zpravaMaterialNenalezen(kod));
    // The focus goes to the grid after an unknown code as well.
    SMDBGridInvPoriz->setFocus();
    return vysledek != NacteniMaterialu::Nenalezen;
}

// Works on the dataset directly and not through radky(), which would open it again if it were
// closed.
void TabInvPoriz::ulozitRozepsane() {
    db::Dataset& porizeni = *dm_.tblInvPoriz;
    if (porizeni.isActive() &&
        (porizeni.state() == db::DatasetState::Edit || porizeni.state() == db::DatasetState::Insert))
        porizeni.post();
}

void TabInvPoriz::btnInvPorizSYNCHRONIZOVATClick() {
    ulozitRozepsane();
    // The hold lives to the end of the method and so covers both the sending and the refresh. If
    // it is not granted, nothing is sent, but the row being edited has already been saved.
    std::optional<SynchBusy::Hold> odesila = form_.synchBusy().zacitZapis();
    if (!odesila)
        return;
    // The central database is handed over as a function, so the check before synchronization runs
    // when the sending asks for the connection. A failed check gives null.
    odeslatPorizeniInventury(*form_.connections().NxDbMain(), eSkladInvPoriz->text(), [this] {
        return form_.KontrolaPredSynchronizaci(false) ? form_.connections().NxDbMain2() : nullptr;
    });
    // The sending works on the database and not on this dataset, so the rows are read again to
    // show what it has left.
    radky().refresh();
}

void TabInvPoriz::LMDButton11Click() {
    if (core::ask(TfrmMain::NazevProgramu(), QStringLiteral("Chcete opravdu zavří zápis pořízení inventury?"),
                  core::MessageButton::Yes | core::MessageButton::No) != core::MessageButton::Yes)
        return;
    // The order matters: the open row is saved while the dataset is still active, and the grid
    // lets go of the dataset before it is closed.
    ulozitRozepsane();
    SMDBGridInvPoriz->clearDataset();
    dm_.tblInvPoriz->close();
    form_.hideScreen(objectName());
    form_.showMenuPanel();
}

// With no current cell the column is -1, which gives an empty field name instead of an access
// outside the columns.
QString TabInvPoriz::polePozice(int sloupec) const {
    return sloupec >= 0 && sloupec < SMDBGridInvPoriz->columns().size()
               ? SMDBGridInvPoriz->column(sloupec).fieldName
               : QString();
}

bool TabInvPoriz::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SMDBGridInvPoriz && event->type() == QEvent::KeyPress) {
        // The terminal's own fields take no typed character.
        const auto* klavesa = static_cast<QKeyEvent*>(event);
        // Arrow keys have no text and Enter gives a control character, so they pass on to the
        // grid. Returning true swallows a printable character typed over a read-only field.
        if (!klavesa->text().isEmpty() && klavesa->text().at(0).isPrint() &&
            InvPorizEditory::jenCteni(polePozice(SMDBGridInvPoriz->currentIndex().column())))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
