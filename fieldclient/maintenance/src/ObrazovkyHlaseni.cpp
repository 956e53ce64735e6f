/*
 * Sets up three report pages and the popup menu that chooses between two of them. The button for a
 * new report opens its page directly, while the button for saved reports only shows the menu,
 * whose two actions open the unsynchronised or the synchronised list. Before each showing of the
 * menu, pmHlaseniPopup asks the installation which variant applies and adjusts both the menu text
 * and the page behind it.
 */
#include "vtx/fieldclient/ObrazovkyHlaseni.h"

#include "vtx/fieldclient/TabNevyrizeneHlas.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabUlozeneHlas.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QMenu>
#include <QPushButton>

namespace vtx::fieldclient {

ObrazovkyHlaseni::ObrazovkyHlaseni(TfrmMain& form, TDM& dm) : QObject(&form), form_(form) {
    // This page and nevyrizenaHlaseni_ are both given fotky_, which belongs to this object.
    noveHlaseni_ = new TabNoveHlas(form, dm, fotky_, form.PageControl1);
    form.PageControl1->replaceSheet(noveHlaseni_->objectName(), noveHlaseni_);
    ulozeneHlaseni_ = new TabUlozeneHlas(form, dm, form.PageControl1);
    form.PageControl1->replaceSheet(ulozeneHlaseni_->objectName(), ulozeneHlaseni_);
    nevyrizenaHlaseni_ = new TabNevyrizeneHlas(form, dm, fotky_, form.PageControl1);
    form.PageControl1->replaceSheet(nevyrizenaHlaseni_->objectName(), nevyrizenaHlaseni_);

    pmHlaseni = new QMenu(&form);
    pmHlaseni->setObjectName(QStringLiteral("pmHlaseni"));
    Nesynchronizovan1 = pmHlaseni->addAction(QStringLiteral("Nesynchronizované"));
    Nesynchronizovan1->setObjectName(QStringLiteral("Nesynchronizovan1"));
    Synchronizovan1 = pmHlaseni->addAction(QStringLiteral("Synchronizované nevyřízené z VTX"));
    Synchronizovan1->setObjectName(QStringLiteral("Synchronizovan1"));
    // aboutToShow comes before the menu appears, so the font and text set in the handler already
    // apply to this showing.
    connect(pmHlaseni, &QMenu::aboutToShow, this, &ObrazovkyHlaseni::pmHlaseniPopup);
    connect(Nesynchronizovan1, &QAction::triggered, this, [this] { ulozeneHlaseni_->btnUlozeneHlasClick(); });
    connect(Synchronizovan1, &QAction::triggered, this,
            [this] { nevyrizenaHlaseni_->Synchronizovan1Click(); });

    form.Panel->setScreenAvailable(QStringLiteral("btnNoveHlas"), true);
    connect(form.Panel->button(QStringLiteral("btnNoveHlas")), &QPushButton::clicked, this,
            [this] { noveHlaseni_->btnNoveHlasClick(); });
    QPushButton* ulozene = form.Panel->button(QStringLiteral("btnUlozeneHlas"));
    form.Panel->setScreenAvailable(ulozene->objectName(), true);
    // The point (width, 0) is the button's top right corner, so a button 120 pixels wide opens the
    // menu at x = 120, level with its top edge. popup returns at once; the choice arrives later
    // through the triggered signals.
    connect(ulozene, &QPushButton::clicked, this,
            [this, ulozene] { pmHlaseni->popup(ulozene->mapToGlobal(QPoint(ulozene->width(), 0))); });
    form.registerScreen(noveHlaseni_->objectName(), [this] { noveHlaseni_->OtevritZapisHlaseni(true); });
    form.registerScreen(ulozeneHlaseni_->objectName(), [this] { ulozeneHlaseni_->btnUlozeneHlasClick(); });
    form.registerScreen(nevyrizenaHlaseni_->objectName(),
                        [this] { nevyrizenaHlaseni_->Synchronizovan1Click(); });
}

void ObrazovkyHlaseni::pmHlaseniPopup() {
    // Changing a copy of the current font alters only the size and keeps the family and style.
    QFont pismo = pmHlaseni->font();
    pismo.setPointSize(14);
    pmHlaseni->setFont(pismo);
    // The state is read again at every showing, and one value drives both the caption and the
    // page, so the two cannot disagree. It must be set before the action is triggered, since that
    // opens the page.
    const bool prevzeti = form_.Instalace.hasPendingReportsFromVtx();
    Synchronizovan1->setText(prevzeti ? ids(757) : QStringLiteral("Synchronizované nevyřízené z VTX"));
    nevyrizenaHlaseni_->nastavitInstalaci(prevzeti);
}

} // namespace vtx::fieldclient
