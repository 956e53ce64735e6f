/*
 * Offers four buttons that move a dataset to its first, prior, next or last record. A click goes
 * to mover when one is set, and otherwise to the dataset's own method. The dataset's signals lead
 * to updateButtons, which enables only the buttons that have somewhere to go.
 */
#include "vtx/fieldclient/DatasetNavigator.h"

#include "vtx/db/Dataset.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace vtx::fieldclient {

DatasetNavigator::DatasetNavigator(db::Dataset& dataset, QWidget* parent)
    : QWidget(parent), dataset_(dataset) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto addButton = [&](QStyle::StandardPixmap icon, void (db::Dataset::*move)(), Move way) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(icon));
        button->setMinimumSize(44, 40); // a finger's width on the terminals' touch screens
        connect(button, &QToolButton::clicked, this, [this, move, way] {
            // Looked at on each click, so a mover set after construction still counts. It replaces
            // the dataset's own move.
            if (mover)
                mover(way);
            else
                (dataset_.*move)();
        });
        layout->addWidget(button);
        return button;
    };
    first_ = addButton(QStyle::SP_MediaSkipBackward, &db::Dataset::first, Move::First);
    prior_ = addButton(QStyle::SP_MediaSeekBackward, &db::Dataset::prior, Move::Prior);
    next_ = addButton(QStyle::SP_MediaSeekForward, &db::Dataset::next, Move::Next);
    last_ = addButton(QStyle::SP_MediaSkipForward, &db::Dataset::last, Move::Last);
    connect(&dataset_, &db::Dataset::currentChanged, this, &DatasetNavigator::updateButtons);
    connect(&dataset_, &db::Dataset::rowsReset, this, &DatasetNavigator::updateButtons);
    // updateButtons skips changes made while the controls are disabled; this signal makes up for
    // them.
    connect(&dataset_, &db::Dataset::controlsEnabled, this, &DatasetNavigator::updateButtons);
    updateButtons();
}

void DatasetNavigator::updateButtons() {
    if (dataset_.controlsDisabled())
        return;
    // With three records last is 2: row 0 enables only next and last, row 2 only first and prior.
    // A closed dataset gives -1 for both, which disables all four.
    const int row = dataset_.isActive() ? dataset_.recNo() : -1;
    const int last = dataset_.isActive() ? dataset_.recordCount() - 1 : -1;
    first_->setEnabled(row > 0);
    prior_->setEnabled(row > 0);
    next_->setEnabled(row >= 0 && row < last);
    last_->setEnabled(row >= 0 && row < last);
}

} // namespace vtx::fieldclient
