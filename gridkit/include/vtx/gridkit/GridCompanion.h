#pragma once

#include "vtx/core/DatasetGrid.h"
#include "vtx/gridkit/Menus.h"

#include <QObject>
#include <QPointer>

namespace vtx::gridkit {

// What the layout saver and the bookmarks share: the grid they serve, which they may be moved to, and the
// items they add to its menu, which move along with them once they are loaded.
class GridCompanion : public QObject {
    Q_OBJECT
public:
    // Takes the companion's items out of the grid's menu.
    ~GridCompanion() override;

    core::DatasetGrid* ThisGrid() const { return grid_; }
    void SetThisGrid(core::DatasetGrid* grid);
    bool AutoPopup = true;

protected:
    // owner: a TbvDBGrid owner becomes the grid.
    explicit GridCompanion(QObject* owner);

    virtual void addMenuItems() = 0;
    // Drops the menu the companion made for the grid and every item it added (all are its children).
    void removeMenuItems();

    QPointer<core::DatasetGrid> grid_;
    QObject* owner_;
    bool loaded_ = false;
    QPointer<TbvCommonGridPopupMenu> ownMenu_;
};

} // namespace vtx::gridkit
