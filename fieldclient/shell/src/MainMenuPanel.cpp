#include "vtx/fieldclient/MainMenuPanel.h"

#include <QEvent>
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
    // Heights that fit between the positions the groups take.
    const std::pair<QGroupBox*, int> heights[] = {{GroupHlas, 101}, {GroupPrace, 177}, {GroupDiag, 102},
                                                  {GroupPoh, 100},  {GroupSklad, 177}, {GroupInventura, 140}};
    for (const auto& [g, height] : heights)
        g->setFixedHeight(height);
    // With every group shown the menu is taller than a small screen: it scrolls above KONEC instead of
    // laying its buttons over one another.
    auto* nabidka = new QWidget;
    auto* nabidkaColumn = new QVBoxLayout(nabidka);
    nabidkaColumn->setContentsMargins(0, 0, 0, 0);
    nabidkaColumn->addWidget(skupiny_);
    btnStroje = single(QStringLiteral("btnStroje"), QStringLiteral("Stroje"));
    btnSynchronizace = single(QStringLiteral("btnSynchronizace"), QStringLiteral("Synchronizace"));
    btnParametry = single(QStringLiteral("btnParametry"), QStringLiteral("Ostatní"));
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
    posuv_->viewport()->setAutoFillBackground(false);
    column->addWidget(posuv_, 1);
    column->addWidget(btnKonec);
    available_.insert(QStringLiteral("btnKonec"), true);
    refresh();
}

QGroupBox* MainMenuPanel::group(const QString& name, const QString& title,
                                const QList<std::pair<QString, QString>>& buttons) {
    auto* box = new QGroupBox(title, skupiny_);
    box->installEventFilter(this);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    for (const auto& [buttonName, text] : buttons) {
        auto* b = new QPushButton(text, box);
        b->setObjectName(buttonName);
        b->setMinimumHeight(34);
        layout->addWidget(b);
        buttons_.insert(buttonName, b);
    }
    return box;
}

QPushButton* MainMenuPanel::single(const QString& name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setMinimumHeight(48);
    buttons_.insert(name, b);
    return b;
}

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

void MainMenuPanel::refresh() {
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setVisible(available_.value(it.key()));
    const struct {
        QGroupBox* group;
        bool shown;
    } groups[] = {{GroupHlas, layout_.GroupHlas},   {GroupPrace, layout_.GroupPrace},
                  {GroupDiag, layout_.GroupDiag},   {GroupPoh, layout_.GroupPoh},
                  {GroupSklad, layout_.GroupSklad}, {GroupInventura, layout_.GroupInventura}};
    for (const auto& g : groups) {
        bool anyButton = false;
        for (const QPushButton* b : g.group->findChildren<QPushButton*>())
            anyButton = anyButton || available_.value(b->objectName());
        g.group->setVisible(g.shown && anyButton);
    }
    btnStroje->setVisible(layout_.btnStroje && available_.value(btnStroje->objectName()));
    rozlozit();
}

void MainMenuPanel::rozlozit() {
    const PoziceSkupinMenu p = RozlozSkupinyMenu(!GroupHlas->isHidden(), !GroupPrace->isHidden(),
                                                 !GroupDiag->isHidden(), !GroupPoh->isHidden());
    const std::pair<QGroupBox*, int> tops[] = {{GroupHlas, p.GroupHlas},   {GroupPrace, p.GroupPrace},
                                               {GroupDiag, p.GroupDiag},   {GroupPoh, p.GroupPoh},
                                               {GroupSklad, p.GroupSklad}, {GroupInventura, kPrvniSkupina}};
    int bottom = 0;
    int widest = 0;
    for (const auto& [g, top] : tops) {
        g->setGeometry(0, top - kPrvniSkupina, skupiny_->width(), g->height());
        if (!g->isHidden()) {
            bottom = std::max(bottom, g->geometry().bottom() + 1);
            widest = std::max(widest, g->minimumSizeHint().width());
        }
    }
    skupiny_->setFixedHeight(bottom);
    // Placed by hand, the groups do not widen the menu themselves: a longer caption (the inventory counts)
    // would be cut. The scroll bar takes its width beside the buttons, not from them.
    skupiny_->setMinimumWidth(widest);
    if (posuv_)
        posuv_->setMinimumWidth(posuv_->widget()->minimumSizeHint().width() +
                                posuv_->verticalScrollBar()->sizeHint().width());
}

bool MainMenuPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool groupNeedsRoom = event->type() == QEvent::LayoutRequest && qobject_cast<QGroupBox*>(watched) &&
                                watched->parent() == skupiny_;
    if ((watched == skupiny_ && event->type() == QEvent::Resize) || groupNeedsRoom)
        rozlozit();
    return QWidget::eventFilter(watched, event);
}

int MainMenuPanel::poziceSkupiny(const QGroupBox* group) const {
    return group->y() + kPrvniSkupina;
}

} // namespace vtx::fieldclient
