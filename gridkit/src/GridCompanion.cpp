/*
 * Holds a companion's link to its grid and carries its popup menu items along when the grid
 * changes. An owner that is a TbvDBGrid becomes the grid at construction.
 */
#include "vtx/gridkit/GridCompanion.h"

#include "KitResources.h"
#include "vtx/gridkit/TbvDBGrid.h"

namespace vtx::gridkit {

GridCompanion::GridCompanion(QObject* owner) : owner_(owner) {
    ensureKitResources();
    grid_ = qobject_cast<TbvDBGrid*>(owner);
}

GridCompanion::~GridCompanion() {
    removeMenuItems();
}

void GridCompanion::SetThisGrid(core::DatasetGrid* grid) {
    if (!grid) {
        grid_ = nullptr;
        return;
    }
    if (grid == grid_ || grid == owner_)
        return;
    const bool moveItems = AutoPopup && loaded_;
    // Removal detaches the menu through grid_, so it has to run while grid_ still names the old
    // grid.
    if (moveItems)
        removeMenuItems();
    grid_ = grid;
    if (moveItems)
        addMenuItems();
}

void GridCompanion::removeMenuItems() {
    if (ownMenu_) {
        // A different menu set on the grid in the meantime stays in place.
        if (grid_ && grid_->popupMenu() == ownMenu_)
            grid_->setPopupMenu(nullptr);
        delete ownMenu_;
    }
    qDeleteAll(findChildren<TbvCommonGridMenuItem*>(Qt::FindDirectChildrenOnly));
}

} // namespace vtx::gridkit
