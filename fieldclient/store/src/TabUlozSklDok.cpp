/*
 * Lets the user browse stored stock documents by kind and change or delete their lines. The three
 * tabs carry empty pages: switching one only refilters the single header dataset, while the line
 * dataset's currentChanged signal brings the current line into the two number fields. The buttons
 * work through the datasets of TDMsklad and then refill the fields from them. otevrit() has to run
 * before there is anything to show, and hiding the widget closes both datasets again.
 */
#include "vtx/fieldclient/TabUlozSklDok.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Currency.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/NumberEdit.h"
#include "vtx/fieldclient/SkladovyZapis.h"
#include "vtx/fieldclient/TDMsklad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// Indexed by tab page, so the order must match the addTab() calls in the constructor: page 1 is
// Výdejky and filters on V.
const char* const kDruhy[] = {"P", "V", "M"};

// The kind letter in its colour: receipts green, issue slips red, transfers orange.
class BarvaDruhu final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base call copies the model's font and foreground into option, so it has to run
        // before the changes below or it could overwrite them.
        QStyledItemDelegate::initStyleOption(option, index);
        const QString zn = index.data().toString();
        // A text other than the three letters keeps the normal text colour.
        const QColor barva = zn == QLatin1String("P")   ? QColor(Qt::darkGreen)
                             : zn == QLatin1String("V") ? QColor(Qt::red)
                             : zn == QLatin1String("M") ? QColor(255, 165, 0)
                                                        : option->palette.color(QPalette::Text);
        option->palette.setColor(QPalette::Text, barva);
        // A selected row is drawn with HighlightedText, so without this line the kind colour would
        // vanish on selection.
        option->palette.setColor(QPalette::HighlightedText, barva);
        option->font.setBold(true);
    }
};

NumberEdit* cislo(QWidget* rodic, const QString& jmeno) {
    auto* e = new NumberEdit({}, rodic);
    e->setObjectName(jmeno);
    return e;
}

} // namespace

