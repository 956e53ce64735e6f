/*
 * Lists stored reports in a read-only grid and greys the rows written by someone other than the
 * signed-in user. Paging buttons, a dataset navigator and a position label sit in a row under the
 * grid. The label follows the dataset's signals, while the paging buttons send key presses to the
 * grid. The constructor builds the row first, because binding the dataset inserts the navigator
 * into it. The opening click reloads the list and goes to its last row.
 */
#include "vtx/fieldclient/TabUlozeneHlas.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kZalozka = QStringLiteral("TabUlozeneHlas");

// Pairs of field name and heading, shown in this order. The Kdo field is also read for the row
// colouring.
const QList<std::pair<QString, QString>> kSloupce = {
    {QStringLiteral("PorHlas"), QStringLiteral("Poř.")},
    {QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
    {QStringLiteral("Nazev"), QStringLiteral("Název stroje")},
    {QStringLiteral("Kdy"), QStringLiteral("Kdy_zapsáno")},
    {QStringLiteral("Kdo"), QStringLiteral("Zapsal")},
    {QStringLiteral("ZkratkaHlas"), QStringLiteral("ZkratkaHlášení")},
    {QStringLiteral("TypHlas"), QStringLiteral("Typ_hlášení")},
    {QStringLiteral("JeVystraha"), QStringLiteral("Výstraha")},
    {QStringLiteral("JeStop"), QStringLiteral("Stop")},
    {QStringLiteral("Vyrizeno"), QStringLiteral("Vyřízeno?")},
    {QStringLiteral("Odsunuto"), QStringLiteral("Odsunuto?")},
    {QStringLiteral("Prevzato"), QStringLiteral("Převzato?")},
    {QStringLiteral("ReDoba"), QStringLiteral("Reakční doba(hod)")},
    {QStringLiteral("Dat1Reakce"), QStringLiteral("Datum 1.reakce")},
    {QStringLiteral("RozbTyp1"), QStringLiteral("Rozborový typ1")},
    {QStringLiteral("RozbTyp2"), QStringLiteral("Rozborový typ2")},
    {QStringLiteral("RozbTyp3"), QStringLiteral("Rozborový typ3")},
    {QStringLiteral("RozbTyp4"), QStringLiteral("Rozborový typ4")},
    {QStringLiteral("BodOdstavky"), QStringLiteral("Bod odstávky")},
    {QStringLiteral("NaklStredisko"), QStringLiteral("Nákl.středisko")},
    {QStringLiteral("Umisteni"), QStringLiteral("Umístění")},
    {QStringLiteral("ProstojOd"), QStringLiteral("Prostoj od")},
};

// All three colour components are equal (0x80), so the value is the same grey in RGB or BGR order.
constexpr int kSeda = 0x808080;

} // namespace

TabUlozeneHlas::TabUlozeneHlas(TfrmMain& form, TDM& dm, QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm) {
    setObjectName(kZalozka);
    SMDBGridUlozeneHlas = new core::DatasetGrid(this);
    SMDBGridUlozeneHlas->setObjectName(QStringLiteral("SMDBGridUlozeneHlas"));
    SMDBGridUlozeneHlas->setReadOnly(true);
    // The column is ignored, so the cells of a row all get the same font. The handler captures
    // this, and the grid is a child of this widget.
    SMDBGridUlozeneHlas->setCellParamsHandler(
        [this](int recNo, const core::GridColumn&, core::CellParams& cell) {
            SMDBGridUlozeneHlasGetCellParams(recNo, cell.font);
        });
    PgUp2 = new QPushButton(QStringLiteral("PgUp"), this);
    PgUp2->setObjectName(QStringLiteral("PgUp2"));
    PgDn2 = new QPushButton(QStringLiteral("PgDn"), this);
    PgDn2->setObjectName(QStringLiteral("PgDn2"));
    JvDBStatusLabel4 = new QLabel(this);
    JvDBStatusLabel4->setObjectName(QStringLiteral("JvDBStatusLabel4"));
    navigace_ = new QHBoxLayout;
    navigace_->addWidget(PgUp2);
    navigace_->addWidget(PgDn2);
    navigace_->addStretch(1);
    navigace_->addWidget(JvDBStatusLabel4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SMDBGridUlozeneHlas, 1);
    layout->addLayout(navigace_);
    connect(PgUp2, &QPushButton::clicked, this, &TabUlozeneHlas::PgUp2Click);
    connect(PgDn2, &QPushButton::clicked, this, &TabUlozeneHlas::PgDn2Click);
    pripojitSeznam();
}

