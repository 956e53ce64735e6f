/*
 * Shows stored readings in two read-only grids, one per inner page, with a single navigation strip
 * below them. The constructor builds the widgets and then binds each grid to its dataset. The
 * strip serves one list at a time, so it is bound again whenever the inner page changes. The
 * opening click brings the sheet to the front, reloads both datasets and returns to the first page
 * and its first row.
 */
#include "vtx/fieldclient/TabUlozenaDG.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kZalozka = QStringLiteral("TabUlozenaDG");

QList<std::pair<QString, QString>> sloupce(bool bod) {
    QList<std::pair<QString, QString>> s = {
        {QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
        {QStringLiteral("Kdy"), QStringLiteral("Zapsáno")},
        {QStringLiteral("TypOdectu"), QStringLiteral("Typ odečtu")},
        {QStringLiteral("DavkaDg"), QStringLiteral("Dávka")},
        {QStringLiteral("StavDg"), QStringLiteral("Stav diagnostiky")},
        {QStringLiteral("PorOdectu"), QStringLiteral("Poř.")},
        {QStringLiteral("DatOdectu"), QStringLiteral("Datum odečtu")},
        {QStringLiteral("CasOdectu"), QStringLiteral("Čas odečtu")},
    };
    // Index 2 places the extra column between Kdy and TypOdectu, so the second list has nine
    // columns and the first has eight.
    if (bod)
        s.insert(2, {QStringLiteral("Diagnostika"), QStringLiteral("Diagnostika")});
    return s;
}

// The tab must not have a layout yet, because the layout created here is installed on it and makes
// the grid fill the page.
core::DatasetGrid* mrizka(const char* name, QWidget* tab) {
    auto* grid = new core::DatasetGrid(tab);
    grid->setObjectName(QLatin1String(name));
    grid->setReadOnly(true);
    (new QVBoxLayout(tab))->addWidget(grid);
    return grid;
}

// Works for an open or a closed dataset: an open one is reread, a closed one is opened. Either way
// the cursor ends on the first row.
void otevritNaZacatku(db::Dataset& seznam) {
    if (seznam.isActive())
        seznam.refresh();
    else
        seznam.open();
    seznam.first();
}

} // namespace

TabUlozenaDG::TabUlozenaDG(TfrmMain& form, TDM& dm, QWidget* parent) : QWidget(parent), form_(form), dm_(dm) {
    setObjectName(kZalozka);
    PageControlDG = new QTabWidget(this);
    PageControlDG->setObjectName(QStringLiteral("PageControlDG"));
    TabDGHlavni = new QWidget(PageControlDG);
    TabDGHlavni->setObjectName(QStringLiteral("TabDGHlavni"));
    TabDGostatni = new QWidget(PageControlDG);
    TabDGostatni->setObjectName(QStringLiteral("TabDGostatni"));
    SMDBGridUlozenaDG = mrizka("SMDBGridUlozenaDG", TabDGHlavni);
    SMDBGridUlozenaDGostatni = mrizka("SMDBGridUlozenaDGostatni", TabDGostatni);
    PageControlDG->addTab(TabDGHlavni, QStringLiteral("Hlavní DG"));
    PageControlDG->addTab(TabDGostatni, QStringLiteral("Ostatní DG"));
    navigace = new NavigaceSeznamu(QStringLiteral("DBNavigator7"), QStringLiteral("LMDButton2"),
                                   QStringLiteral("LMDButton6"), QStringLiteral("JvDBStatusLabel5"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControlDG, 1);
    layout->addWidget(navigace);
    // Connected after both addTab calls, so the change of current page they cause does not reach
    // the handler. The first binding comes from pripojitSeznamy instead.
    connect(PageControlDG, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControlDG->widget(index) == TabDGostatni)
            TabDGostatniShow();
        else
            TabDGHlavniShow();
    });
    // Has to come last, since it uses both grids, the page control and the strip.
    pripojitSeznamy();
}

void TabUlozenaDG::pripojitSeznamy() {
    pripojitMrizku(*SMDBGridUlozenaDG, *dm_.tblDenikDGgrid, sloupce(false));
    pripojitMrizku(*SMDBGridUlozenaDGostatni, *dm_.tblDGoOdectyGrid, sloupce(true));
    if (PageControlDG->currentWidget() == TabDGostatni)
        TabDGostatniShow();
    else
        TabDGHlavniShow();
}

void TabUlozenaDG::btnUlozenaDGClick() {
    // A click while the sheet is already in front does nothing, so the lists are not reloaded and
    // the cursor stays where it is.
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    form_.PageControl1->showSheet(kZalozka);
    PageControlDG->setCurrentWidget(TabDGHlavni);
    otevritNaZacatku(*dm_.tblDenikDGgrid);
    otevritNaZacatku(*dm_.tblDGoOdectyGrid);
    // Called directly because setCurrentWidget emits no signal when the main page was already the
    // current one.
    TabDGHlavniShow();
    SMDBGridUlozenaDG->setFocus();
}

void TabUlozenaDG::TabDGHlavniShow() {
    navigace->pripojit(dm_.tblDenikDGgrid, SMDBGridUlozenaDG);
}

void TabUlozenaDG::TabDGostatniShow() {
    navigace->pripojit(dm_.tblDGoOdectyGrid, SMDBGridUlozenaDGostatni);
}

// Goes through the strip's own button, so it acts on whichever list is bound at the moment.
void TabUlozenaDG::LMDButton2Click() {
    navigace->PgUp->click();
}

void TabUlozenaDG::LMDButton6Click() {
    navigace->PgDn->click();
}

} // namespace vtx::fieldclient
