/*
 * Gives a grid a text search dialog, reached from its popup menu or with Ctrl+F. Loaded() adds the
 * menu item once; ShowFindDialog() checks that the grid has an open dataset, then creates the
 * dialog or brings the existing one forward. While the dialog lives the grid keeps its selection
 * visible, and dialogGone() restores the grid's earlier options when it is destroyed.
 */
#include "vtx/gridkit/bv_Find.h"

#include "vtx/db/Dataset.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/TbvFindDialogForm.h"

#include <QIcon>

namespace vtx::gridkit {

bv_Find::bv_Find(QObject* owner) : GridCompanion(owner) {
}

bv_Find::~bv_Find() {
    if (!dialog_)
        return;
    disconnect(dialog_, nullptr, this, nullptr); // the grid goes with its finder: nothing to give back
    // A dialog in the middle of a search is told to stop instead of being deleted under its own
    // running code.
    if (dialog_->isSearching())
        dialog_->abortSearch();
    else
        delete dialog_;
}

void bv_Find::Loaded() {
    if (loaded_)
        return;
    loaded_ = true;
    addMenuItems();
}

void bv_Find::addMenuItems() {
    auto* own = qobject_cast<TbvDBGrid*>(grid_.data());
    // If the grid's built-in finder already provides the menu item, a separate finder adds none,
    // which avoids a duplicate entry and shortcut.
    if (!grid_ || !AutoPopup || (own && &own->finder() != this && own->FinderAutoPopup()))
        return;
    QMenu* menu = companionMenu(
        *grid_, [this] { return ownMenu_ = new TbvFinderPopupMenu; },
        [this] { return new TbvFinderMenuItem(this); });
    auto* item = new TbvFinderMenuItem(QIcon(QStringLiteral(":/gridkit/BV_FINDER.xpm")),
                                       QStringLiteral("Find text"), this);
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(item, &QAction::triggered, this, &bv_Find::ShowFindDialog);
    menu->addAction(item);
    grid_->addAction(item); // the key works while the grid has the focus
}

void bv_Find::ShowFindDialog() {
    if (!grid_) {
        ShowErrorBox(QStringLiteral("The grid is not defined"));
        return;
    }
    if (!grid_->hasDataSource()) {
        ShowErrorBox(QStringLiteral("The object, by which the grid will be converted, is not defined."));
        return;
    }
    if (!grid_->dataset()) {
        ShowErrorBox(QStringLiteral("The table, by which the grid will be converted, is not defined."));
        return;
    }
    if (!grid_->dataset()->isActive()) {
        ShowErrorBox(QStringLiteral("Table is closed."));
        return;
    }
    if (!dialog_) {
        // Saved only when the dialog is created, before the option below is switched on; a
        // repeated call would otherwise store the altered options as the original ones.
        savedOptions_ = grid_->options();
        dialog_ = new TbvFindDialogForm(*this);
        connect(dialog_, &QObject::destroyed, this, &bv_Find::dialogGone);
    }
    // Keeps the found cell visible while the dialog has the focus.
    grid_->setOption(core::DatasetGrid::AlwaysShowSelection, true);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void bv_Find::dialogGone() {
    if (grid_)
        grid_->setOptions(savedOptions_);
}

} // namespace vtx::gridkit
