/*
 * Gives the kit's menus their shared style and finds the popup menu a grid companion adds its
 * items to, making one if the grid has none.
 */
#include "vtx/gridkit/Menus.h"

#include "KitMenuStyle.h"
#include "vtx/core/DatasetGrid.h"

namespace vtx::gridkit {

TbvPopupMenu::TbvPopupMenu(QWidget* parent) : QMenu(parent) {
    setStyle(KitMenuStyle::instance());
}

TbvMainMenu::TbvMainMenu(QWidget* parent) : QMenuBar(parent) {
    setStyle(KitMenuStyle::instance());
}

QMenu* companionMenu(core::DatasetGrid& grid, const std::function<TbvCommonGridPopupMenu*()>& makeMenu,
                     const std::function<TbvCommonGridMenuItem*()>& makeItem) {
    QMenu* menu = grid.popupMenu();
    if (!menu) {
        menu = makeMenu();
        grid.setPopupMenu(menu);
        return menu;
    }
    const QList<QAction*> items = menu->actions();
    // Only a menu from elsewhere, with items of its own at the end, needs a dividing line. The
    // separator is a TbvCommonGridMenuItem too, so a second call finds it last and adds no other.
    if (!qobject_cast<TbvCommonGridPopupMenu*>(menu) && !items.isEmpty() &&
        !qobject_cast<TbvCommonGridMenuItem*>(items.back())) {
        TbvCommonGridMenuItem* separator = makeItem();
        separator->setSeparator(true);
        menu->addAction(separator);
    }
    return menu;
}

} // namespace vtx::gridkit
