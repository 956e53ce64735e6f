#include "vtx/fieldclient/DatasetNavigator.h"

#include "vtx/db/Dataset.h"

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
    fieldclient::DatasetNavigator navigator(rows);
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

} // namespace
