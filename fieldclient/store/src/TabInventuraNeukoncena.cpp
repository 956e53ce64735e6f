/*
 * Shows the inventory headers in one grid in two modes, unfinished and finished, told apart by
 * whether DatumKonce is null. ukazat() filters the tblInvHl table of the data module, attaches
 * grid and navigator to it and switches the buttons, columns and menu entry to suit the mode. The
 * handlers then act on the table's current row: one opens it on the inventory screen, another
 * deletes it under a write hold. Synchronising leaves the screen and drops the filter, because the
 * table outlives this widget's use of it.
 */
#include "vtx/fieldclient/TabInventuraNeukoncena.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/InventuraMajetku.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/ObrazovkyInventury.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TabInventura.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// Serves as the widget's object name, as the sheet name for showSheet() and as the value kept in
// recovery(), so the three must stay equal.
const QString kZalozka = QStringLiteral("TabInventuraNeukoncena");

// Field name and heading of each column. ukazat() looks up DatumKonce and KdoKon by field name, so
// a change of those two has to be made there as well.
const QList<std::pair<QString, QString>> kSloupce = {
    {QStringLiteral("PorInv"), QStringLiteral("Č.inv.")},
    {QStringLiteral("DatumInv"), QStringLiteral("Start")},
    {QStringLiteral("KdoInv"), QStringLiteral("Kdo start")},
    {QStringLiteral("EvidCislo"), QStringLiteral("Kancelář")},
    {QStringLiteral("Nazev"), QStringLiteral("Název")},
    {QStringLiteral("DatumKonce"), QStringLiteral("Konec")},
    {QStringLiteral("KdoKon"), QStringLiteral("Kdo konec")},
    {QStringLiteral("Pozn"), QStringLiteral("Poznámka")},
};

} // namespace

TabInventuraNeukoncena::TabInventuraNeukoncena(TfrmMain& form, TDM& dm, ObrazovkyInventury& obrazovky,
                                               QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm), obrazovky_(obrazovky) {
    setObjectName(kZalozka);
    SMDBGridInvHl = new core::DatasetGrid(this);
    SMDBGridInvHl->setObjectName(QStringLiteral("SMDBGridInvHl"));
    SMDBGridInvHl->setReadOnly(true);
    SMDBGridInvHl->setOption(core::DatasetGrid::RowSelect, true);
    pmInvHl = new QMenu(this);
    pmInvHl->setObjectName(QStringLiteral("pmInvHl"));
    DelInv = pmInvHl->addAction(QStringLiteral("Vymazat inventuru"));
    DelInv->setObjectName(QStringLiteral("DelInv"));
    SMDBGridInvHl->setPopupMenu(pmInvHl);
    navigace =
        new NavigaceSeznamu(QStringLiteral("DBNavigatorInvHl"), QStringLiteral("LMDButton25"),
                            QStringLiteral("LMDButton26"), QStringLiteral("JvDBStatusLabelInvHl"), this);
    navigace->btnSmazat->hide(); // an inventory goes with "Vymazat inventuru", its rows with it
    btnDokoncitInventuru = new QPushButton(QStringLiteral("Dokončení inventury"), this);
    btnDokoncitInventuru->setObjectName(QStringLiteral("btnDokoncitInventuru"));
    btnSynchronizovatInventuru = new QPushButton(QStringLiteral("Synchronizovat vše"), this);
    btnSynchronizovatInventuru->setObjectName(QStringLiteral("btnSynchronizovatInventuru"));
    for (QPushButton* b : {btnDokoncitInventuru, btnSynchronizovatInventuru})
        b->setMinimumHeight(40);

    auto* dole = new QHBoxLayout;
    dole->addWidget(navigace, 1);
    dole->addWidget(btnDokoncitInventuru);
    dole->addWidget(btnSynchronizovatInventuru);
    auto* l = new QVBoxLayout(this);
    l->addWidget(SMDBGridInvHl, 1);
    l->addLayout(dole);

    connect(btnDokoncitInventuru, &QPushButton::clicked, this,
            &TabInventuraNeukoncena::btnDokoncitInventuruClick);
    // Double-click stays connected in both modes, so it also opens a finished inventory, for which
    // the button is hidden.
    connect(SMDBGridInvHl, &QAbstractItemView::doubleClicked, this,
            &TabInventuraNeukoncena::btnDokoncitInventuruClick);
    connect(DelInv, &QAction::triggered, this, &TabInventuraNeukoncena::DelInvClick);
    connect(btnSynchronizovatInventuru, &QPushButton::clicked, this,
            &TabInventuraNeukoncena::btnSynchronizovatInventuruClick);
}

