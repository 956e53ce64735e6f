/*
 * A row of tool buttons that drives a dataset. The constructor walks the kLooks table and builds
 * the requested buttons; a click goes to act(), which hands moves to the mover if there is one and
 * otherwise calls the dataset, showing its errors in a message box. Signals about the row, the
 * rows, the state and re-enabled controls all run updateButtons(), which decides what can be
 * clicked.
 */
#include "vtx/core/DatasetNavigator.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace vtx::core {

namespace {

struct ButtonLook {
    DatasetNavigator::Button button;
    const char* name;
    QStyle::StandardPixmap icon;
    const char* hint;
};

// The order of the entries is the order on screen, whatever the order of the requested flags.
// addButton() dereferences its search result, so a button needs an entry here before it can be
// requested.
const ButtonLook kLooks[] = {
    {DatasetNavigator::First, "nbFirst", QStyle::SP_MediaSkipBackward, "First record"},
    {DatasetNavigator::Prior, "nbPrior", QStyle::SP_MediaSeekBackward, "Prior record"},
    {DatasetNavigator::Next, "nbNext", QStyle::SP_MediaSeekForward, "Next record"},
    {DatasetNavigator::Last, "nbLast", QStyle::SP_MediaSkipForward, "Last record"},
    {DatasetNavigator::Edit, "nbEdit", QStyle::SP_FileDialogDetailedView, "Edit record"},
    {DatasetNavigator::Post, "nbPost", QStyle::SP_DialogApplyButton, "Post edit"},
    {DatasetNavigator::Cancel, "nbCancel", QStyle::SP_DialogCancelButton, "Cancel edit"},
    {DatasetNavigator::Refresh, "nbRefresh", QStyle::SP_BrowserReload, "Refresh data"},
};

} // namespace

DatasetNavigator::DatasetNavigator(db::Dataset& dataset, QWidget* parent)
    : DatasetNavigator(dataset, kMoves, parent) {
}

DatasetNavigator::DatasetNavigator(db::Dataset& dataset, Buttons buttons, QWidget* parent)
    : QWidget(parent), dataset_(dataset) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const ButtonLook& look : kLooks)
        if (buttons.testFlag(look.button))
            addButton(look.button);
    connect(&dataset_, &db::Dataset::currentChanged, this, &DatasetNavigator::updateButtons);
    connect(&dataset_, &db::Dataset::rowsReset, this, &DatasetNavigator::updateButtons);
    connect(&dataset_, &db::Dataset::stateChanged, this, &DatasetNavigator::updateButtons);
    connect(&dataset_, &db::Dataset::controlsEnabled, this, &DatasetNavigator::updateButtons);
    // The signals report only later changes, so the first state is set by hand.
    updateButtons();
}

void DatasetNavigator::addButton(Button which) {
    const ButtonLook& look = *std::find_if(std::begin(kLooks), std::end(kLooks),
                                           [which](const ButtonLook& l) { return l.button == which; });
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(look.name));
    button->setIcon(style()->standardIcon(look.icon));
    button->setToolTip(QLatin1String(look.hint));
    button->setMinimumSize(44, 40); // a finger's width on the terminals' touch screens
    connect(button, &QToolButton::clicked, this, [this, which] { act(which); });
    layout()->addWidget(button);
    buttons_.append({which, button});
}

// Gives null for a button that was not requested in the constructor.
QToolButton* DatasetNavigator::button(Button which) const {
    for (const auto& [button, widget] : buttons_)
        if (button == which)
            return widget;
    return nullptr;
}

void DatasetNavigator::act(Button which) {
    // The mover replaces only the buttons in kMoves; the others go to the dataset even when a
    // mover is set.
    if (mover && kMoves.testFlag(which))
        return mover(which);
    try {
        switch (which) {
        case First:
            return dataset_.first();
        case Prior:
            return dataset_.prior();
        case Next:
            return dataset_.next();
        case Last:
            return dataset_.last();
        case Edit:
            return dataset_.edit();
        case Post:
            return dataset_.post();
        case Cancel:
            return dataset_.cancel();
        case Refresh:
            return dataset_.refresh();
        }
    } catch (const Error& e) {
        showError(QCoreApplication::applicationName(), e.fullMessage());
    }
}

void DatasetNavigator::updateButtons() {
    // The buttons keep their last look while controls are disabled; the controlsEnabled signal
    // then catches up.
    if (dataset_.controlsDisabled())
        return;
    const bool active = dataset_.isActive();
    // Any state other than Browse counts as editing: it enables Post and Cancel and disables Edit.
    const bool editing = active && dataset_.state() != db::DatasetState::Browse;
    // Rows count from 0. With three records last is 2: row 0 allows only Next and Last, row 1 all
    // four moves, row 2 only First and Prior. An inactive dataset gives -1 for both, which
    // disables all four.
    const int row = active ? dataset_.recNo() : -1;
    const int last = active ? dataset_.recordCount() - 1 : -1;
    for (const auto& [which, widget] : buttons_) {
        switch (which) {
        case First:
        case Prior:
            widget->setEnabled(row > 0);
            break;
        case Next:
        case Last:
            widget->setEnabled(row >= 0 && row < last);
            break;
        case Edit:
            widget->setEnabled(active && !editing && row >= 0);
            break;
        case Post:
        case Cancel:
            widget->setEnabled(editing);
            break;
        case Refresh:
            widget->setEnabled(active);
            break;
        }
    }
}

} // namespace vtx::core
