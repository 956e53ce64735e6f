/*
 * Shows the progress of a table upgrade in a small translucent window that first runs as a busy
 * indicator. Once showProgress receives a total above zero, the bar becomes a measured one with
 * that total under its right end.
 */
#include "vtx/fieldclient/TfrmNxUpgradeProgressBar.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace vtx::fieldclient {

// CustomizeWindowHint drops the default title-bar controls and only the title is asked for, so no
// close button is requested during the upgrade.
TfrmNxUpgradeProgressBar::TfrmNxUpgradeProgressBar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmNxUpgradeProgressBar"));
    setWindowTitle(QStringLiteral("Upgrade tabulky"));
    setWindowOpacity(200.0 / 255.0);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // Equal limits of 0 make Qt show a moving busy bar until a total is known.
    ProgressBar->setRange(0, 0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: lime; }"));
    lblMin = new QLabel(QStringLiteral("0"), this);
    lblMin->setObjectName(QStringLiteral("lblMin"));
    lblMax = new QLabel(QStringLiteral("0"), this);
    lblMax->setObjectName(QStringLiteral("lblMax"));
    lblMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QGridLayout(this);
    layout->addWidget(ProgressBar, 0, 0, 1, 2);
    layout->addWidget(lblMin, 1, 0);
    layout->addWidget(lblMax, 1, 1);
    resize(420, 70);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// Both counts are narrowed to int for the bar, so they must fit its range. A first call with 50
// and 200 sets the limit and label to 200; later calls with the same total only move the bar.
void TfrmNxUpgradeProgressBar::showProgress(qint64 done, qint64 total) {
    if (ProgressBar->maximum() != total) {
        // The limit has to be raised before the value is set, because QProgressBar ignores values
        // outside its range.
        ProgressBar->setMaximum(int(total));
        lblMax->setText(QString::number(total));
    }
    ProgressBar->setValue(int(done));
    // Lets the window repaint while the caller's loop occupies the thread. Other waiting events
    // are delivered too, so unrelated slots may run before this returns.
    QCoreApplication::processEvents();
}

} // namespace vtx::fieldclient
