/*
 * Keeps ten numbered bookmarks for a grid's dataset and offers them in the grid's popup menu and
 * on the keyboard. Loaded builds the menu once, with Alt and a digit to set a slot and Ctrl and a
 * digit to return to it. Each action works out its slot from its own shortcut and calls
 * setBookmark or gotoBookmark, which both go through checkGrid before they touch the dataset.
 */
#include "vtx/gridkit/TbvBookMark.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TbvDBGrid.h"

#include <QIcon>

namespace vtx::gridkit {

TbvBookMark::TbvBookMark(QObject* owner) : GridCompanion(owner) {
}

void TbvBookMark::Loaded() {
    if (loaded_)
        return;
    loaded_ = true;
    addMenuItems();
}

// Gives the lowest digit found in the text, so "Alt+7" is slot 7. Without a digit it gives -1,
// which setBookmark and gotoBookmark ignore.
int TbvBookMark::slotOf(const QString& shortcutText) {
    for (int digit = 0; digit <= 9; ++digit)
        if (shortcutText.contains(QChar(u'0' + digit)))
            return digit;
    return -1;
}

// The order matters: each test relies on the pointer that the one before it has proved. The first
// failure is shown to the user and ends the check.
bool TbvBookMark::checkGrid() const {
    if (!grid_) {
        ShowErrorBox(QStringLiteral("The grid is not defined"));
        return false;
    }
    if (!grid_->dataset()) {
        ShowErrorBox(QStringLiteral("The object, by which the grid will be converted, is not defined."));
        return false;
    }
    if (!grid_->dataset()->isActive()) {
        ShowErrorBox(QStringLiteral("The table, by which the grid will be converted, is not defined."));
        return false;
    }
    return true;
}

void TbvBookMark::setBookmark(int slot) {
    if (slot < 0 || slot > 9 || !checkGrid())
        return;
    slots_[slot] = grid_->dataset()->bookmark();
}

void TbvBookMark::gotoBookmark(int slot) {
    if (slot < 0 || slot > 9 || !checkGrid())
        return;
    db::Dataset& dataset = *grid_->dataset();
    // An empty slot, or a bookmark the dataset no longer accepts, leaves the current record where
    // it is.
    if (slots_[slot] && dataset.bookmarkValid(*slots_[slot]))
        dataset.gotoBookmark(*slots_[slot]);
}

void TbvBookMark::addMenuItems() {
    auto* own = qobject_cast<TbvDBGrid*>(grid_.data());
    // A separate bookmark object stays out of the menu when the grid's built-in one already puts
    // its items there.
    if (!grid_ || !AutoPopup || (own && &own->bookMarks() != this && own->BookMarkAutoPopup()))
        return;
    QMenu* menu = companionMenu(
        *grid_, [this] { return ownMenu_ = new TbvBookMarkPopupMenu; },
        [this] { return new TbvCommonBookMarkMenuItem(this); });
    auto* bookmarks = new TbvCommonBookMarkMenuItem(QIcon(QStringLiteral(":/gridkit/BVBOOKMARK.xpm")),
                                                    QStringLiteral("Bookmarks"), this);
    auto* submenu = new TbvPopupMenu(grid_);
    bookmarks->setMenu(submenu);
    // The submenu belongs to the grid and could outlive this object, so it is removed along with
    // it.
    connect(this, &QObject::destroyed, submenu, &QObject::deleteLater);
    const auto add = [&](auto* item, Qt::Modifier modifier, int digit, auto action) {
        item->setShortcut(QKeySequence(modifier | Qt::Key(Qt::Key_0 + digit)));
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut is read when the action fires, so an item given another digit works on that
        // digit's slot.
        connect(item, &QAction::triggered, this,
                [this, item, action] { (this->*action)(slotOf(item->shortcut().toString())); });
        submenu->addAction(item);
        grid_->addAction(item); // the keys work while the grid has the focus
    };
    for (int digit = 0; digit <= 9; ++digit) {
        auto* item = new TbvBookMarkMenuItem(QString::number(digit), this);
        if (digit == 0)
            item->setIcon(QIcon(QStringLiteral(":/gridkit/BVBOOKMARK.xpm")));
        add(item, Qt::ALT, digit, &TbvBookMark::setBookmark);
    }
    for (int digit = 0; digit <= 9; ++digit) {
        auto* item = new TbvBookMark1MenuItem(QString::number(digit), this);
        if (digit == 0)
            item->setIcon(QIcon(QStringLiteral(":/gridkit/BVBOOKMARKGOTO.xpm")));
        add(item, Qt::CTRL, digit, &TbvBookMark::gotoBookmark);
    }
    menu->addAction(bookmarks);
}

} // namespace vtx::gridkit
