#include "vtx/core/DatasetNavigator.h"

#include "vtx/db/Dataset.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QToolButton>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

TEST(DatasetNavigator, WaitsWhileControlsAreDisabledAndCatchesUpOnce) {
    db::Dataset rows{
        QList<db::FieldDef>{{QStringLiteral("Kod"), db::FieldType::ShortString, 5, 0, false, {}, {}}}};
    rows.open();
    for (const char* code : {"A", "B", "C"}) {
        rows.append();
        rows.setValue(QStringLiteral("Kod"), QString::fromLatin1(code));
        rows.post();
    }
    rows.first();
    core::DatasetNavigator navigator(rows);
    const QList<QToolButton*> buttons = navigator.findChildren<QToolButton*>(); // first, prior, next, last
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_TRUE(buttons[2]->isEnabled());

    rows.disableControls();
    rows.last();
    EXPECT_TRUE(buttons[2]->isEnabled());
    EXPECT_FALSE(buttons[0]->isEnabled());
    rows.enableControls();
    EXPECT_FALSE(buttons[2]->isEnabled());
    EXPECT_TRUE(buttons[0]->isEnabled());
}

TEST(DatasetNavigator, EditButtonsFollowTheRowBufferAndARefusedPostIsShown) {
    db::Dataset rows{
        QList<db::FieldDef>{{QStringLiteral("Kod"), db::FieldType::ShortString, 5, 0, true, {}, {}},
                            {QStringLiteral("Mnoz"), db::FieldType::Double, 0, 0, false, {}, {}}}};
    rows.open();
    rows.append();
    rows.setValue(QStringLiteral("Kod"), QStringLiteral("A"));
    rows.post();
    using N = core::DatasetNavigator;
    N navigator(rows, N::kMoves | N::Edit | N::Post | N::Cancel | N::Refresh);
    EXPECT_EQ(navigator.findChildren<QToolButton*>().size(), 8);
    EXPECT_EQ(navigator.button(N::Post)->objectName(), QStringLiteral("nbPost"));
    EXPECT_EQ(N(rows).button(N::Edit), nullptr) << "moves only, unless asked";
    const auto enabled = [&](N::Button which) { return navigator.button(which)->isEnabled(); };
    EXPECT_TRUE(enabled(N::Edit));
    EXPECT_FALSE(enabled(N::Post));
    EXPECT_FALSE(enabled(N::Cancel));
    EXPECT_TRUE(enabled(N::Refresh));

    navigator.button(N::Edit)->click();
    EXPECT_EQ(rows.state(), db::DatasetState::Edit);
    EXPECT_FALSE(enabled(N::Edit));
    EXPECT_TRUE(enabled(N::Post));
    EXPECT_TRUE(enabled(N::Cancel));

    test::ScriptedMessageBoxes boxes;
    rows.setValue(QStringLiteral("Kod"), QString());
    navigator.button(N::Post)->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Error);
    EXPECT_EQ(rows.state(), db::DatasetState::Edit) << "the row stays in edit to be mended";

    rows.setValue(QStringLiteral("Kod"), QStringLiteral("B"));
    navigator.button(N::Post)->click();
    EXPECT_EQ(rows.state(), db::DatasetState::Browse);
    EXPECT_EQ(rows.value(QStringLiteral("Kod")).toString(), QStringLiteral("B"));
    EXPECT_TRUE(enabled(N::Edit));

    navigator.button(N::Edit)->click();
    rows.setValue(QStringLiteral("Kod"), QStringLiteral("C"));
    navigator.button(N::Cancel)->click();
    EXPECT_EQ(rows.value(QStringLiteral("Kod")).toString(), QStringLiteral("B"));
    EXPECT_FALSE(enabled(N::Post));
}

} // namespace
