#include "vtx/fieldclient/SynchLogList.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>

namespace vtx::fieldclient {

namespace {

constexpr int kObrazekRole = Qt::UserRole;
// Often enough for a running count and a window that answers, rarely enough to cost nothing.
constexpr qint64 kIntervalUdalostiMs = 50;

QIcon ikona(SynchLogList::Obrazek obrazek) {
    QStyle* style = QApplication::style();
    switch (obrazek) {
    case SynchLogList::Hotovo:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case SynchLogList::Chyba:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case SynchLogList::Bezi:
        return style->standardIcon(QStyle::SP_BrowserReload);
    case SynchLogList::Zadny:
        break;
    }
    return {};
}

// A caption on one line: the line breaks of a message become blanks.
QString jednimRadkem(const QString& caption) {
    static const QRegularExpression konceRadku(QStringLiteral("[\\r\\n]+"));
    return QString(caption).replace(konceRadku, QStringLiteral(" "));
}

} // namespace

SynchLogList::SynchLogList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("ListView2"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    odUdalosti_.start();
    // A list cleared for a new run or a summary has no current line left.
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        aktualni_ = nullptr;
        cekaNaZobrazeni_ = false;
    });
}

// The list's model is reset while the widget goes, when this part of it is gone already.
SynchLogList::~SynchLogList() {
    disconnect(model(), nullptr, this, nullptr);
}

void SynchLogList::pridatRadek(const QString& text) {
    popsat(new QListWidgetItem(this), text, Zadny);
}

void SynchLogList::LogSynchRadek(const QString& text) {
    flush();
    pridatRadek(text);
    aktualni_ = item(count() - 1);
}

void SynchLogList::LogSynchKrok(const QString& name) {
    flush();
    aktualni_ = new QListWidgetItem(this);
    nastavit(name, Bezi);
    scrollToItem(aktualni_);
    pustitUdalosti();
}

void SynchLogList::LogSynchOK(const QString& name, int count) {
    cekajici_ = name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    if (!cekaNaZobrazeni_) {
        cekaNaZobrazeni_ = true;
        // Shown at the latest when the event loop next runs, also after the run's last step.
        QTimer::singleShot(0, this, &SynchLogList::flush);
    }
    if (odUdalosti_.elapsed() >= kIntervalUdalostiMs)
        pustitUdalosti();
}

void SynchLogList::LogSynchChyba(const QString& name, const QString& message) {
    cekaNaZobrazeni_ = false;
    nastavit(name + QStringLiteral(" (error :") + message + QLatin1Char(')'), Chyba);
    pustitUdalosti();
}

void SynchLogList::LogSynchChybaRadku(const QString& name, const QString& message) {
    flush();
    auto* line = new QListWidgetItem(this);
    popsat(line, name + QStringLiteral(" (error :") + message + QLatin1Char(')'), Chyba);
    scrollToItem(line);
    pustitUdalosti();
}

void SynchLogList::flush() {
    if (!cekaNaZobrazeni_)
        return;
    cekaNaZobrazeni_ = false;
    nastavit(cekajici_, Hotovo);
}

int SynchLogList::obrazek(int row) const {
    const QListWidgetItem* line = item(row);
    return line ? line->data(kObrazekRole).toInt() : Zadny;
}

void SynchLogList::nastavit(const QString& caption, Obrazek obrazek) {
    if (aktualni_)
        popsat(aktualni_, caption, obrazek);
}

void SynchLogList::popsat(QListWidgetItem* line, const QString& caption, Obrazek obrazek) {
    line->setText(jednimRadkem(caption));
    line->setToolTip(caption);
    line->setData(kObrazekRole, int(obrazek));
    line->setIcon(ikona(obrazek));
    omezitSirku(line);
}

// A list view widens its lines to the widest one and never narrows them, so every line asks for the list's
// width: the text is then cut to it instead of running out of sight.
void SynchLogList::omezitSirku(QListWidgetItem* line) {
    line->setSizeHint({});
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int vyska = itemDelegate()->sizeHint(option, indexFromItem(line)).height();
    line->setSizeHint(QSize(qMax(1, viewport()->width() - 2 * spacing()), vyska));
}

void SynchLogList::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    for (int i = 0; i < count(); ++i)
        omezitSirku(item(i));
}

void SynchLogList::pustitUdalosti() {
    flush();
    QCoreApplication::processEvents();
    odUdalosti_.restart();
}

} // namespace vtx::fieldclient