void TabInventuraNeukoncena::btnInventuraNeukoncenaClick() {
    ukazat(false);
}

void TabInventuraNeukoncena::btnInventuraUkoncenaClick() {
    ukazat(true);
}

void TabInventuraNeukoncena::ukazat(bool ukoncene) {
    db::Dataset& hlavicky = *dm_.tblInvHl;
    if (!hlavicky.isActive())
        hlavicky.open();
    hlavicky.setFilter(ukoncene ? QStringLiteral("[DatumKonce] <> null")
                                : QStringLiteral("[DatumKonce] = null"));
    hlavicky.setFiltered(true);
    // The filter is tried before anything on the screen changes. With no matching header it is
    // switched off again and the previous sheet stays in view, without a message.
    if (hlavicky.isEmpty()) {
        hlavicky.setFiltered(false);
        return;
    }
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    pripojitMrizku(*SMDBGridInvHl, hlavicky, kSloupce);
    navigace->pripojit(&hlavicky, SMDBGridInvHl);
    MainPages& stranky = *form_.PageControl1;
    stranky.setTabText(stranky.indexOf(this), ids(ukoncene ? 1283 : 1274));
    btnDokoncitInventuru->setVisible(!ukoncene);
    DelInv->setVisible(!ukoncene);
    btnSynchronizovatInventuru->setVisible(ukoncene);
    // column() is taken as a copy, so the new visibility takes effect only through setColumn().
    // The two end columns would be blank for each unfinished inventory, hence they are shown in
    // the finished mode only.
    for (int i = 0; i < SMDBGridInvHl->columns().size(); ++i) {
        core::GridColumn sloupec = SMDBGridInvHl->column(i);
        if (sloupec.fieldName == QLatin1String("DatumKonce") ||
            sloupec.fieldName == QLatin1String("KdoKon")) {
            sloupec.visible = ukoncene;
            SMDBGridInvHl->setColumn(i, sloupec);
        }
    }
    hlavicky.first();
    stranky.showSheet(kZalozka);
    SMDBGridInvHl->setFocus();
}

void TabInventuraNeukoncena::btnDokoncitInventuruClick() {
    const db::Dataset& hlavicky = *dm_.tblInvHl;
    // A negative recNo() is taken as no current row, where there would be no number to open.
    if (!hlavicky.isActive() || hlavicky.recNo() < 0)
        return;
    obrazovky_.inventura()->otevrit(hlavicky.value(QStringLiteral("PorInv")).toLongLong());
}

void TabInventuraNeukoncena::DelInvClick() {
    db::Dataset& hlavicky = *dm_.tblInvHl;
    // The menu entry is hidden for finished inventories, yet the end date is tested again here, so
    // the deletion itself depends on the data and not on the menu.
    if (!hlavicky.isActive() || hlavicky.recNo() < 0 || !hlavicky.isNull(QStringLiteral("DatumKonce")))
        return;
    // Read once, before the question, so that the row count, the question and the deletion all
    // concern the same inventory.
    const qint64 porInv = hlavicky.value(QStringLiteral("PorInv")).toLongLong();
    db::Database& local = *form_.connections().NxDbMain();
    // For inventory 12 with 40 rows the question is text 1292, then "12?", a line break, text 1293
    // and "40".
    if (!ano(ids(1292) + QString::number(porInv) + QStringLiteral("?\n\r") + ids(1293) +
             QString::number(pocetRadku(local, porInv))))
        return;
    // Taken only after the Yes, so an open question does not keep the hold. It lasts to the end of
    // the method and so covers the refresh too; without it nothing is deleted.
    const std::optional<SynchBusy::Hold> zapisuje = zahajitZapis(form_);
    if (!zapisuje)
        return;
    VymazatInventuru(local, porInv);
    // The deletion goes to the database by number and not through this dataset, which therefore
    // has to be read again to lose the row.
    hlavicky.refresh();
    obrazovky_.PoctyInventur();
}

void TabInventuraNeukoncena::btnSynchronizovatInventuruClick() {
    if (!ano(ids(1287)))
        return;
    form_.SkrytZalozky();
    if (form_.KontrolaPredSynchronizaci(false))
        obrazovky_.synchronizovat(true);
    else
        core::showWarning(TfrmMain::NazevProgramu(), ids(1289) + QStringLiteral("\n\r") + ids(1290));
    // Runs whether the check passed or not: ukazat() left its filter on the table, and later users
    // of tblInvHl would otherwise see just one kind of inventory.
    dm_.tblInvHl->setFiltered(false);
    obrazovky_.PoctyInventur();
}

} // namespace vtx::fieldclient
