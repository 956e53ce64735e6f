#pragma once

#include <QDialog>

class QLabel;

namespace vtx::appserver {

// The window "Import ..." that a job started by hand shows while it runs: the step it finished last and how
// many it has finished. Each step lets the window paint, so it moves while the job works on the main thread.
class ImportProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ImportProgressWindow(QWidget* parent = nullptr);

    void start();
    void step(const QString& name);
    // Closes the window; it stays for the next run.
    void finish();

    int steps() const { return steps_; }
    QString lastStep() const;

private:
    QLabel* step_;
    QLabel* counter_;
    int steps_ = 0;
};

} // namespace vtx::appserver
