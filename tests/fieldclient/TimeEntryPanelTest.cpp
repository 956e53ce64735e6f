/*
 * Covers the conversion between times and text, and the panel with two sliders that edits the time
 * of a QTimeEdit. A click on an attached editor opens the panel beside it, each slider move writes
 * to the editor immediately, and OK, the cross or a loss of focus merely close it. The fixture
 * lays out a small form in which resizing moves the editors, so positions can be compared. A last
 * test deletes a panel while the focus is moving.
 */
#include "vtx/fieldclient/TimeEntryPanel.h"

#include "vtx/fieldclient/TimeText.h"
#include "vtx/platform/Error.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Seconds are cut off, not rounded: 23:59:59.999 stays 23:59. Composing a time out of range gives
// an empty text, and parsing text that is no time gives no value, which keeps it apart from a real
// 00:00.
TEST(TimeText, SplitComposeAndParse) {
    EXPECT_EQ(splitTime(QTime(7, 5, 30)), (HourMinute{7, 5}));
    EXPECT_EQ(splitTime(QTime(23, 59, 59, 999)), (HourMinute{23, 59}));
    // An invalid QTime reports -1 for its hour and minute, so it must be turned into 0:0
    // explicitly.
    EXPECT_EQ(splitTime(QTime()), (HourMinute{0, 0})) << "an empty editor";

    const struct {
        int hour, minute;
        const char* text;
    } composed[] = {{7, 5, "07:05"}, {0, 0, "00:00"}, {23, 59, "23:59"},
                    {24, 0, ""},     {-1, 5, ""},     {7, 60, ""}};
    for (const auto& c : composed)
        EXPECT_EQ(composeTime(c.hour, c.minute), QString::fromLatin1(c.text)) << c.hour << ":" << c.minute;

    const struct {
        const char* text;
        std::optional<QTime> time;
    } parsed[] = {
        {"07:05", QTime(7, 5)},
        {"7:5", QTime(7, 5)},
        {" 23:59 ", QTime(23, 59)},
        {"00:00", QTime(0, 0)},
        {"24:00", {}},
        {"12:60", {}},
        {"ab:cd", {}},
        {"", {}},
        {"12", {}},
        {"12:30:15", {}},
        {"-1:30", {}},
        {"123:00", {}},
    };
    // Single digits and outer spaces are accepted ("7:5" is 07:05); a missing part, a third part,
    // a sign or three digits are not.
    for (const auto& c : parsed)
        EXPECT_EQ(parseTime(QString::fromLatin1(c.text)), c.time) << c.text;
}

void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // On release the left button is the one that caused the event but is no longer held, so
        // the set of held buttons is empty.
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
}

// A form with a work-record editor that the layout moves when the form is resized, and the downtime panel.
class TimeEntryPanelTest : public ::testing::Test {
protected:
    TimeEntryPanelTest() {
        form.resize(1000, 700);
        dbStartCasUdr->setObjectName(QStringLiteral("dbStartCasUdr"));
        // The 30 seconds act as a marker: they vanish as soon as the panel writes to this editor
        // and remain if it does not.
        dbStartCasUdr->setTime(QTime(7, 5, 30));
        dbStartCasProstoj->setObjectName(QStringLiteral("dbStartCasProstoj"));
        PanelProstoj->setObjectName(QStringLiteral("PanelProstoj"));
        PanelProstoj->setFixedSize(300, 200);
        new QHBoxLayout(PanelProstoj);
        PanelProstoj->layout()->addWidget(dbStartCasProstoj);
        dbKonecCasUdr->setObjectName(QStringLiteral("dbKonecCasUdr"));
        auto* row = new QHBoxLayout;
        row->addWidget(dbKonecCasUdr);
        row->addStretch();
        row->addWidget(dbStartCasUdr);
        row->addWidget(other);
        auto* layout = new QVBoxLayout(&form);
        // Stretches of 1 above and 2 below share out spare height, so a resize moves the row and
        // the panel below it.
        layout->addStretch(1);
        layout->addLayout(row);
        layout->addWidget(PanelProstoj);
        layout->addStretch(2);
        // The object names must be set before this, because attach refuses editors whose name it
        // does not know.
        panel.attach(dbStartCasUdr);
        panel.attach(dbKonecCasUdr);
        // This editor is placed by its surrounding panel: the offset counts from the corner of
        // PanelProstoj, not from the editor.
        panel.attach(dbStartCasProstoj, PanelProstoj, QPoint(150, 110));
        form.show();
        QApplication::setActiveWindow(&form);
    }

