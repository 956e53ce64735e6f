/*
 * Keeps the program's sheets as tabs that are hidden until asked for by name. Each starts as an
 * empty placeholder, which replaceSheet swaps for the real page. Whatever changes tabs ends in
 * followFront, which compares the visible front sheet with the remembered one and reports a change
 * as sheetHidden, then sheetShown.
 */
#include "vtx/fieldclient/MainPages.h"

#include <QTabBar>
#include <utility>

namespace vtx::fieldclient {

namespace {
const std::pair<const char*, const char*> kSheets[] = {
    {"TabSynchronizace", "Synchronizace"},
    {"TabParametry", "Ostatní"},
    {"TabNoveHlas", "Zápis hlášení"},
    {"TabUlozeneHlas", "Uložené hlášení"},
    {"TabNevyrizeneHlas", "Nevyřízená hlášení"},
    {"TabZapisPrace", "Zápis práce"},
    {"TabHotovaPrace", "Hotová práce"},
    {"TabPrerusenaPrace", "Přerušená páce"},
    {"TabPopisUdr", "Popis údržby"},
    {"TabZapisDiag", "Zápis diagnostiky"},
    {"TabUlozenaDG", "Uložená diagnostika"},
    {"TabZapisPoh", "Zápis pohybu"},
    {"TabUlozenePoh", "Uložené pohyby"},
    {"TabStroje", "Stroje"},
    {"TabPlan", "Plán"},
    {"TabMatCis", "Materiál"},
    {"tabPrevodka", "Převodka"},
    {"tabVydejka", "Výdejka"},
    {"TabPrijemka", "Příjemka"},
    {"tabUlozSklDok", "Skladové doklady"},
    {"TabInventura", "Inventura"},
    {"TabInventuraNeukoncena", "Inventura neukončená"},
    {"TabInvPoriz", "Pořízení inventury"},
};
} // namespace

MainPages::MainPages(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("PageControl1"));
    for (const auto& [name, caption] : kSheets) {
        auto* page = new QWidget(this);
        page->setObjectName(QLatin1String(name));
        addTab(page, QString::fromUtf8(caption));
    }
    hideAll();
    connect(this, &QTabWidget::currentChanged, this, &MainPages::followFront);
}

void MainPages::followFront() {
    const int i = currentIndex();
    // The tab widget can have a current tab that is hidden; that counts as no front sheet.
    QWidget* front = i >= 0 && isTabVisible(i) ? widget(i) : nullptr;
    if (front == front_)
        return;
    // front_ is updated before the signals go out, so a listener that switches sheets again starts
    // from the right state.
    QWidget* gone = std::exchange(front_, front);
    if (gone)
        emit sheetHidden(gone);
    if (front)
        emit sheetShown(front);
}

// Case is ignored, as the names themselves mix "Tab" and "tab".
QWidget* MainPages::sheet(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return widget(i);
    return nullptr;
}

// The page takes over the placeholder's position and caption and stays hidden until shown. It must
// carry the sheet's name as its object name, or sheet() will not find it afterwards.
void MainPages::replaceSheet(const QString& name, QWidget* page) {
    QWidget* placeholder = sheet(name);
    const int i = indexOf(placeholder);
    const QString caption = tabText(i);
    removeTab(i);
    delete placeholder;
    insertTab(i, page, caption);
    setTabVisible(i, false);
    followFront();
    emit sheetReplaced(name);
}

void MainPages::hideSheet(const QString& name) {
    const int i = indexOf(sheet(name));
    if (i < 0)
        return;
    setTabVisible(i, false);
    followFront();
}

void MainPages::hideAll() {
    for (int i = 0; i < count(); ++i)
        setTabVisible(i, false);
    followFront();
}

void MainPages::showSheet(const QString& name) {
    const int i = indexOf(sheet(name));
    if (i < 0)
        return;
    setTabVisible(i, true);
    setCurrentIndex(i);
    // Needed when the sheet already was the current tab: setCurrentIndex then sends no
    // currentChanged.
    followFront();
}

bool MainPages::isSheetVisible(const QString& name) const {
    const int i = indexOf(sheet(name));
    return i >= 0 && isTabVisible(i);
}

} // namespace vtx::fieldclient
