#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>

namespace vtx::core {
class DatasetGrid;
}

namespace vtx::gridkit {

// A menu item of the kit.
class TbvMenuItem : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;
};

// The kit's menus draw their items by the kit's own measure and draw rules (one style for both).
class TbvPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TbvPopupMenu(QWidget* parent = nullptr);
};

class TbvMainMenu : public QMenuBar {
    Q_OBJECT
public:
    explicit TbvMainMenu(QWidget* parent = nullptr);
};

// Items that a grid companion (layout saver, bookmarks) adds to a grid's menu; owned by the companion.
class TbvCommonGridMenuItem : public TbvMenuItem {
    Q_OBJECT
public:
    using TbvMenuItem::TbvMenuItem;
};

// A menu that a grid companion creates for a grid without one.
class TbvCommonGridPopupMenu : public TbvPopupMenu {
    Q_OBJECT
public:
    using TbvPopupMenu::TbvPopupMenu;
};

// The menu a companion adds its items to: the grid's own (after a separator made by makeItem(), when that
// menu is no kit menu and ends with an item that is not the kit's), or, for a grid without one, the menu
// makeMenu() creates, which becomes the grid's.
QMenu* companionMenu(core::DatasetGrid& grid, const std::function<TbvCommonGridPopupMenu*()>& makeMenu,
                     const std::function<TbvCommonGridMenuItem*()>& makeItem);

} // namespace vtx::gridkit
