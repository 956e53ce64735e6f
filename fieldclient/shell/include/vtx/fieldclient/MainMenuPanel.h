#pragma once

#include "vtx/fieldclient/MainMenu.h"

#include <QHash>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QScrollArea;

namespace vtx::fieldclient {

// The main menu `Panel`: groups of buttons that open the work screens. A button whose screen does not exist
// in this build is not offered at all; a group with no button left is hidden.
class MainMenuPanel : public QWidget {
    Q_OBJECT
public:
    explicit MainMenuPanel(QWidget* parent = nullptr);

    QGroupBox* GroupHlas;
    QGroupBox* GroupPrace;
    QGroupBox* GroupDiag;
    QGroupBox* GroupPoh;
    QGroupBox* GroupSklad;
    QGroupBox* GroupInventura;
    QPushButton* btnStroje;
    QPushButton* btnSynchronizace;
    QPushButton* btnParametry;
    QPushButton* btnKonec;

    // The button of that objectName (e.g. "btnNoveHlas"); nullptr when there is none.
    QPushButton* button(const QString& name) const;
    // Offers the button once its screen exists.
    void setScreenAvailable(const QString& buttonName, bool available);
    void apply(const MenuLayout& layout);
    // The menu colour (ColorMainMenu) for the panel and its groups.
    void setColour(const QColor& colour);
    // A group's top in the menu's pixel positions (RozlozSkupinyMenu).
    int poziceSkupiny(const QGroupBox* group) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* group(const QString& name, const QString& title,
                     const QList<std::pair<QString, QString>>& buttons);
    QPushButton* single(const QString& name, const QString& text);
    void refresh();
    QList<QGroupBox*> groups() const;
    int designHeight(const QGroupBox* group) const;
    // The available buttons of each group in their grid: one column, or two when the groups are packed.
    void placeButtons(bool packed);
    // Places the visible groups one below the other (RozlozSkupinyMenu).
    void rozlozit();

    QWidget* skupiny_;             // the groups' area, positions by hand
    QScrollArea* posuv_ = nullptr; // the menu above KONEC
    QHash<QString, QPushButton*> buttons_;
    QHash<QString, bool> available_;
    MenuLayout layout_;
    bool packed_ = false;
};

} // namespace vtx::fieldclient
