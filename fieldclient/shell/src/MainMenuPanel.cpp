/*
 * Builds the main menu and arranges it for the height at hand. What is shown comes from two
 * sources, the layout given to apply and the availability given to setScreenAvailable; both lead
 * to refresh, which sets visibility and then calls rozlozit. That places the groups by hand inside
 * skupiny_, either at the positions of RozlozSkupinyMenu or packed together. The event filter
 * calls rozlozit again when the width, the viewport's height or a group's content changes.
 */
#include "vtx/fieldclient/MainMenuPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// The menu's pixel positions count from the panel's top, where the first group stands 54 pixels down; here
// the groups begin at the top of their own area.
constexpr int kPrvniSkupina = 54;
// Packed groups: a gap between two of them, and buttons still big enough for a finger.
constexpr int kMezeraSkupin = 6;
constexpr int kVyskaTlacitka = 34;
constexpr int kVyskaTlacitkaSbalene = 40;

} // namespace

MainMenuPanel::MainMenuPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel"));
    auto* column = new QVBoxLayout(this);
    skupiny_ = new QWidget(this);
    skupiny_->installEventFilter(this);
    GroupHlas = group(QStringLiteral("GroupHlas"), QStringLiteral("Hlášení"),
                      {{"btnNoveHlas", "Zápis"}, {"btnUlozeneHlas", "Uložené"}});
    GroupPrace = group(QStringLiteral("GroupPrace"), QStringLiteral("Práce"),
                       {{"btnZapisPrace", "Zápis"},
                        {"btnHotovaPrace", "Hotová"},
                        {"btnPrerusenaPrace", "Přerušená"},
                        {"btnPlan", "Plán"}});
    GroupDiag = group(QStringLiteral("GroupDiag"), QStringLiteral("Diagnostika"),
                      {{"btnZapisDG", "Zápis"}, {"btnUlozenaDG", "Uložená"}});
    GroupPoh = group(QStringLiteral("GroupPoh"), QStringLiteral("Pohyby"),
                     {{"btnZapisPoh", "Zápis"}, {"btnUlozenePoh", "Uložené"}});
    GroupSklad = group(QStringLiteral("GroupSklad"), QStringLiteral("Sklad"),
                       {{"btnPrijemka", "Příjemka"},
                        {"btnVydejka", "Výdejka"},
                        {"btnPrevodka", "Převodka"},
                        {"btnUlozeneSklDok", "Uložené"}});
    GroupInventura = group(QStringLiteral("GroupInventura"), QStringLiteral("Inventura"),
                           {{"btnInventuraNova", "Nová"},
                            {"btnInventuraUkoncena", "Ukončená"},
                            {"btnInventuraNeukoncena", "Neukončená"}});
    // Until something is packed, the groups have their design heights, which matches the unpacked
    // state refresh starts from.
    for (QGroupBox* g : groups())
        g->setFixedHeight(designHeight(g));
    // Below a height the groups cannot keep their positions, they are packed (see rozlozit); below even that,
    // the menu scrolls above KONEC instead of laying its buttons over one another.
    auto* nabidka = new QWidget;
    auto* nabidkaColumn = new QVBoxLayout(nabidka);
    nabidkaColumn->setContentsMargins(0, 0, 0, 0);
    nabidkaColumn->addWidget(skupiny_);
    btnStroje = single(QStringLiteral("btnStroje"), QStringLiteral("Stroje"));
    btnSynchronizace = single(QStringLiteral("btnSynchronizace"), QStringLiteral("Synchronizace"));
    btnParametry = single(QStringLiteral("btnParametry"), QStringLiteral("Ostatní"));
    // KONEC is left out of the scrolled column and goes under the scroll area below, so it stays
    // in reach however far the menu is scrolled.
    btnKonec = single(QStringLiteral("btnKonec"), QStringLiteral("KONEC"));
    for (QPushButton* b : {btnStroje, btnSynchronizace, btnParametry})
        nabidkaColumn->addWidget(b);
    nabidkaColumn->addStretch(1);
    posuv_ = new QScrollArea(this);
    posuv_->setObjectName(QStringLiteral("PanelPosuv"));
    posuv_->setFrameShape(QFrame::NoFrame);
    posuv_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    posuv_->setWidgetResizable(true);
    posuv_->setWidget(nabidka);
    // Without its own background the viewport lets the panel's colour from setColour show through.
    posuv_->viewport()->setAutoFillBackground(false);
    posuv_->viewport()->installEventFilter(this);
    column->addWidget(posuv_, 1);
    column->addWidget(btnKonec);
    // The other buttons stay hidden until setScreenAvailable names them, since a name missing from
    // available_ reads as false. KONEC is therefore entered here.
    available_.insert(QStringLiteral("btnKonec"), true);
    refresh();
}

