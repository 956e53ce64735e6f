/*
 * Lets a time be set by touch, with one slider for hours and one for minutes, in a panel that
 * floats over the form and serves several editors. Attached editors are watched by an event
 * filter; a press on one places the panel near its anchor, loads its time and makes it the target.
 * From then on each slider change is written straight to that editor, so closing the panel has
 * nothing left to save. It hides on OK, on the x label or when the focus moves to a widget outside
 * it.
 */
#include "vtx/fieldclient/TimeEntryPanel.h"

#include "vtx/fieldclient/TimeText.h"
#include "vtx/platform/Error.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace vtx::fieldclient {

namespace {

// The values of a horizontal slider's ticks, written under them; as many as fit side by side.
class TickValues : public QWidget {
public:
    // A sibling of the slider, which it observes but does not own.
    explicit TickValues(QSlider* slider) : QWidget(slider->parentWidget()), slider_(slider) {
        setFixedHeight(fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The option is filled by hand because initFrom sets only the general widget state, not
        // the slider's own range, position and ticks.
        QStyleOptionSlider opt;
        opt.initFrom(slider_);
        opt.orientation = Qt::Horizontal;
        opt.minimum = slider_->minimum();
        opt.maximum = slider_->maximum();
        opt.sliderPosition = opt.sliderValue = slider_->value();
        opt.tickPosition = slider_->tickPosition();
        opt.tickInterval = slider_->tickInterval();
        opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        const QStyle* style = slider_->style();
        const QRect groove = style->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, slider_);
        const int handle = style->pixelMetric(QStyle::PM_SliderLength, &opt, slider_);
        // The handle's centre travels the groove's length less one handle, so the numbers are
        // spread over that span and not over the full width.
        const int span = groove.width() - handle;
        const int count = opt.maximum - opt.minimum;
        if (span <= 0 || count <= 0)
            return;
        const int widest = fontMetrics().horizontalAdvance(QString::number(opt.maximum)) + 4;
        // Smallest step at which neighbours do not overlap. With numbers 20 pixels wide, 59 values
        // and a span of 230, 20 * 59 / 230 is 5.13, so each sixth value is written: 0, 6, 12 up to
        // 54.
        const int step = std::max(1, static_cast<int>(std::ceil(widest * count / static_cast<double>(span))));
        QPainter painter(this);
        // Both widgets have the same parent, so the difference of their x turns slider coordinates
        // into this widget's own.
        const int shift = slider_->x() - x();
        for (int v = opt.minimum; v <= opt.maximum; v += step) {
            const int centre = shift + groove.x() + handle / 2 +
                               QStyle::sliderPositionFromValue(opt.minimum, opt.maximum, v, span);
            painter.drawText(QRect(centre - widest / 2, 0, widest, height()), Qt::AlignCenter,
                             QString::number(v));
        }
    }

private:
    QSlider* slider_;
};

QSlider* trackBar(const QString& name, int maximum, QWidget* parent) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(0, maximum);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    bar->setPageStep(1);
    bar->setMinimumHeight(32);
    return bar;
}

} // namespace

TimeEntryPanel::TimeEntryPanel(QWidget* form, std::function<bool()> typedFromKeyboard)
    : QFrame(form), form_(form), typedFromKeyboard_(std::move(typedFromKeyboard)) {
    setObjectName(QStringLiteral("TimePanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFixedSize(353, 183);

    hod = trackBar(QStringLiteral("hod"), 23, this);
    min = trackBar(QStringLiteral("min"), 59, this);
    min->setTickInterval(5);
    lTime = new QLabel(QStringLiteral("00:00"), this);
    lTime->setObjectName(QStringLiteral("lTime"));
    lTime->hide();
    Label42 = new QLabel(QStringLiteral("x"), this);
    Label42->setObjectName(QStringLiteral("Label42"));
    Label42->setCursor(Qt::PointingHandCursor);
    Label42->installEventFilter(this);
    btnTimePanelOK = new QPushButton(QStringLiteral("OK"), this);
    btnTimePanelOK->setObjectName(QStringLiteral("btnTimePanelOK"));
    btnTimePanelOK->setMinimumSize(110, 44);
    QFont large = btnTimePanelOK->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.4);
    btnTimePanelOK->setFont(large);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("hod"), this), 0, 0);
    layout->addWidget(hod, 0, 1);
    layout->addWidget(Label42, 0, 2, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(new TickValues(hod), 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("min"), this), 2, 0);
    layout->addWidget(min, 2, 1);
    layout->addWidget(lTime, 3, 0);
    layout->addWidget(btnTimePanelOK, 3, 1, 1, 2, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    hide();

    connect(hod, &QSlider::valueChanged, this, &TimeEntryPanel::hodPropertiesChange);
    connect(min, &QSlider::valueChanged, this, &TimeEntryPanel::hodPropertiesChange);
    connect(btnTimePanelOK, &QPushButton::clicked, this, &QWidget::hide);
    // The whole application's focus is watched, since the focus may go to a widget the panel knows
    // nothing about.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { TimePanelExit(now); });
    form_->installEventFilter(this);
}

