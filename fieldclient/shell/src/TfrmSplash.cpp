/*
 * Builds a small frameless, half-transparent splash window with the program name above a computer
 * icon. All the work is in the constructor, which fixes the size first because the centring at the
 * end relies on it; showing and closing are left to the caller.
 */
#include "vtx/fieldclient/TfrmSplash.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vtx::fieldclient {

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(189, 62);
    setWindowOpacity(150.0 / 255.0);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* label = new QLabel(QStringLiteral("KivoVTX"), this);
    label->setObjectName(QStringLiteral("LMDSimpleLabel1"));
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(QFont(QStringLiteral("Arial"), 24, QFont::Bold));
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    image->setAlignment(Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    layout->addWidget(image);

    // With a 1920 x 1080 screen at the origin the centres are (959, 539) and (94, 30), so the
    // window goes to (865, 509). Without a screen it is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace vtx::fieldclient