QGroupBox* MainMenuPanel::group(const QString& name, const QString& title,
                                const QList<std::pair<QString, QString>>& buttons) {
    auto* box = new QGroupBox(title, skupiny_);
    box->installEventFilter(this);
    box->setObjectName(name);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    for (const auto& [buttonName, text] : buttons) {
        auto* b = new QPushButton(text, box);
        b->setObjectName(buttonName);
        b->setMinimumHeight(kVyskaTlacitka);
        // count() is the number of buttons already in the grid and so the next free row: they
        // start out in one column, in the order given.
        layout->addWidget(b, layout->count(), 0);
        buttons_.insert(buttonName, b);
    }
    return box;
}

// The panel is only the first parent; adding a button to the scrolled column's layout moves it to
// that column's widget.
QPushButton* MainMenuPanel::single(const QString& name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setMinimumHeight(48);
    buttons_.insert(name, b);
    return b;
}

// Gives null for a name that no button was registered under.
QPushButton* MainMenuPanel::button(const QString& name) const {
    return buttons_.value(name);
}

void MainMenuPanel::setScreenAvailable(const QString& buttonName, bool available) {
    available_.insert(buttonName, available);
    refresh();
}

void MainMenuPanel::apply(const MenuLayout& layout) {
    layout_ = layout;
    refresh();
}

