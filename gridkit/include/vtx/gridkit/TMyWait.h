#pragma once

#include "vtx/core/WaitCursor.h"

#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <memory>

namespace vtx::gridkit {

// The wait window: a text, our own busy animation and, when asked, a progress bar; at the top right of the
// screen, borderless and on top. The hourglass shows while it is shown.
class TWaitForm3 : public QWidget {
    Q_OBJECT
public:
    TWaitForm3();
    ~TWaitForm3() override;

    void showProgress();
    void hideProgress();

    QLabel* LabText;
    QWidget* AnimateGlobe;
    QProgressBar* ProgressBar;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<core::WaitCursor> hourglass_;
};

// A wait request. Requests stack: the window shows the newest one's text and progress; when it ends, the
// one before it comes back; when the last ends, the window goes.
class TMyWait : public QObject {
    Q_OBJECT
public:
    explicit TMyWait(const QString& text = {});
    ~TMyWait() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    int position() const { return position_; }
    // A position strictly between minimum and maximum switches the progress on.
    void setPosition(int position);
    void showProgress();
    bool progressShown() const { return progress_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // The window while any request lives; nullptr otherwise.
    static TWaitForm3* window();

private:
    QString text_;
    int position_ = 0;
    bool progress_ = false;
    int minimum_ = 0;
    int maximum_ = 100;
};

} // namespace vtx::gridkit
