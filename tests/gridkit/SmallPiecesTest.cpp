/*
 * Checks the small parts around the grid one by one: the wait window, message boxes, bookmarks,
 * stored form positions, menu item widths and file name helpers. The tests pass nothing to each
 * other, but the wait window is reached through a static call, so its test checks that none exists
 * at the start and at the end. Where boxes appear, answers are queued first and the recorded boxes
 * are read afterwards by index, in the order shown. Form positions go through real files in a
 * temporary folder.
 */
#include "GridFixture.h"
#include "vtx/gridkit/Menus.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TMyWait.h"
#include "vtx/gridkit/TbvBookMark.h"
#include "vtx/gridkit/TbvFormSaver.h"
#include "vtx/gridkit/Utilities.h"
#include "vtx/platform/IniFile.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

// Wait requests nest. The newest one decides what the window shows, and when it ends, the text and
// progress of the one before come back; the window goes with the last.
TEST(WaitWindow, NestedRequestsShowTheInnerOneAndGiveBackTheOuter) {
    EXPECT_EQ(TMyWait::window(), nullptr);
    auto outer = std::make_unique<TMyWait>(QStringLiteral("Načítám stroje"));
    ASSERT_TRUE(TMyWait::window());
    EXPECT_TRUE(TMyWait::window()->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(TMyWait::window()->geometry().top(), screen.top() + 10);
    // QRect::right() is left + width - 1 on both sides of the comparison, so the gap is exactly 10
    // pixels.
    EXPECT_EQ(TMyWait::window()->frameGeometry().right(), screen.right() - 10);
    outer->setPosition(40);
    EXPECT_TRUE(TMyWait::window()->ProgressBar->isVisible());
    {
        TMyWait inner;
        EXPECT_EQ(TMyWait::window()->LabText->text(), QStringLiteral("Work is going on. Please wait!"));
        EXPECT_FALSE(TMyWait::window()->ProgressBar->isVisible());
        // Both ends of the range hide the bar, anything between shows it. The 1 comes last so that
        // the inner request ends with a visible bar of its own, and the outer 40 must replace it.
        const struct {
            int position;
            bool progress;
        } positions[] = {{0, false}, {100, false}, {1, true}};
        for (const auto& p : positions) {
            inner.setPosition(p.position);
            EXPECT_EQ(inner.progressShown(), p.progress) << p.position;
        }
    }
    EXPECT_EQ(TMyWait::window()->LabText->text(), QStringLiteral("Načítám stroje"));
    EXPECT_TRUE(TMyWait::window()->ProgressBar->isVisible());
    EXPECT_EQ(TMyWait::window()->ProgressBar->value(), 40);
    outer.reset();
    EXPECT_EQ(TMyWait::window(), nullptr);
}

TEST(MessageWindows, ConfirmBoxCaptionsAndResults) {
    test::ScriptedMessageBoxes boxes;
    // The answers are used up in this order, one for each ConfirmBox call: Ok, Cancel, then
    // Ignore.
    boxes.answer({core::MessageButton::Ok, core::MessageButton::Cancel, core::MessageButton::Ignore});
    EXPECT_EQ(ConfirmBox(QStringLiteral("Smazat?"), {}), mrOk);
    EXPECT_EQ(boxes.shown()[0].buttons, core::MessageButton::Ok | core::MessageButton::Cancel)
        << "two buttons";
    EXPECT_EQ(boxes.shown()[0].captions.value(core::MessageButton::Ok), QStringLiteral("Yes"));
    EXPECT_EQ(boxes.shown()[0].captions.value(core::MessageButton::Cancel), QStringLiteral("No"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Confirmation"));
    // A blank question is replaced by a default text. The second argument names the Ignore button
    // and the third one the Ok button; without them, as in the first call, there are just two
    // buttons.
    EXPECT_EQ(ConfirmBox(QStringLiteral("  "), QStringLiteral("Skip"), QStringLiteral("All")), mrCancel);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Confirm operation"));
    EXPECT_EQ(boxes.shown()[1].captions.value(core::MessageButton::Ok), QStringLiteral("All"));
    EXPECT_EQ(boxes.shown()[1].captions.value(core::MessageButton::Ignore), QStringLiteral("Skip"));
    EXPECT_EQ(ConfirmBox(QStringLiteral("?"), QStringLiteral("Skip")), mrIgnore);

    ShowErrorBox(QStringLiteral("Chyba"));
    ShowInfoBox(QStringLiteral("Hotovo"), QStringLiteral("!"));
    // Index 3, because the three confirmations were recorded before it.
    EXPECT_EQ(boxes.shown()[3].icon, core::MessageIcon::Error);
    EXPECT_EQ(boxes.shown()[3].title, QStringLiteral("Error"));
    EXPECT_EQ(boxes.shown()[4].icon, core::MessageIcon::Information);
    EXPECT_EQ(boxes.shown()[4].title, QStringLiteral("!"));
}

// Triggering the action found by its keys takes the place of a key press, which would need a shown
// and focused grid. The result is null when no action has these keys.
QAction* item(const core::DatasetGrid& grid, const QKeySequence& keys) {
    for (QAction* action : grid.actions())
        if (action->shortcut() == keys)
            return action;
    return nullptr;
}

TEST(BookMarks, AltSetsAndCtrlGoesBack) {
    test::GridFixtureOf<TbvDBGrid> f;
    f.grid.Loaded();
    ASSERT_TRUE(f.grid.popupMenu());
    const QStringList menu = [&] {
        QStringList texts;
        for (QAction* a : f.grid.popupMenu()->actions())
            texts << a->text();
        return texts;
    }();
    EXPECT_EQ(menu, (QStringList{"Find text", "Bookmarks", "Save to file", "Grid editor"}));
    f.dataset->moveTo(2);
    // Slot 3 now holds record 2. From record 4, Ctrl+4 finds an empty slot and stays, then Ctrl+3
    // goes back to 2.
    item(f.grid, QKeySequence(Qt::ALT | Qt::Key_3))->trigger();
    f.dataset->moveTo(4);
    item(f.grid, QKeySequence(Qt::CTRL | Qt::Key_4))->trigger();
    EXPECT_EQ(f.dataset->recNo(), 4) << "no bookmark 4";
    item(f.grid, QKeySequence(Qt::CTRL | Qt::Key_3))->trigger();
    EXPECT_EQ(f.dataset->recNo(), 2);
    EXPECT_EQ(TbvBookMark::slotOf(QStringLiteral("Alt+7")), 7);
}

// The three calls get one step further each: no grid, a grid without a dataset, and a dataset that
// was never opened. Setting and going back both make these checks.
TEST(BookMarks, SayWhatIsMissing) {
    test::ScriptedMessageBoxes boxes;
    TbvBookMark alone;
    alone.setBookmark(1);
    core::DatasetGrid grid;
    alone.SetThisGrid(&grid);
    alone.gotoBookmark(1);
    db::Dataset closed(QList<db::FieldDef>{{QStringLiteral("A"), db::FieldType::Int32, 0, 0, false, {}, {}}});
    grid.setDataset(closed);
    alone.setBookmark(1);
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The grid is not defined"));
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("The object, by which the grid will be converted, is not defined."));
    EXPECT_EQ(boxes.shown()[2].text,
              QStringLiteral("The table, by which the grid will be converted, is not defined."));
}

TEST(FormPositions, RestoredShrunkToTheScreenAndNeverNegative) {
    QTemporaryDir folder;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        const char* name;
        int left, top, width, height;
        QRect expected;
    } cases[] = {
        {"beyond the right edge: shrunk, not moved", screen.width() - 100, 50, 400, 300,
         QRect(screen.width() - 100, 50, 100, 300)},
        {"negative position", -20, -5, 300, 200, QRect(0, 0, 300, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The saver finds its file by the form's object name, without an extension, so the two
        // names must match.
        IniFile ini = IniFile::load(folder.filePath(QStringLiteral("AlignmentForm")));
        ini.writeInteger(QStringLiteral("common"), QStringLiteral("Top"), c.top);
        ini.writeInteger(QStringLiteral("common"), QStringLiteral("Left"), c.left);
        ini.writeInteger(QStringLiteral("common"), QStringLiteral("Width"), c.width);
        ini.writeInteger(QStringLiteral("common"), QStringLiteral("Height"), c.height);
        ini.save();
        QDialog form;
        form.setObjectName(QStringLiteral("AlignmentForm"));
        TbvFormSaver saver(&form);
        saver.Folder = folder.path();
        saver.Loaded();
        EXPECT_EQ(form.geometry(), c.expected);
    }
    QDialog form;
    form.setObjectName(QStringLiteral("NewFieldForm"));
    form.setGeometry(30, 40, 250, 150);
    TbvFormSaver saver(&form);
    // This subfolder does not exist yet; the saver has to create it before it can write.
    saver.Folder = folder.filePath(QStringLiteral("Gridy"));
    saver.OwnerFormDestroy();
    const IniFile saved = IniFile::load(folder.filePath(QStringLiteral("Gridy/NewFieldForm")));
    // The fallback of -1 tells a key that was not written from a stored value, which matters most
    // for WindowState, where 0 is expected.
    EXPECT_EQ(saved.readInteger(QStringLiteral("common"), QStringLiteral("Left"), -1), 30);
    EXPECT_EQ(saved.readInteger(QStringLiteral("common"), QStringLiteral("Width"), -1), 250);
    EXPECT_EQ(saved.readInteger(QStringLiteral("common"), QStringLiteral("WindowState"), -1), 0);
    EXPECT_FALSE(saver.Enabled);
}

TEST(KitMenus, ItemsWithoutAGlyphGetRoomForOne) {
    TbvPopupMenu menu;
    QStyleOptionMenuItem item;
    item.initFrom(&menu);
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.text = QStringLiteral("Grid editor");
    const QSize content(80, 16);
    // Measuring the same item with the application's style as well cancels out whatever the
    // platform's style adds, leaving only the menu's own extra width.
    const auto width = [&](QStyle* style) {
        return style->sizeFromContents(QStyle::CT_MenuItem, &item, content, &menu).width();
    };
    const int plain = width(QApplication::style());
    EXPECT_EQ(width(menu.style()), plain + 10 + 16);
    // Text after the tab is the shortcut column. The extra width is 26 without an icon, 46 with a
    // shortcut too, and 10 once the item has an icon.
    item.text += QStringLiteral("\tCtrl+G");
    EXPECT_EQ(width(menu.style()) - width(QApplication::style()), 10 + 36);
    item.icon = QIcon(QPixmap(16, 16));
    EXPECT_EQ(width(menu.style()) - width(QApplication::style()), 10);
}

TEST(Utilities, UnquoteFileNameAndTempFolder) {
    // Only a matching pair at both ends is removed, and only one: a single quote character is no
    // pair, mixed quotes stay, and 'a'b' keeps its inner quote.
    const struct {
        const char* text;
        const char* unquoted;
    } cases[] = {{"'abc'", "abc"}, {"\"abc\"", "abc"}, {"'abc\"", "'abc\""}, {"'", "'"},
                 {"\"", "\""},     {"''", ""},         {"abc", "abc"},       {"'a'b'", "a'b"}};
    for (const auto& c : cases)
        EXPECT_EQ(Unquote(QString::fromUtf8(c.text)), QString::fromUtf8(c.unquoted)) << c.text;
    // Only the last extension goes; the dot between form and grid belongs to the name.
    EXPECT_EQ(FileNameWithoutExt(QStringLiteral("/x/Gridy/TfrmMain.SMDBGridStroje.grd")),
              QStringLiteral("TfrmMain.SMDBGridStroje"));
    EXPECT_FALSE(TempFolderPath().isEmpty());
}

} // namespace