TabUlozSklDok::TabUlozSklDok(TDMsklad& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("tabUlozSklDok"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControlSklDok"));
    TabPrijemky = new QWidget(PageControl);
    TabPrijemky->setObjectName(QStringLiteral("TabPrijemky"));
    TabVydejky = new QWidget(PageControl);
    TabVydejky->setObjectName(QStringLiteral("TabVydejky"));
    TabPrevodky = new QWidget(PageControl);
    TabPrevodky->setObjectName(QStringLiteral("TabPrevodky"));
    PageControl->addTab(TabPrijemky, QStringLiteral("Příjemky"));
    PageControl->addTab(TabVydejky, QStringLiteral("Výdejky"));
    PageControl->addTab(TabPrevodky, QStringLiteral("Převodky"));
    // The pages stay empty, so the control is cut down to its tab bar plus 4 pixels and the two
    // grids below serve all three kinds.
    PageControl->setMaximumHeight(PageControl->tabBar()->sizeHint().height() + 4);
    SMDBGridSklDokH = new core::DatasetGrid(this);
    SMDBGridSklDokH->setObjectName(QStringLiteral("SMDBGridSklDokH"));
    SMDBGridSklDokH->setReadOnly(true);
    SMDBGridSklDokR = new core::DatasetGrid(this);
    SMDBGridSklDokR->setObjectName(QStringLiteral("SMDBGridSklDokR"));
    SMDBGridSklDokR->setReadOnly(true);
    eMnozstvi = cislo(this, QStringLiteral("eMnozstviUlozene"));
    eFakCena = cislo(this, QStringLiteral("eFakCenaUlozene"));
    btnUlozitRadek = new QPushButton(QStringLiteral("Změnit řádek"), this);
    btnUlozitRadek->setObjectName(QStringLiteral("btnUlozitRadek"));
    btnSmazatRadek = new QPushButton(QStringLiteral("Smazat řádek"), this);
    btnSmazatRadek->setObjectName(QStringLiteral("btnSmazatRadek"));
    btnSmazatDoklad = new QPushButton(QStringLiteral("Smazat doklad"), this);
    btnSmazatDoklad->setObjectName(QStringLiteral("btnSmazatDoklad"));

    auto* radek = new QHBoxLayout;
    radek->addWidget(new QLabel(QStringLiteral("Množství"), this));
    radek->addWidget(eMnozstvi);
    radek->addWidget(new QLabel(QStringLiteral("Cena"), this));
    radek->addWidget(eFakCena);
    radek->addWidget(btnUlozitRadek);
    radek->addStretch(1);
    radek->addWidget(btnSmazatRadek);
    radek->addWidget(btnSmazatDoklad);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(SMDBGridSklDokH, 1);
    layout->addWidget(SMDBGridSklDokR, 1);
    layout->addLayout(radek);

    // Connected after the pages are in place: adding the first page already changes the current
    // index, and ukazatDruh() uses grids and edits that are created later than the pages.
    connect(PageControl, &QTabWidget::currentChanged, this, &TabUlozSklDok::ukazatDruh);
    connect(btnSmazatDoklad, &QPushButton::clicked, this, &TabUlozSklDok::SmazatDokladClick);
    connect(btnSmazatRadek, &QPushButton::clicked, this, &TabUlozSklDok::SmazatRadekClick);
    connect(btnUlozitRadek, &QPushButton::clicked, this, &TabUlozSklDok::UlozitRadekClick);
}

// Opens both datasets, binds them to their grids and starts on the receipts page. It can run again
// after hideEvent() has closed the datasets.
void TabUlozSklDok::otevrit() {
    db::Dataset& hlavicky = *dm_.tblSklDokHgrid;
    db::Dataset& radky = *dm_.tblSklDokRgrid;
    hlavicky.open();
    radky.open();
    SMDBGridSklDokH->setDataset(hlavicky, {{QStringLiteral("Zn"), QStringLiteral("Zn")},
                                           {QStringLiteral("CDokl"), QStringLiteral("Číslo")},
                                           {QStringLiteral("Sklad"), QStringLiteral("Sklad")},
                                           {QStringLiteral("SklKam"), QStringLiteral("Sklad kam")},
                                           {QStringLiteral("DrP"), QStringLiteral("Druh pohybu")},
                                           {QStringLiteral("DatumPoh"), QStringLiteral("Datum")},
                                           {QStringLiteral("Zapsal"), QStringLiteral("Zapsal")}});
    // Column 0 is Zn in the list above, so this number must follow if the columns are reordered.
    // The grid is the parent because a view does not take ownership of its delegates.
    SMDBGridSklDokH->setItemDelegateForColumn(0, new BarvaDruhu(SMDBGridSklDokH));
    SMDBGridSklDokR->setDataset(radky, {{QStringLiteral("KodPol"), QStringLiteral("Kód")},
                                        {QStringLiteral("NazevMatCalc"), QStringLiteral("Název")},
                                        {QStringLiteral("Prijem"), QStringLiteral("Příjem")},
                                        {QStringLiteral("Vydej"), QStringLiteral("Výdej")},
                                        {QStringLiteral("Prevod"), QStringLiteral("Převod")},
                                        {QStringLiteral("FakCena"), QStringLiteral("Cena")},
                                        {QStringLiteral("Umisteni"), QStringLiteral("Umístění")},
                                        {QStringLiteral("UmisteniKam"), QStringLiteral("Umístění kam")}});
    // UniqueConnection keeps a repeated call from connecting the slot twice, so one move in the
    // lines still causes one refresh.
    connect(&radky, &db::Dataset::currentChanged, this, &TabUlozSklDok::ukazatRadek, Qt::UniqueConnection);
    // setCurrentIndex() emits currentChanged only when the index really changes. Already on page
    // 0, the filter therefore needs a direct call; coming from page 2, the signal leads to
    // ukazatDruh(0).
    if (PageControl->currentIndex() == 0)
        ukazatDruh(0);
    else
        PageControl->setCurrentIndex(0);
}

void TabUlozSklDok::ukazatDruh(int stranka) {
    db::Dataset& hlavicky = *dm_.tblSklDokHgrid;
    // Qt reports -1 when no page is current, and a tab can change while the datasets are closed.
    // Both cases leave the view as it is, and the range check also protects the access to kDruhy.
    if (!hlavicky.isActive() || stranka < 0 || stranka > 2)
        return;
    hlavicky.setFilter(QStringLiteral("[Zn] = ") + textFiltru(QLatin1String(kDruhy[stranka])));
    hlavicky.setFiltered(true);
    hlavicky.first();
    SMDBGridSklDokH->setFocus();
    const bool prijemky = stranka == 0;
    // Only receipts have an editable price. UlozitRadekClick() reads this enabled state to decide
    // whether FakCena is checked and written.
    eFakCena->setEnabled(prijemky);
    // Called directly, so that fields and buttons are also right when the filter leaves no
    // document and the lines signal no change.
    ukazatRadek();
}

// The quantity column of a line follows from the Zn letter of the current header row, so the
// header dataset must be on the document the line belongs to. The namespace prefix is needed
// because the plain name would find this member instead of the free function.
QString TabUlozSklDok::poleMnozstvi() const {
    return fieldclient::poleMnozstvi(
        core::stockDocumentKind(dm_.tblSklDokHgrid->value(QStringLiteral("Zn")).toString()));
}

// Without a current line both fields show 0 and the two line buttons are off. Deleting the
// document depends on the headers alone, so a document without lines can still be deleted.
void TabUlozSklDok::ukazatRadek() {
    db::Dataset& radky = *dm_.tblSklDokRgrid;
    const bool radek = radky.isActive() && !radky.isEmpty();
    eMnozstvi->setValue(radek ? radky.value(poleMnozstvi()).toDouble() : 0);
    eFakCena->setValue(radek ? radky.value(QStringLiteral("FakCena")).value<db::Currency>().toDouble() : 0);
    for (QWidget* w : {static_cast<QWidget*>(btnUlozitRadek), static_cast<QWidget*>(btnSmazatRadek)})
        w->setEnabled(radek);
    btnSmazatDoklad->setEnabled(dm_.tblSklDokHgrid->isActive() && !dm_.tblSklDokHgrid->isEmpty());
}

void TabUlozSklDok::SmazatDokladClick() {
    if (!dm_.tblSklDokHgrid->isEmpty())
        dm_.removeSklDokHgrid();
    // Runs after a skipped deletion too, so the buttons match the datasets in either case.
    ukazatRadek();
}

void TabUlozSklDok::SmazatRadekClick() {
    if (!dm_.tblSklDokRgrid->isEmpty())
        dm_.removeSklDokRgrid();
    ukazatRadek();
}

// Both inputs are checked before edit(), so a rejected value leaves the line unchanged and the
// dataset out of edit mode.
void TabUlozSklDok::UlozitRadekClick() {
    db::Dataset& radky = *dm_.tblSklDokRgrid;
    if (radky.isEmpty())
        return;
    // The price is checked into a variable first, so that both fields get marked when both are
    // rejected; one combined condition would stop at the first. A disabled price counts as valid.
    const bool cenaPlati = !eFakCena->isEnabled() || eFakCena->markIfRejected();
    if (!eMnozstvi->markIfRejected() || !cenaPlati)
        return;
    radky.edit();
    // The dereferences here and below need a value in the field, so they must stay behind the
    // checks.
    radky.setValue(poleMnozstvi(), *eMnozstvi->value());
    if (eFakCena->isEnabled())
        radky.setValue(QStringLiteral("FakCena"),
                       QVariant::fromValue(db::Currency::fromDouble(*eFakCena->value())));
    dm_.postSklDokRgrid();
    ukazatRadek();
}

// Closes in the reverse order of otevrit(), lines before headers.
void TabUlozSklDok::tabUlozSklDokHide() {
    dm_.tblSklDokRgrid->close();
    dm_.tblSklDokHgrid->close();
}

void TabUlozSklDok::hideEvent(QHideEvent* event) {
    // The header pointer stands for both datasets here: when it is null, neither is closed.
    if (dm_.tblSklDokHgrid)
        tabUlozSklDokHide();
    QWidget::hideEvent(event);
}

} // namespace vtx::fieldclient
