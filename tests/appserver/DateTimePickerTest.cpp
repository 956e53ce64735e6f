/*
 * Exercises a date and time picker bound to a dataset field, and checks when an edit travels from
 * the control to the current row. The fixture fills two rows, stands on the first and gives the
 * picker the focus. The tests then move the cursor, change the value or swap the source or field.
 * An edit waits in the picker until the focus moves to the line edit or UpdateRecord is called, so
 * focus handling is part of what is tested.
 */
#include "vtx/appserver/TDBDateTimePicker.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::appserver;

namespace {

db::FieldDef field(const char* name, db::FieldType type) {
    db::FieldDef def;
    def.name = QLatin1String(name);
    def.type = type;
    return def;
}

const QDateTime kFirst(QDate(2026, 3, 2), QTime(6, 30));
const QDateTime kSecond(QDate(2026, 4, 1), QTime(22, 15, 10));

// A window with the picker bound to KdyExport of a dataset of two rows, and a second control to move the
// focus to.
class DateTimePicker : public ::testing::Test {
protected:
    void SetUp() override {
        rows.open();
        // Posted in this order, so first() stands on kFirst and a single next() reaches kSecond.
        for (const QDateTime& moment : {kFirst, kSecond}) {
            rows.append();
            rows.setValue(QStringLiteral("KdyExport"), moment);
            rows.setValue(QStringLiteral("Cas"), moment.time());
            rows.post();
        }
        rows.first();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        picker->setDataSource(&rows);
        picker->setDataField(QStringLiteral("KdyExport"));
        window.show();
        // Qt grants keyboard focus only inside the active window, so the window is shown and
        // activated before setFocus; otherwise moving to the other control would be no focus
        // change.
        QApplication::setActiveWindow(&window);
        picker->setFocus();
    }

    QVariant stored() const { return rows.value(QStringLiteral("KdyExport")); }

    // Declared before the window, so it is destroyed after the window and the picker that the
    // window owns.
    db::Dataset rows{{field("KdyExport", db::FieldType::DateTime), field("Cas", db::FieldType::Time)}};
    QWidget window;
    TDBDateTimePicker* picker = new TDBDateTimePicker(&window);
    QLineEdit* other = new QLineEdit(&window);
    test::ScriptedMessageBoxes boxes;
};

TEST_F(DateTimePicker, ShowsTheCurrentRowsValue) {
    EXPECT_EQ(picker->dateTime(), kFirst);
    rows.next();
    EXPECT_EQ(picker->dateTime(), kSecond);
    picker->setDataField(QStringLiteral("Cas"));
    EXPECT_EQ(picker->time(), kSecond.time());
}

TEST_F(DateTimePicker, AChangeReachesTheFieldWhenTheFocusLeaves) {
    const QDateTime changed(QDate(2026, 5, 6), QTime(7, 45));
    picker->setDateTime(changed);
    EXPECT_EQ(rows.state(), db::DatasetState::Edit);
    EXPECT_EQ(stored(), QVariant(kFirst)) << "not before the focus leaves";
    other->setFocus();
    EXPECT_EQ(stored(), QVariant(changed));
}

TEST_F(DateTimePicker, ATimeFieldTakesOnlyTheTime) {
    picker->setDataField(QStringLiteral("Cas"));
    picker->setTime(QTime(8, 5));
    picker->UpdateRecord();
    EXPECT_EQ(rows.value(QStringLiteral("Cas")), QVariant(QTime(8, 5)));
}

TEST_F(DateTimePicker, AClosedDatasetTakesNoChange) {
    db::Dataset closed{{field("KdyExport", db::FieldType::DateTime)}};
    picker->setDataSource(&closed);
    picker->setDateTime(kSecond);
    other->setFocus();
    EXPECT_FALSE(closed.isActive());
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The local dataset dies before the fixture's picker does, so the picker has to let go of it
    // first.
    picker->setDataSource(nullptr);
}

TEST_F(DateTimePicker, ARefusedValueIsShownAndKeepsTheFocus) {
    rows.setFieldChangeHandler(QStringLiteral("KdyExport"), [](db::Dataset& row) {
        if (row.value(QStringLiteral("KdyExport")).toDateTime().date().year() < 2000)
            throw Error(ErrorCode::General, QStringLiteral("Too early"));
    });
    picker->setDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 0)));
    other->setFocus();
    // Runs the pending events, so that focus handling queued by the refusal is done before the
    // checks.
    QApplication::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Too early"));
    EXPECT_TRUE(picker->hasFocus());
}

} // namespace
