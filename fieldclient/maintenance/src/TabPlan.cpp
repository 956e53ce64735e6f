/*
 * Runs the plan sheet with its two tabs, the whole plan and the personal one, each a read-only
 * grid with its own navigator and title sorting over a dataset held by TDM. Showing the sheet
 * binds both grids and turns the plan filter on; hiding it turns the filter off. The personal
 * dataset is opened and closed by switching the inner tabs, with vnitrni_ remembering the tab
 * being left. Show and hide steps run through chranene, which hands exceptions to the form.
 * Automatic synchronisation hides the main grid and brings it back with fresh lines.
 */
#include "vtx/fieldclient/TabPlan.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/ModuleDatasets.h"
#include "vtx/fieldclient/FiltrPlanu.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/RazeniTitulkem.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace vtx::fieldclient {

namespace {

// One name serves as object name, as the key for showSheet and isSheetVisible, and as the value
// kept for recovery, so these must change together.
const QString kZalozka = QStringLiteral("TabPlan");

// Both plan grids sort alike.
constexpr PravidloRazeni kRazeniPlanu[] = {
    {"EvidCisloStroje", "byEvidCisloStrojeAsc", "byEvidCisloStrojeDes"},
    {"Nazev", "byNazevAsc", "byNazevDes"},
    {"DruhUdrzby", "byDruhUdrzbyAsc", "byDruhUdrzbyDes"},
    {"BodOdstavky", "byBodOdstavkyAsc", "byBodOdstavkyDes"},
    {"DatumP", "byDatumAsc", "byDatumDes"},
    {"DatumZmena", "byDatumZmenaAsc", "byDatumZmenaDes"},
    {"DatumHlasit", "byDatumHlasitAsc", "byDatumHlasitDes"},
    {"NaklStredisko", "byNaklStred"},
    {"Umisteni", "byUmisteni"},
    {"Prior", "byPrior"},
};

// Column order is the order of the list, so BodOdstavky has to be appended before Umisteni: the
// whole plan gets nine columns with Umisteni last, the personal plan eight.
QList<std::pair<QString, QString>> sloupcePlanu(bool celyPlan) {
    QList<std::pair<QString, QString>> s = {
        {QStringLiteral("EvidCisloStroje"), QStringLiteral("Evid.č.")},
        {QStringLiteral("Nazev"), QStringLiteral("Název")},
        {QStringLiteral("DatumP"), QStringLiteral("Plán.datum")},
        {QStringLiteral("calcDniDo"), QStringLiteral("Dní_do")},
        {QStringLiteral("calcDen"), QStringLiteral("Den")},
        {QStringLiteral("DruhUdrzby"), QStringLiteral("Druh údržby")},
        {QStringLiteral("Popis40calc"), QStringLiteral("Popis40")},
    };
    if (celyPlan)
        s.append({QStringLiteral("BodOdstavky"), QStringLiteral("Bod odstávky")});
    s.append({QStringLiteral("Umisteni"), QStringLiteral("Umístění")});
    return s;
}
// Plan fields a layout may show; hidden at first.
const char* const kSkryte[] = {"TypUdr", "NaklStredisko", "Prior", "DatumZmena", "DatumHlasit", "PC"};

core::DatasetGrid* mrizka(const char* jmeno, QWidget* parent) {
    auto* g = new core::DatasetGrid(parent);
    g->setObjectName(QLatin1String(jmeno));
    g->setReadOnly(true);
    g->setOption(core::DatasetGrid::RowSelect, true);
    return g;
}

void pripojitPlan(core::DatasetGrid& grid, db::Dataset& plan, bool celyPlan) {
    // Taken before the binding, which can fill the columns. pripojit runs at each show, and
    // without this test the hidden fields would be added again every time.
    const bool poprve = grid.columns().isEmpty();
    pripojitMrizku(grid, plan, sloupcePlanu(celyPlan));
    if (!poprve)
        return;
    for (const char* pole : kSkryte) {
        // The column is a copy, so hiding it takes effect only through setColumn. The last index
        // is the right one because the new column has just been added at the end.
        core::GridColumn sloupec = grid.column(grid.addColumn(QLatin1String(pole)));
        sloupec.visible = false;
        grid.setColumn(int(grid.columns().size()) - 1, sloupec);
    }
}

// Looks at the row being painted by its record number, not at the current record. Without a
// dataset, with a closed one or with another TypUdr the font stays as the grid set it.
void cervenaOprava(const db::Dataset* plan, int recNo, core::GridFont& font) {
    if (!plan || !plan->isActive())
        return;
    if (plan->valueAt(recNo, plan->fieldIndex(QStringLiteral("TypUdr"))).toString() !=
        QLatin1String("Oprava"))
        return;
    font.color = 0x0000FF; // RGB(255, 0, 0) as a Windows colour number
    font.bold = false;
    font.italic = false;
}

} // namespace