    // Gives form coordinates, the same ones that pos() of the time panel uses, since the form is
    // its parent.
    QPoint formPos(QWidget* w) const { return w->mapTo(&form, QPoint(0, 0)); }

    QWidget form;
    QTimeEdit* dbStartCasUdr = new QTimeEdit(&form);
    QTimeEdit* dbKonecCasUdr = new QTimeEdit(&form); // at the form's left edge
    QLineEdit* other = new QLineEdit(&form);
    QWidget* PanelProstoj = new QWidget(&form);
    QTimeEdit* dbStartCasProstoj = new QTimeEdit(PanelProstoj);
    bool typed = false;
    // Declared last so that it is destroyed first. It is a child of the form but not on the heap;
    // if the form went first, it would try to delete it.
    TimeEntryPanel panel{&form, [this] { return typed; }};
};

TEST_F(TimeEntryPanelTest, AClickOpensThePanelBesideTheEditorWithItsTime) {
    // A real click on a time editor lands on the line edit inside it, so that child must open the
    // panel too.
    click(dbStartCasUdr->findChild<QLineEdit*>());
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.CilCasovehoPanelu(), QStringLiteral("dbStartCasUdr"));
    EXPECT_EQ(panel.hod->value(), 7);
    EXPECT_EQ(panel.min->value(), 5);
    // Opening already writes the time back, before any slider is moved.
    EXPECT_EQ(dbStartCasUdr->time(), QTime(7, 5)) << "07:05 stays, the seconds are dropped";
    EXPECT_EQ(panel.pos(), formPos(dbStartCasUdr) + QPoint(-140, 60));
    EXPECT_TRUE(panel.hod->hasFocus());
}

TEST_F(TimeEntryPanelTest, EveryMoveWritesTheTimeAtOnce) {
    panel.ZobrazCasPanel(QStringLiteral("dbStartCasUdr"), QTime(7, 5));
    panel.min->setValue(59);
    EXPECT_EQ(dbStartCasUdr->time(), QTime(7, 59));
    panel.hod->setValue(23);
    EXPECT_EQ(dbStartCasUdr->time(), QTime(23, 59, 0));
    EXPECT_EQ(panel.lTime->text(), QStringLiteral("23:59"));
    // OK has nothing left to write, as the last move did so already; there is no way back to the
    // old time.
    panel.btnTimePanelOK->click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(dbStartCasUdr->time(), QTime(23, 59)) << "the time written last stays";
}

TEST_F(TimeEntryPanelTest, TimesTypedFromTheKeyboardOpenNothing) {
    // The panel asks the callback at each click, so changing the flag after construction is
    // enough.
    typed = true;
    click(dbStartCasUdr->findChild<QLineEdit*>());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(dbStartCasUdr->time(), QTime(7, 5, 30));
}

TEST_F(TimeEntryPanelTest, ThePanelFollowsItsEditorWhenTheFormIsResized) {
    click(dbStartCasUdr);
    form.resize(1200, 760);
    EXPECT_EQ(panel.pos(), formPos(dbStartCasUdr) + QPoint(-140, 60));

    click(dbStartCasProstoj);
    EXPECT_EQ(panel.CilCasovehoPanelu(), QStringLiteral("dbStartCasProstoj"));
    form.resize(1100, 780);
    EXPECT_EQ(panel.pos(), formPos(PanelProstoj) + QPoint(150, 110));

    // This editor stands at the left edge, where 140 to the left would be a negative x; x is held
    // at 0 and the 60 downwards stay.
    click(dbKonecCasUdr);
    EXPECT_EQ(panel.pos(), QPoint(0, formPos(dbKonecCasUdr).y() + 60)) << "kept inside the form";
}

