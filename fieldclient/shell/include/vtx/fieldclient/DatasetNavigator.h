#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// Buttons that move a dataset's cursor to the first, prior, next and last row; a button that cannot move is
// disabled.
class DatasetNavigator : public QWidget {
    Q_OBJECT
public:
    DatasetNavigator(db::Dataset& dataset, QWidget* parent = nullptr);

    enum class Move { First, Prior, Next, Last };
    // When set, the buttons move this way instead of the dataset's cursor (a tree moves its focused node).
    std::function<void(Move)> mover;

private:
    void updateButtons();

    db::Dataset& dataset_;
    QToolButton* first_;
    QToolButton* prior_;
    QToolButton* next_;
    QToolButton* last_;
};

} // namespace vtx::fieldclient
