#pragma once

#include "vtx/gridkit/GridCompanion.h"

#include <array>
#include <optional>

namespace vtx::gridkit {

class TbvBookMarkPopupMenu : public TbvCommonGridPopupMenu {
    Q_OBJECT
public:
    using TbvCommonGridPopupMenu::TbvCommonGridPopupMenu;
};
// The "Bookmarks" item (and the separator before it).
class TbvCommonBookMarkMenuItem : public TbvCommonGridMenuItem {
    Q_OBJECT
public:
    using TbvCommonGridMenuItem::TbvCommonGridMenuItem;
};
// Sets a bookmark (Alt+digit).
class TbvBookMarkMenuItem : public TbvCommonGridMenuItem {
    Q_OBJECT
public:
    using TbvCommonGridMenuItem::TbvCommonGridMenuItem;
};
// Goes to a bookmark (Ctrl+digit).
class TbvBookMark1MenuItem : public TbvCommonGridMenuItem {
    Q_OBJECT
public:
    using TbvCommonGridMenuItem::TbvCommonGridMenuItem;
};

// Ten bookmarks of a grid's dataset: Alt+0 to Alt+9 set one, Ctrl+0 to Ctrl+9 go back to it, from the
// grid's menu item "Bookmarks" or its keys.
class TbvBookMark : public GridCompanion {
    Q_OBJECT
public:
    // A TbvDBGrid owner becomes the grid.
    explicit TbvBookMark(QObject* owner = nullptr);

    // Once the grid is set up: adds the menu item.
    void Loaded();
    // The slot of an item: the first digit its shortcut text holds.
    static int slotOf(const QString& shortcutText);
    void setBookmark(int slot);
    void gotoBookmark(int slot);

private:
    // The grid's dataset, or an error box saying what is missing.
    bool checkGrid() const;
    void addMenuItems() override;

    std::array<std::optional<qint64>, 10> slots_;
};

} // namespace vtx::gridkit