// With an unknown name the panel still opens and computes its text, 10:30 with the hour moved to
// 11 giving 11:30, but no editor receives it.
TEST_F(TimeEntryPanelTest, OtherNamesAreNotWrittenTo) {
    panel.ZobrazCasPanel(QStringLiteral("dbNeznamy"), QTime(10, 30));
    panel.hod->setValue(11);
    EXPECT_EQ(panel.lTime->text(), QStringLiteral("11:30"));
    EXPECT_EQ(dbStartCasUdr->time(), QTime(7, 5, 30));
    EXPECT_EQ(dbStartCasProstoj->time(), QTime(0, 0));
    QTimeEdit stranger;
    stranger.setObjectName(QStringLiteral("dbNeznamy"));
    EXPECT_THROW(panel.attach(&stranger), Error);
}

TEST_F(TimeEntryPanelTest, TheCrossAndLosingTheFocusClose) {
    click(dbStartCasUdr);
    ASSERT_TRUE(panel.isVisible());
    click(panel.Label42);
    EXPECT_FALSE(panel.isVisible());

    click(dbStartCasUdr);
    ASSERT_TRUE(panel.isVisible());
    // Moving the focus to a widget outside the panel counts as finishing, and the time written so
    // far is kept.
    other->setFocus();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(dbStartCasUdr->time(), QTime(7, 5));
}

// Hands the focus on when it is deleted, as a focused entry screen closing under the panel would, and counts
// the panel's hide events from then on.
class FocusHandOver : public QWidget {
public:
    FocusHandOver(QWidget* parent, QWidget* next) : QWidget(parent), next_(next) {}
    ~FocusHandOver() override {
        // Set before the focus moves, because a handler reacting to it would hide the panel within
        // setFocus().
        handingOver = true;
        next_->setFocus();
    }
    // Static, so that HideCounter can read it without a pointer to an object that is being
    // destroyed. It stays true until the test resets it.
    static inline bool handingOver = false;

private:
    QWidget* next_;
};

class HideCounter : public QObject {
public:
    int hiddenWhileHandingOver = 0;

protected:
    // Hiding at other moments is not counted. Returning false lets each event go on to the panel.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && FocusHandOver::handingOver)
            ++hiddenWhileHandingOver;
        return false;
    }
};

// The panel is on the heap so that the test chooses the moment of its deletion. Its FocusHandOver
// child is destroyed along with it and moves the focus in the middle of that, when a handler still
// connected would act on a half-destroyed panel.
TEST(TimeEntryPanelLifetime, FocusChangesDuringAndAfterItsDestructionDoNotReachIt) {
    QWidget form;
    auto* elsewhere = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    auto* panel = new TimeEntryPanel(&form, [] { return false; });
    new FocusHandOver(panel, elsewhere);
    HideCounter hides;
    panel->installEventFilter(&hides);
    panel->ZobrazCasPanel(QStringLiteral("dbStartCasUdr"), QTime(7, 5));
    // The focus has to be inside the panel first, otherwise handing it over would change nothing
    // there.
    ASSERT_TRUE(panel->hod->hasFocus());

    delete panel;
    EXPECT_EQ(hides.hiddenWhileHandingOver, 0) << "the focus handler ran on a panel being destroyed";
    EXPECT_TRUE(elsewhere->hasFocus());
    // Moves the focus twice more with the panel gone, which would reach any handler left connected
    // to it.
    form.setFocus();
    elsewhere->setFocus();
    EXPECT_TRUE(elsewhere->hasFocus());
    FocusHandOver::handingOver = false;
}

} // namespace