TabPlan::TabPlan(TfrmMain& form, TDM& dm, QWidget* parent) : QWidget(parent), form_(form), dm_(dm) {
    setObjectName(kZalozka);
    PageControlPlan = new QTabWidget(this);
    PageControlPlan->setObjectName(QStringLiteral("PageControlPlan"));
    TabPlanAll = new QWidget(PageControlPlan);
    TabPlanAll->setObjectName(QStringLiteral("TabPlanAll"));
    TabOsobniPlan = new QWidget(PageControlPlan);
    TabOsobniPlan->setObjectName(QStringLiteral("TabOsobniPlan"));
    PageControlPlan->addTab(TabPlanAll, QStringLiteral("Plán"));
    PageControlPlan->addTab(TabOsobniPlan, QStringLiteral("Osobní plán"));

    SMDBGridPlan = mrizka("SMDBGridPlan", TabPlanAll);
    // The column is ignored, so the font applies to the whole row.
    SMDBGridPlan->setCellParamsHandler([this](int recNo, const core::GridColumn&, core::CellParams& cell) {
        SMDBGridPlanGetCellParams(recNo, cell.font);
    });
    navigacePlanu =
        new NavigaceSeznamu(QStringLiteral("DBNavigator19"), QStringLiteral("PgUp7"), QStringLiteral("PgDn7"),
                            QStringLiteral("JvDBStatusLabel12"), TabPlanAll);
    SMDBGridOsobniPlan = mrizka("SMDBGridOsobniPlan", TabOsobniPlan);
    SMDBGridOsobniPlan->setCellParamsHandler(
        [this](int recNo, const core::GridColumn&, core::CellParams& cell) {
            SMDBGridOsobniPlanGetCellParams(recNo, cell.font);
        });
    navigaceOsobnihoPlanu =
        new NavigaceSeznamu(QStringLiteral("DBNavigator20"), QStringLiteral("PgUp8"), QStringLiteral("PgDn8"),
                            QStringLiteral("JvDBStatusLabel13"), TabOsobniPlan);
    for (const auto& [stranka, grid, navigace] :
         {std::tuple{TabPlanAll, SMDBGridPlan, navigacePlanu},
          std::tuple{TabOsobniPlan, SMDBGridOsobniPlan, navigaceOsobnihoPlanu}}) {
        navigace->btnSmazat->hide(); // the plan comes from the central database: no delete here
        auto* l = new QVBoxLayout(stranka);
        l->addWidget(grid, 1);
        l->addWidget(navigace);
    }
    razeniPlanu = new RazeniTitulkem(*SMDBGridPlan, kRazeniPlanu);
    razeniOsobnihoPlanu = new RazeniTitulkem(*SMDBGridOsobniPlan, kRazeniPlanu);
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControlPlan);
    // The signal comes for other sheets too, hence the comparison with this page.
    connect(form.PageControl1, &MainPages::sheetShown, this, [this](QWidget* page) {
        if (page == this)
            chranene([this] { TabPlanShow(); });
    });
    connect(form.PageControl1, &MainPages::sheetHidden, this, [this](QWidget* page) {
        if (page == this)
            chranene([this] { TabPlanHide(); });
    });
    connect(PageControlPlan, &QTabWidget::currentChanged, this, [this] {
        // currentChanged tells only the new tab, so the old one is kept in vnitrni_. Going from
        // the plan to the personal plan gives dosud = TabPlanAll and opens the personal dataset;
        // going back closes it.
        QWidget* dosud = std::exchange(vnitrni_, PageControlPlan->currentWidget());
        if (dosud == TabOsobniPlan && vnitrni_ != TabOsobniPlan)
            chranene([this] { TabOsobniPlanHide(); });
        else if (vnitrni_ == TabOsobniPlan && dosud != TabOsobniPlan)
            chranene([this] { TabOsobniPlanShow(); });
    });
    // Starts from the tab already current, as the first addTab selected it before the signal was
    // connected. The first switch then knows which tab it leaves.
    vnitrni_ = PageControlPlan->currentWidget();
    // An automatic run replaces the plan lines under the plan on screen: hidden meanwhile, read again after.
    connect(&form, &TfrmMain::planLinesDownloadStarting, this, [this](bool automatic) {
        if (automatic && planNaObrazovce())
            SMDBGridPlan->hide();
    });
    connect(&form, &TfrmMain::synchronisationFinished, this, [this](bool automatic) {
        if (!automatic || !planNaObrazovce())
            return;
        db::openCurrent(*dm_.tblPlanVTX);
        SMDBGridPlan->show();
    });
}

