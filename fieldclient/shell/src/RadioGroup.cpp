/*
 * Shows a list of texts as exclusive radio buttons in columns, with the list position as button
 * id.
 */
#include "vtx/fieldclient/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace vtx::fieldclient {

RadioGroup::RadioGroup(const QString& objectName, const QString& caption, const QStringList& items,
                       int columns, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
    setObjectName(objectName);
    auto* layout = new QGridLayout(this);
    // Rounded up, and filled column by column: five items in two columns make three rows, and item
    // 3 lands at row 0, column 1. columns must be at least 1.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
        layout->addWidget(button, i % rows, i / rows);
    }
    // A switch toggles two buttons; only the newly checked one is reported.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
}

// Gives -1 while nothing is checked.
int RadioGroup::itemIndex() const {
    return buttons_->checkedId();
}

// An index without a button leaves the choice as it is.
void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = buttons_->button(index))
        button->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const {
    return static_cast<QRadioButton*>(buttons_->button(index));
}

} // namespace vtx::fieldclient
