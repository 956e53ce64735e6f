/*
 * Lists stored movements in a read-only grid with a navigation strip under it. The constructor
 * builds both, binds them to the same dataset and hides the trailing columns. The opening click
 * shows the sheet, reloads the list and goes to the last row, unless the sheet is already in
 * front.
 */
#include "vtx/fieldclient/TabUlozenePoh.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kZalozka = QStringLiteral("TabUlozenePoh");

// The order matters beyond the display: the first kViditelnych entries are visible, so a new
// visible column must go before EvidCislo and raise that constant.
const QList<std::pair<QString, QString>> kSloupce = {
    {QStringLiteral("DatPoh"), QStringLiteral("Datum")},
    {QStringLiteral("PorPoh"), QStringLiteral("Poř.")},
    {QStringLiteral("CasPoh"), QStringLiteral("Čas")},
    {QStringLiteral("Kdy"), QStringLiteral("Zapsáno")},
    {QStringLiteral("Kdo"), QStringLiteral("Zapsal")},
    {QStringLiteral("StavDg"), QStringLiteral("StavDiag.")},
    {QStringLiteral("KodStav"), QStringLiteral("KódStav")},
    {QStringLiteral("Stav"), QStringLiteral("Stav")},
    {QStringLiteral("PripojenK"), QStringLiteral("PřipojenK")},
    {QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
    {QStringLiteral("Popis"), QStringLiteral("Popis")},
    {QStringLiteral("KdoPoh"), QStringLiteral("Kdo pohyb")},
    {QStringLiteral("MinDatCasPoh"), QStringLiteral("Minulý pohyb")},
};
constexpr int kViditelnych = 9; // the columns after these are hidden

} // namespace

TabUlozenePoh::TabUlozenePoh(TfrmMain& form, TDM& dm, QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm) {
    setObjectName(kZalozka);
    SMDBGridUlozenePoh = new core::DatasetGrid(this);
    SMDBGridUlozenePoh->setObjectName(QStringLiteral("SMDBGridUlozenePoh"));
    SMDBGridUlozenePoh->setReadOnly(true);
    navigace = new NavigaceSeznamu(QStringLiteral("DBNavigator2"), QStringLiteral("PgUp5"),
                                   QStringLiteral("PgDn5"), QStringLiteral("JvDBStatusLabel9"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SMDBGridUlozenePoh, 1);
    layout->addWidget(navigace);
    pripojitSeznam();
}

void TabUlozenePoh::pripojitSeznam() {
    pripojitMrizku(*SMDBGridUlozenePoh, *dm_.tblPohNastrGrid, kSloupce);
    // With 13 entries and 9 visible, this hides indexes 9 to 12, EvidCislo to MinDatCasPoh. It
    // relies on grid columns having the same indexes as kSloupce, so it follows pripojitMrizku.
    for (int i = kViditelnych; i < kSloupce.size(); ++i) {
        // The column is changed as a local copy, so it takes effect only through setColumn.
        core::GridColumn sloupec = SMDBGridUlozenePoh->column(i);
        sloupec.visible = false;
        SMDBGridUlozenePoh->setColumn(i, sloupec);
    }
    navigace->pripojit(dm_.tblPohNastrGrid, SMDBGridUlozenePoh);
}

void TabUlozenePoh::btnUlozenePohClick() {
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    form_.PageControl1->showSheet(kZalozka);
    db::Dataset& seznam = *dm_.tblPohNastrGrid;
    if (seznam.isActive())
        seznam.refresh();
    else
        seznam.open();
    // Moves only after the data is loaded, so the cursor stands on the last row of the current
    // list.
    seznam.last();
    SMDBGridUlozenePoh->setFocus();
}

// Uses the strip's button, so a call from code takes the same path as a tap on it.
void TabUlozenePoh::PgUp5Click() {
    navigace->PgUp->click();
}

void TabUlozenePoh::PgDn5Click() {
    navigace->PgDn->click();
}

} // namespace vtx::fieldclient