void MainMenuPanel::setColour(const QColor& colour) {
    for (QWidget* w : std::initializer_list<QWidget*>{this, GroupInventura, GroupHlas, GroupPrace, GroupDiag,
                                                      GroupPoh, GroupSklad}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

// Runs in a fixed order: first the single buttons' visibility, then their places in the grids,
// then the groups, and the geometry last, as rozlozit reads which groups are hidden.
void MainMenuPanel::refresh() {
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setVisible(available_.value(it.key()));
    placeButtons(packed_);
    const struct {
        QGroupBox* group;
        bool shown;
    } groups[] = {{GroupHlas, layout_.GroupHlas},   {GroupPrace, layout_.GroupPrace},
                  {GroupDiag, layout_.GroupDiag},   {GroupPoh, layout_.GroupPoh},
                  {GroupSklad, layout_.GroupSklad}, {GroupInventura, layout_.GroupInventura}};
    for (const auto& g : groups) {
        // A group the layout wants is still hidden when none of its buttons has a screen, so no
        // empty box is left standing.
        bool anyButton = false;
        for (const QPushButton* b : g.group->findChildren<QPushButton*>())
            anyButton = anyButton || available_.value(b->objectName());
        g.group->setVisible(g.shown && anyButton);
    }
    // The loop at the top judged this button by availability alone; the layout has its say here.
    btnStroje->setVisible(layout_.btnStroje && available_.value(btnStroje->objectName()));
    rozlozit();
}

QList<QGroupBox*> MainMenuPanel::groups() const {
    return {GroupHlas, GroupPrace, GroupDiag, GroupPoh, GroupSklad, GroupInventura};
}

// Without GroupHlas, for example, GroupPrace stands at 55 and ends at 55 + 177 = 232, just above
// GroupDiag at 234, which in turn ends at 336, above GroupPoh at 338. Changing a height therefore
// means checking the positions in RozlozSkupinyMenu too.
int MainMenuPanel::designHeight(const QGroupBox* group) const {
    // Heights that fit between the positions the groups take.
    const std::pair<const QGroupBox*, int> heights[] = {{GroupHlas, 101},  {GroupPrace, 177},
                                                        {GroupDiag, 102},  {GroupPoh, 100},
                                                        {GroupSklad, 177}, {GroupInventura, 140}};
    for (const auto& [g, height] : heights)
        if (g == group)
            return height;
    return 0;
}

void MainMenuPanel::placeButtons(bool packed) {
    packed_ = packed;
    for (QGroupBox* g : groups()) {
        auto* grid = static_cast<QGridLayout*>(g->layout());
        QList<QPushButton*> shown;
        for (QPushButton* b : g->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            // All buttons are taken out and only the available ones put back, so a missing button
            // leaves no hole in the grid.
            grid->removeWidget(b);
            b->setMinimumHeight(packed ? kVyskaTlacitkaSbalene : kVyskaTlacitka);
            if (available_.value(b->objectName()))
                shown.append(b);
        }
        // Packed, the buttons of a group stand two in a row.
        const int columns = packed ? 2 : 1;
        // Four buttons packed land at (0,0), (0,1), (1,0) and (1,1); unpacked, they take rows 0 to
        // 3 of column 0.
        for (qsizetype i = 0; i < shown.size(); ++i)
            grid->addWidget(shown[i], int(i / columns), int(i % columns));
        // Makes the grid take in the new arrangement now, so that the size hint read next is not
        // the old one.
        grid->activate();
        g->setFixedHeight(packed ? g->sizeHint().height() : designHeight(g));
    }
}

void MainMenuPanel::rozlozit() {
    if (!posuv_)
        return; // still being built
    // isHidden tells what refresh asked for even while the panel itself is not on screen;
    // isVisible would report every group as missing then.
    const PoziceSkupinMenu p = RozlozSkupinyMenu(!GroupHlas->isHidden(), !GroupPrace->isHidden(),
                                                 !GroupDiag->isHidden(), !GroupPoh->isHidden());
    const std::pair<QGroupBox*, int> tops[] = {{GroupHlas, p.GroupHlas},   {GroupPrace, p.GroupPrace},
                                               {GroupDiag, p.GroupDiag},   {GroupPoh, p.GroupPoh},
                                               {GroupSklad, p.GroupSklad}, {GroupInventura, kPrvniSkupina}};
    // Reckoned from the design heights and not from the present ones, so the choice does not
    // depend on whether the groups are packed already and cannot swing back and forth.
    int designBottom = 0;
    for (const auto& [g, top] : tops)
        if (!g->isHidden())
            designBottom = std::max(designBottom, top - kPrvniSkupina + designHeight(g));
    // The groups keep their positions as long as they and the single buttons fit the menu's height; on a
    // lower screen they move together and their buttons stand two in a row.
    int singles = 0;
    for (const QPushButton* b : {btnStroje, btnSynchronizace, btnParametry})
        if (!b->isHidden())
            singles += b->minimumHeight() + posuv_->widget()->layout()->spacing();
    const int room = posuv_->viewport()->height();
    // Until the viewport has a height, nothing is packed. As an example, if GroupSklad at 440 is
    // the lowest group, the groups end at 440 - 54 + 177 = 563; three single buttons with a
    // spacing of 6 add 162, so a viewport of 700 is too low for the 725 needed.
    const bool packed = room > 0 && designBottom + singles > room;
    if (packed != packed_)
        placeButtons(packed);
    int bottom = 0;
    int widest = 0;
    for (const auto& [g, top] : tops) {
        // Packed, a group starts where the last shown one ended plus the gap. Hidden groups get a
        // geometry too but do not move bottom, so they take no space.
        const int y = packed_ ? bottom : top - kPrvniSkupina;
        g->setGeometry(0, y, skupiny_->width(), g->height());
        if (!g->isHidden()) {
            bottom = std::max(bottom, g->geometry().bottom() + 1 + (packed_ ? kMezeraSkupin : 0));
            widest = std::max(widest, g->minimumSizeHint().width());
        }
    }
    skupiny_->setFixedHeight(bottom);
    // Placed by hand, the groups do not widen the menu themselves: a longer caption (the inventory counts)
    // would be cut. The scroll bar takes its width beside the buttons, not from them.
    skupiny_->setMinimumWidth(widest);
    posuv_->setMinimumWidth(posuv_->widget()->minimumSizeHint().width() +
                            posuv_->verticalScrollBar()->sizeHint().width());
}

// A group asks for a new layout when, say, a caption grows, and that can change the widest width.
// The events are only watched here and go on to their receivers.
bool MainMenuPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool groupNeedsRoom = event->type() == QEvent::LayoutRequest && qobject_cast<QGroupBox*>(watched) &&
                                watched->parent() == skupiny_;
    const bool heightChanged = posuv_ && watched == posuv_->viewport() && event->type() == QEvent::Resize;
    if ((watched == skupiny_ && event->type() == QEvent::Resize) || groupNeedsRoom || heightChanged)
        rozlozit();
    return QWidget::eventFilter(watched, event);
}

// Turns the place inside skupiny_ back into the menu's own count: y 0 is position 54. For packed
// groups it gives the packed place, not the design one.
int MainMenuPanel::poziceSkupiny(const QGroupBox* group) const {
    return group->y() + kPrvniSkupina;
}

} // namespace vtx::fieldclient