// Cut before the base classes are torn down: a focus change during that time would otherwise call
// TimePanelExit on a partly destroyed panel.
TimeEntryPanel::~TimeEntryPanel() {
    disconnect(focusWatch_);
}

const QStringList& TimeEntryPanel::editorNames() {
    static const QStringList names{QStringLiteral("dbStartCasUdr"),    QStringLiteral("dbKonecCasUdr"),
                                   QStringLiteral("dbProstojOdCas"),   QStringLiteral("dbCasOdectu"),
                                   QStringLiteral("dbCasPoh"),         QStringLiteral("dbStartCasProstoj"),
                                   QStringLiteral("dbKonecCasProstoj")};
    return names;
}

// The editor is known by its object name, which must be set beforehand and be one of editorNames;
// any other name throws. Without an anchor the panel is placed relative to the editor itself.
void TimeEntryPanel::attach(QDateTimeEdit* editor, QWidget* anchor, QPoint offset) {
    const QString name = editor->objectName();
    if (!editorNames().contains(name))
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("the time panel does not serve the editor \"%1\"").arg(name));
    targets_.insert(name, {editor, anchor ? anchor : editor, offset});
    QList<QObject*> sources{editor};
    // A click on the text lands on the line edit inside the editor and not on the editor, so both
    // are watched.
    if (auto* inner = editor->findChild<QLineEdit*>())
        sources << inner;
    for (QObject* source : sources) {
        clickSources_.insert(source, name);
        source->installEventFilter(this);
        // The pointer serves only as a key here. Left in place, it could match a later object
        // created at the same address.
        connect(source, &QObject::destroyed, this, [this](QObject* gone) { clickSources_.remove(gone); });
    }
}

// Does nothing while times are typed on a keyboard, or if the editor has no target entry.
void TimeEntryPanel::editorClick(const QString& name) {
    if (typedFromKeyboard_())
        return;
    const Target t = targets_.value(name);
    if (!t.editor)
        return;
    placeFor(name);
    ZobrazCasPanel(name, t.editor->time());
}

void TimeEntryPanel::placeFor(const QString& name) {
    const Target t = targets_.value(name);
    if (!t.anchor)
        return;
    // Goes through global coordinates because the anchor may sit deep inside other widgets, while
    // the panel is a direct child of the form.
    const QPoint wanted = form_->mapFromGlobal(t.anchor->mapToGlobal(QPoint(0, 0))) + t.offset;
    // Kept inside the form so that no part of it is cut off near an edge.
    move(std::clamp(wanted.x(), 0, std::max(0, form_->width() - width())),
         std::clamp(wanted.y(), 0, std::max(0, form_->height() - height())));
}

void TimeEntryPanel::ZobrazCasPanel(const QString& name, const QTime& time) {
    const HourMinute split = splitTime(time);
    target_ = name;
    {
        // Without the blockers, setting the hour would write it to the editor together with the
        // minute left from the previous use. One explicit call below then handles both values.
        const QSignalBlocker quietHour(hod);
        const QSignalBlocker quietMinute(min);
        hod->setValue(split.hour);
        min->setValue(split.minute);
    }
    hodPropertiesChange();
    show();
    raise();
    hod->setFocus();
}

// The label text is the value that gets written: 7 and 5 become "07:05", which is parsed back and
// set in the target editor.
void TimeEntryPanel::hodPropertiesChange() {
    lTime->setText(composeTime(hod->value(), min->value()));
    const Target t = targets_.value(target_);
    if (!t.editor) // a name that is not served: nothing is written
        return;
    if (const std::optional<QTime> time = parseTime(lTime->text()))
        t.editor->setTime(*time);
}

// A null widget means no widget of the application has the focus, as when the user switches to
// another program; the panel then stays open.
void TimeEntryPanel::TimePanelExit(QWidget* focused) {
    if (isVisible() && focused && focused != this && !isAncestorOf(focused))
        hide();
}

// Only reacts and consumes nothing itself, so the editor still receives the press that opened the
// panel.
bool TimeEntryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::Resize) {
        if (isVisible())
            placeFor(target_); // FormResize
    } else if (watched == Label42 && event->type() == QEvent::MouseButtonRelease) {
        hide();
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (const auto it = clickSources_.constFind(watched); it != clickSources_.constEnd())
            editorClick(it.value());
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
