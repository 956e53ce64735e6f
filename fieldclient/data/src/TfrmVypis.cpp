/*
 * Shows read-only text in a window that stays above others, with a second text area hidden at
 * first. Every ending that passes through done, including the close button, empties both areas, so
 * a reused dialog starts blank.
 */
#include "vtx/fieldclient/TfrmVypis.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

TfrmVypis::TfrmVypis(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmVypis"));
    setWindowTitle(QStringLiteral("Výpis"));
    resize(606, 339);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto makeMemo = [this](const QString& name) {
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(name);
        memo->setReadOnly(true);
        memo->setFrameShape(QFrame::NoFrame);
        // A permanent scroll bar keeps the text width, and so the line wrapping, constant as text
        // grows.
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return memo;
    };
    MemoHlaseni = makeMemo(QStringLiteral("MemoHlaseni"));
    MemoInfo = makeMemo(QStringLiteral("MemoInfo"));
    // A hidden widget takes no room in the layout, so MemoHlaseni gets the space until this one is
    // shown.
    MemoInfo->hide();
    BitBtn2 = new QPushButton(QStringLiteral("Zavřít"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoHlaseni, 1);
    layout->addWidget(MemoInfo);
    layout->addWidget(BitBtn2, 0, Qt::AlignHCenter);
}

// QDialog's accept and reject both arrive here. The texts are cleared before the base call emits
// its signals, so a caller needing them must read them before the dialog ends.
void TfrmVypis::done(int result) {
    MemoHlaseni->clear();
    MemoInfo->clear();
    QDialog::done(result);
}

} // namespace vtx::fieldclient
