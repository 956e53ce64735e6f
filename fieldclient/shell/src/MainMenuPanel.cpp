#include "vtx/fieldclient/MainMenuPanel.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

MainMenuPanel::MainMenuPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel"));
    auto* column = new QVBoxLayout(this);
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
                       {{"btnPrevodka", "Převodka"},
                        {"btnVydejka", "Výdejka"},
                        {"btnPrijemka", "Příjemka"},
                        {"btnUlozeneSklDok", "Uložené"}});
    GroupInventura = group(QStringLiteral("GroupInventura"), QStringLiteral("Inventura"),
                           {{"btnInventuraNova", "Nová"},
                            {"btnInventuraUkoncena", "Ukončená"},
                            {"btnInventuraNeukoncena", "Neukončená"}});
    for (QGroupBox* g : {GroupHlas, GroupPrace, GroupDiag, GroupPoh, GroupSklad, GroupInventura})
        column->addWidget(g);
    btnStroje = single(QStringLiteral("btnStroje"), QStringLiteral("Stroje"));
    btnSynchronizace = single(QStringLiteral("btnSynchronizace"), QStringLiteral("Synchronizace"));
    btnParametry = single(QStringLiteral("btnParametry"), QStringLiteral("Ostatní"));
    btnKonec = single(QStringLiteral("btnKonec"), QStringLiteral("KONEC"));
    for (QPushButton* b : {btnStroje, btnSynchronizace, btnParametry})
        column->addWidget(b);
    column->addStretch(1);
    column->addWidget(btnKonec);
    available_.insert(QStringLiteral("btnKonec"), true);
    refresh();
}

QGroupBox* MainMenuPanel::group(const QString& name, const QString& title,
                                const QList<std::pair<QString, QString>>& buttons) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    for (const auto& [buttonName, text] : buttons) {
        auto* b = new QPushButton(text, box);
        b->setObjectName(buttonName);
        b->setMinimumHeight(40);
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
}

} // namespace vtx::fieldclient
