/*
 * Builds a small tool window showing the table being merged, a row count against a total, and a
 * percentage bar. The constructor creates the widgets, lays them out inside one panel and centres
 * the window; the values shown are to be set through the widgets kept in members. Qt's parent
 * chain owns them all, so nothing is deleted by hand.
 */
#include "vtx/fieldclient/TfrmJazMutUpgrade.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// The field refuses typing but its text can still be selected and copied.
QLineEdit* readOnlyEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TfrmJazMutUpgrade::TfrmJazMutUpgrade(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmJazMutUpgrade"));
    setWindowTitle(QStringLiteral("Upgrade - Table Merge"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    edFile = readOnlyEdit(QStringLiteral("edFile"), Panel1);
    edVeta = readOnlyEdit(QStringLiteral("edVeta"), Panel1);
    // Right alignment keeps the current count next to the slash before the total.
    edVeta->setAlignment(Qt::AlignRight);
    edCelkemVet = readOnlyEdit(QStringLiteral("edCelkemVet"), Panel1);
    P1 = new QProgressBar(Panel1);
    P1->setObjectName(QStringLiteral("P1"));
    // The bar expects a percentage, not a row number: row 50 of 200 has to be given as 25.
    P1->setRange(0, 100);
    P1->setValue(0);
    // Qt replaces %p with the percentage and leaves the lone % sign, so 25 ends in "25 %".
    P1->setFormat(QStringLiteral("probíhá výpočet %p %"));
    P1->setAlignment(Qt::AlignCenter);
    P1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: lime; }"));

    auto* counts = new QHBoxLayout;
    counts->addWidget(edVeta);
    counts->addWidget(new QLabel(QStringLiteral("/"), Panel1));
    counts->addWidget(edCelkemVet);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(new QLabel(QStringLiteral("Table:"), Panel1));
    panelLayout->addWidget(edFile);
    // Hands the parentless row layout over to the panel's layout, which then owns it.
    panelLayout->addLayout(counts);
    panelLayout->addWidget(P1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    // Comes before the centring, which uses the size: on a 1920 by 1080 screen at the origin, 360
    // by 160 puts the corner at 780, 460.
    resize(360, 160);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace vtx::fieldclient
