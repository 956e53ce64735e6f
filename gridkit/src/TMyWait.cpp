/*
 * Shows one small waiting window for as long as at least one TMyWait object lives. Each object
 * enters itself in a shared list, and the window displays the newest one; when that is destroyed,
 * the one before it shows again, and with the last one the window goes too. Changes to a request
 * take effect through refreshWindow(), which copies the newest request's state into the window.
 */
#include "vtx/gridkit/TMyWait.h"

#include "BusyAnimation.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vtx::gridkit {

namespace {

const QString kPleaseWait = QStringLiteral("Please wait");

// The live requests in creation order, and the window they share.
QList<TMyWait*>& requests() {
    static QList<TMyWait*> list;
    return list;
}
TWaitForm3* waitWindow = nullptr;
// Guards refreshWindow() against being entered again while it is setting the widgets; such a
// nested call returns at once.
bool refreshing = false;

void refreshWindow() {
    if (!waitWindow || refreshing)
        return;
    refreshing = true;
    if (requests().isEmpty()) {
        if (waitWindow->LabText->text() != kPleaseWait)
            waitWindow->LabText->setText(kPleaseWait);
        waitWindow->hideProgress();
    } else {
        const TMyWait* top = requests().back();
        if (waitWindow->LabText->text() != top->text())
            waitWindow->LabText->setText(top->text());
        // The range has to be set before the value, as QProgressBar ignores a value outside its
        // current range.
        waitWindow->ProgressBar->setRange(top->minimum(), top->maximum());
        if (waitWindow->ProgressBar->value() != top->position())
            waitWindow->ProgressBar->setValue(top->position());
        if (top->progressShown())
            waitWindow->showProgress();
        else
            waitWindow->hideProgress();
    }
    refreshing = false;
}

} // namespace

TWaitForm3::TWaitForm3()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      LabText(new QLabel(kPleaseWait, this)), AnimateGlobe(new BusyAnimation(this)),
      ProgressBar(new QProgressBar(this)) {
    setObjectName(QStringLiteral("WaitForm3"));
    setWindowTitle(kPleaseWait);
    LabText->setWordWrap(true);
    ProgressBar->hide();
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(LabText, 1);
    layout->addWidget(ProgressBar);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(AnimateGlobe);
    row->addLayout(layout, 1);
    setFixedSize(341, 60);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is the last pixel inside, one less than left plus width. On a screen 1920
    // wide, 1919 - 341 - 10 + 1 = 1569, so the window ends at 1910 and leaves ten pixels free.
    move(screen.right() - width() - 10 + 1, screen.top() + 10);
}

TWaitForm3::~TWaitForm3() = default;

void TWaitForm3::showProgress() {
    ProgressBar->show();
}

void TWaitForm3::hideProgress() {
    ProgressBar->hide();
}

void TWaitForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The wait cursor lasts as long as the window is visible; the test keeps a repeated show event
    // from replacing it.
    if (!hourglass_)
        hourglass_ = std::make_unique<core::WaitCursor>();
}

void TWaitForm3::hideEvent(QHideEvent* event) {
    hourglass_.reset();
    QWidget::hideEvent(event);
}

TMyWait::TMyWait(const QString& text)
    : QObject(qApp), text_(text.isEmpty() ? QStringLiteral("Work is going on. Please wait!") : text) {
    if (!waitWindow)
        waitWindow = new TWaitForm3;
    requests().append(this);
    refreshWindow();
    waitWindow->show();
    // repaint() draws at once, whereas update() would wait for an event loop that the coming work
    // may keep from running.
    for (QWidget* form : QApplication::topLevelWidgets())
        if (form->isVisible())
            form->repaint();
}

TMyWait::~TMyWait() {
    requests().removeOne(this);
    // Refreshing before the test lets the window fall back to the request that is now the newest.
    refreshWindow();
    if (requests().isEmpty()) {
        delete waitWindow;
        waitWindow = nullptr;
    }
}

void TMyWait::setText(const QString& text) {
    text_ = text;
    refreshWindow();
}

void TMyWait::setPosition(int position) {
    position_ = position;
    // Both ends are excluded: with a range of 0 to 100 the values 0 and 100 do not bring up the
    // bar, 1 to 99 do. Once up, it stays for this request.
    if (minimum_ < position && position < maximum_)
        progress_ = true;
    refreshWindow();
}

void TMyWait::showProgress() {
    progress_ = true;
    refreshWindow();
}

TWaitForm3* TMyWait::window() {
    // Null while no request lives.
    return waitWindow;
}

} // namespace vtx::gridkit
