/*
 * Shows the current step of a running import and the number of steps so far. The caller calls
 * start, then step for each stage, then finish; the work runs between these calls on the same
 * thread, so the window repaints only when they process events.
 */
#include "vtx/appserver/ImportProgressWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace vtx::appserver {

ImportProgressWindow::ImportProgressWindow(QWidget* parent)
    : QDialog(parent), step_(new QLabel(this)), counter_(new QLabel(this)) {
    setObjectName(QStringLiteral("ImportProgress"));
    setWindowTitle(QStringLiteral("Import ..."));
    setModal(false);
    step_->setObjectName(QStringLiteral("lblStep"));
    counter_->setObjectName(QStringLiteral("lblCounter"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step_);
    layout->addWidget(counter_);
    setMinimumWidth(260);
}

void ImportProgressWindow::start() {
    steps_ = 0;
    step_->clear();
    counter_->setText(QStringLiteral("0"));
    show();
    // Lets the window paint at once. User input is held back, so a click cannot start something
    // else in the middle of the import.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportProgressWindow::step(const QString& name) {
    ++steps_;
    step_->setText(name);
    counter_->setText(QString::number(steps_));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportProgressWindow::finish() {
    hide();
}

QString ImportProgressWindow::lastStep() const {
    return step_->text();
}

} // namespace vtx::appserver
