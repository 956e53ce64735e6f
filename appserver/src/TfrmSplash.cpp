/*
 * Small frameless start-up window with the program name and a starting notice, placed in the
 * middle of the primary screen.
 */
#include "vtx/appserver/TfrmSplash.h"

#include "vtx/appserver/ProgramName.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace vtx::appserver {

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(154, 97);
    auto* name = new QLabel(kProgramName, this);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    name->setFont(bold);
    auto* starting = new QLabel(QStringLiteral("Startuji ..."), this);
    starting->setStyleSheet(QStringLiteral("color: red"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name, 0, Qt::AlignCenter);
    layout->addWidget(starting, 0, Qt::AlignCenter);
    setStyleSheet(QStringLiteral("TfrmSplash, QWidget#frmSplash { border: 1px solid gray; }"));
    // Subtracting the window's own centre turns the screen's centre into a top-left corner: on a
    // 1920 x 1080 screen at the origin, (959, 539) - (76, 48) gives (883, 491).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace vtx::appserver
