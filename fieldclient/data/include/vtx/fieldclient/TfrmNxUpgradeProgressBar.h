#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vtx::fieldclient {

// The window that follows a table rebuild row by row ("Upgrade tabulky").
class TfrmNxUpgradeProgressBar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNxUpgradeProgressBar(QWidget* parent = nullptr);

    // Rows copied so far of the rows in all; repaints at once, as the rebuild keeps the event loop busy.
    void showProgress(qint64 done, qint64 total);

    QProgressBar* ProgressBar;
    QLabel* lblMin;
    QLabel* lblMax;
};

} // namespace vtx::fieldclient
