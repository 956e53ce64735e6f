#pragma once

#include "vtx/core/DatasetGrid.h"
#include "vtx/gridkit/GridCompanion.h"
#include "vtx/gridkit/TbvFindDialogForm.h"

#include <QPointer>

namespace vtx::gridkit {

// The finder's menu for a grid without one, and the items it adds.
class TbvFinderPopupMenu : public TbvCommonGridPopupMenu {
    Q_OBJECT
public:
    using TbvCommonGridPopupMenu::TbvCommonGridPopupMenu;
};
class TbvFinderMenuItem : public TbvCommonGridMenuItem {
    Q_OBJECT
public:
    using TbvCommonGridMenuItem::TbvCommonGridMenuItem;
};

// "Find text" (Ctrl+F) in a grid's menu: opens the modeless find dialog over the grid's dataset. The grid's
// options are kept while the dialog is open and given back when it goes.
class bv_Find : public GridCompanion {
    Q_OBJECT
public:
    // A TbvDBGrid owner becomes the grid.
    explicit bv_Find(QObject* owner = nullptr);
    // A searching dialog is told to abort and closes itself; any other is closed now.
    ~bv_Find() override;

    // Once the grid is set up: adds the menu item.
    void Loaded();
    // The item's click: checks the grid and its dataset, then shows the dialog.
    void ShowFindDialog();
    TbvFindDialogForm* dialog() const { return dialog_; }

private:
    void addMenuItems() override;
    void dialogGone();

    QPointer<TbvFindDialogForm> dialog_;
    core::DatasetGrid::Options savedOptions_;
};

} // namespace vtx::gridkit