// Needs the grid, the label and navigace_ to exist already. Each call creates another navigator
// and adds further connections, so the constructor runs it once.
void TabUlozeneHlas::pripojitSeznam() {
    db::Dataset& seznam = *dm_.tblHlaseniGrid;
    pripojitMrizku(*SMDBGridUlozeneHlas, seznam, kSloupce);
    DBNavigator6 = new core::DatasetNavigator(seznam, this);
    DBNavigator6->setObjectName(QStringLiteral("DBNavigator6"));
    // Position 0 puts the navigator to the left of the paging buttons, which were added to the row
    // earlier.
    navigace_->insertWidget(0, DBNavigator6);
    connect(&seznam, &db::Dataset::currentChanged, this, &TabUlozeneHlas::ukazatPozici);
    connect(&seznam, &db::Dataset::rowsReset, this, &TabUlozeneHlas::ukazatPozici);
    // Sets the label for the present state of the dataset; after this the two signals keep it up
    // to date.
    ukazatPozici();
}

void TabUlozeneHlas::btnUlozeneHlasClick() {
    // Returns early when the sheet is already in front, which keeps the user's row instead of
    // jumping to the end.
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    form_.PageControl1->showSheet(kZalozka);
    db::Dataset& seznam = *dm_.tblHlaseniGrid;
    if (seznam.isActive())
        seznam.refresh();
    else
        seznam.open();
    // Runs after the refresh or open, so it lands on the last row of the fresh data.
    seznam.last();
    SMDBGridUlozeneHlas->setFocus();
}

// Reads the value by record number, so painting does not move the dataset's current row. Rows
// whose Kdo equals the signed-in name keep the font they came with; others become grey, without
// bold or italics.
void TabUlozeneHlas::SMDBGridUlozeneHlasGetCellParams(int recNo, core::GridFont& font) const {
    const db::Dataset& seznam = *dm_.tblHlaseniGrid;
    const QString kdo = seznam.valueAt(recNo, seznam.fieldIndex(QStringLiteral("Kdo"))).toString();
    if (kdo == form_.Prihlaseni.JmenoUIS)
        return;
    font.color = kSeda;
    font.bold = false;
    font.italic = false;
}

// recNo counts from zero, hence the added one: recNo 4 among 20 records gives "5 / 20". A closed
// dataset leaves the label empty.
void TabUlozeneHlas::ukazatPozici() {
    const db::Dataset& seznam = *dm_.tblHlaseniGrid;
    JvDBStatusLabel4->setText(
        seznam.isActive() ? QStringLiteral("%1 / %2").arg(seznam.recNo() + 1).arg(seznam.recordCount())
                          : QString());
}

// Leaves the paging to the grid's own key handling. sendEvent delivers the event before it returns
// and does not take ownership, which is why the event can live on the stack; postEvent would need
// one on the heap.
void TabUlozeneHlas::poslatKlavesu(int key) {
    SMDBGridUlozeneHlas->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(SMDBGridUlozeneHlas, &press);
}

void TabUlozeneHlas::PgUp2Click() {
    poslatKlavesu(Qt::Key_PageUp);
}

void TabUlozeneHlas::PgDn2Click() {
    poslatKlavesu(Qt::Key_PageDown);
}

} // namespace vtx::fieldclient