// Both tests are needed: the inner tab stays current while the whole sheet is hidden.
bool TabPlan::planNaObrazovce() const {
    return form_.PageControl1->isSheetVisible(kZalozka) && PageControlPlan->currentWidget() == TabPlanAll;
}

// Exceptions must not travel out of a slot into the Qt event loop. The form reports them here, and
// the rest of the failed step is skipped.
void TabPlan::chranene(const std::function<void()>& krok) {
    try {
        krok();
    } catch (const std::exception& e) {
        form_.AplikaceChybaNx(e);
    }
}

void TabPlan::btnPlanClick() {
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    form_.PageControl1->showSheet(kZalozka);
    // Lets waiting events run, the painting of the sheet among them, before the inner tab is
    // chosen.
    QCoreApplication::processEvents();
    // If the personal plan was the last tab used, this switch fires currentChanged and so closes
    // its dataset.
    PageControlPlan->setCurrentWidget(TabPlanAll);
}

// Binds both grids whichever tab is in front, so either show handler can call it first and
// repeatedly.
void TabPlan::pripojit() {
    pripojitPlan(*SMDBGridPlan, *dm_.tblPlanVTX, true);
    navigacePlanu->pripojit(dm_.tblPlanVTX, SMDBGridPlan);
    pripojitPlan(*SMDBGridOsobniPlan, *dm_.tblOsobniPlan, false);
    navigaceOsobnihoPlanu->pripojit(dm_.tblOsobniPlan, SMDBGridOsobniPlan);
}

void TabPlan::TabPlanShow() {
    form_.WaitIcon->show();
    pripojit();
    // The filter depends on the logged-in user and the day, so it is set anew at each show. The
    // day comes from the form's clock, not straight from the system.
    zapnoutFiltrPlanu(dm_, form_.Prihlaseni.KodUIS, form_.clock().today());
    form_.WaitIcon->hide();
}

void TabPlan::TabPlanHide() {
    vypnoutFiltrPlanu(dm_);
}

void TabPlan::TabOsobniPlanShow() {
    form_.WaitIcon->show();
    pripojit();
    // Opened only after the grid and navigator are bound; TabOsobniPlanHide is the counterpart
    // that closes it.
    dm_.tblOsobniPlan->open();
    form_.WaitIcon->hide();
}

void TabPlan::TabOsobniPlanHide() {
    dm_.tblOsobniPlan->close();
}

void TabPlan::SMDBGridPlanGetCellParams(int recNo, core::GridFont& font) const {
    // The grid may have no dataset before the first pripojit; cervenaOprava checks for that.
    cervenaOprava(SMDBGridPlan->dataset(), recNo, font);
}

void TabPlan::SMDBGridOsobniPlanGetCellParams(int recNo, core::GridFont& font) const {
    cervenaOprava(SMDBGridOsobniPlan->dataset(), recNo, font);
}

} // namespace vtx::fieldclient
