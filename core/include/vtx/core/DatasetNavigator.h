#pragma once

#include <QFlags>
#include <QWidget>
#include <functional>

class QToolButton;

namespace vtx::db {
class Dataset;
}

namespace vtx::core {

// Buttons that move a dataset's cursor (first, prior, next, last) and, where asked for, edit its current row
// (edit, post, cancel) and read its rows again (refresh). A button that cannot act is disabled; a refused
// post is shown in a message box and the row stays in edit.
class DatasetNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 0x1,
        Prior = 0x2,
        Next = 0x4,
        Last = 0x8,
        Edit = 0x10,
        Post = 0x20,
        Cancel = 0x40,
        Refresh = 0x80,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr Buttons kMoves{First | Prior | Next | Last};

    explicit DatasetNavigator(db::Dataset& dataset, QWidget* parent = nullptr);
    DatasetNavigator(db::Dataset& dataset, Buttons buttons, QWidget* parent = nullptr);

    // nullptr for a button the navigator does not show.
    QToolButton* button(Button which) const;

    // When set, the move buttons go through it instead of the dataset's cursor (a tree moves its focused
    // node).
    std::function<void(Button)> mover;

private:
    void addButton(Button which);
    void act(Button which);
    void updateButtons();

    db::Dataset& dataset_;
    QList<std::pair<Button, QToolButton*>> buttons_;
};

} // namespace vtx::core

Q_DECLARE_OPERATORS_FOR_FLAGS(vtx::core::DatasetNavigator::Buttons)
