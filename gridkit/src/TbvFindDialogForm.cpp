/*
 * Runs the text search dialog for a grid that is reached through its bv_Find. A click on Find,
 * Enter or F3 leads to search, which hands the visible columns and the chosen options to
 * FindInDataset and then selects the column of the match. The search runs in the GUI thread and
 * lets events through from a callback, so the dialog can be closed, or the grid can go away, in
 * the middle of it. The flags searching_, stop_ and abort_ and the guarded pointers carry that
 * news back to search.
 */
#include "vtx/gridkit/TbvFindDialogForm.h"

#include "BusyAnimation.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/TbvFormSaver.h"
#include "vtx/gridkit/bv_Find.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace vtx::gridkit {

namespace {

// The collection positions of the columns the grid shows, in order: the grid's fields.
QList<int> shownColumns(const core::DatasetGrid& grid) {
    QList<int> positions;
    for (int i = 0; i < grid.columns().size(); ++i)
        if (grid.columns()[i].visible)
            positions << i;
    return positions;
}

// A TbvDBGrid goes through its own setter, which keeps the selection out of the frozen columns.
// Other grids get the cell directly, on the current row or else the dataset's record.
void selectColumn(core::DatasetGrid& grid, int position) {
    if (auto* bv = qobject_cast<TbvDBGrid*>(&grid)) {
        bv->setSelectedIndex(position);
        return;
    }
    const int row = grid.currentIndex().isValid() ? grid.currentIndex().row() : grid.dataset()->recNo();
    grid.setCurrentIndex(grid.model()->index(row, position));
}

} // namespace

TbvFindDialogForm::TbvFindDialogForm(bv_Find& finder)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      LabTextCap(new QLabel(QStringLiteral("Text:"), this)), EditText(new QLineEdit(this)),
      BitBtnFind(new QPushButton(QStringLiteral("Find"), this)),
      BitBtnClose(new QPushButton(QStringLiteral("Cancel"), this)),
      CheckOneColumn(new QCheckBox(QStringLiteral("Only on the given column"), this)),
      CheckWholeWordsOnly(new QCheckBox(QStringLiteral("Whole words only"), this)),
      CheckMatchCase(new QCheckBox(QStringLiteral("Match registre"), this)),
      EditDirection(new QGroupBox(QStringLiteral("Direction"), this)),
      DirectionUp(new QRadioButton(QStringLiteral("Up"), EditDirection)),
      DirectionDown(new QRadioButton(QStringLiteral("Down"), EditDirection)),
      AnimateGlobe(new BusyAnimation(this)), finder_(&finder) {
    setObjectName(QStringLiteral("bvFindDialogForm"));
    setWindowTitle(QStringLiteral("Find text"));
    // Closing destroys the form, so a pointer to it must not be kept without a guard.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    LabTextCap->setObjectName(QStringLiteral("LabTextCap"));
    EditText->setObjectName(QStringLiteral("EditText"));
    BitBtnFind->setObjectName(QStringLiteral("BitBtnFind"));
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    CheckOneColumn->setObjectName(QStringLiteral("CheckOneColumn"));
    CheckWholeWordsOnly->setObjectName(QStringLiteral("CheckWholeWordsOnly"));
    CheckMatchCase->setObjectName(QStringLiteral("CheckMatchCase"));
    EditDirection->setObjectName(QStringLiteral("EditDirection"));
    AnimateGlobe->setObjectName(QStringLiteral("AnimateGlobe"));
    LabTextCap->setBuddy(EditText);
    DirectionDown->setChecked(true);
    // A dialog's automatic default button would react to Enter by itself; here the event filter
    // alone decides what Enter does.
    BitBtnFind->setAutoDefault(false);
    BitBtnClose->setAutoDefault(false);

    auto* directions = new QVBoxLayout(EditDirection);
    directions->addWidget(DirectionUp);
    directions->addWidget(DirectionDown);
    auto* checks = new QVBoxLayout;
    checks->addWidget(CheckOneColumn);
    checks->addWidget(CheckWholeWordsOnly);
    checks->addWidget(CheckMatchCase);
    checks->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtnFind);
    buttons->addWidget(BitBtnClose);
    buttons->addStretch();
    buttons->addWidget(AnimateGlobe, 0, Qt::AlignHCenter);
    auto* layout = new QGridLayout(this);
    layout->addWidget(LabTextCap, 0, 0);
    layout->addWidget(EditText, 0, 1, 1, 2);
    layout->addLayout(checks, 1, 0, 1, 2);
    layout->addWidget(EditDirection, 1, 2);
    layout->addLayout(buttons, 0, 3, 2, 1);
    layout->setColumnStretch(1, 1);
    AnimateGlobe->setActive(false);
    AnimateGlobe->hide();

    connect(EditText, &QLineEdit::textChanged, this, &TbvFindDialogForm::EditTextChange);
    connect(BitBtnFind, &QPushButton::clicked, this, &TbvFindDialogForm::BitBtnFindClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &TbvFindDialogForm::BitBtnCloseClick);
    // Key preview: Enter and F3 reach the form before any of its controls.
    installEventFilter(this);
    // Reaches only the widgets that exist at this moment, so a control added to the form has to be
    // created above this loop.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Textless at first, the form starts with Find disabled.
    EditTextChange();
    RestoreFormPosition(this, true);
}

// The position saved here is what the constructor restores for the next dialog.
TbvFindDialogForm::~TbvFindDialogForm() {
    AnimateGlobe->setActive(false);
    SaveFormPosition(this, false);
}

void TbvFindDialogForm::EditTextChange() {
    BitBtnFind->setEnabled(!EditText->text().trimmed().isEmpty());
}

// The animation starts before the search, which does not return until it has finished or been
// stopped.
void TbvFindDialogForm::BitBtnFindClick() {
    AnimateGlobe->show();
    AnimateGlobe->setActive(true);
    try {
        search();
    } catch (...) {
        // A failed search leaves the dialog ready for the next one.
        searching_ = false;
        setInputsEnabled(true);
    }
}

void TbvFindDialogForm::BitBtnCloseClick() {
    close();
}

// Enter acts on key press and F3 on key release. Both are consumed even while Find is disabled, so
// neither reaches the focused control, and neither can start a second search while one is running.
bool TbvFindDialogForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (BitBtnFind->isEnabled())
                BitBtnFind->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        if (BitBtnFind->isEnabled())
            BitBtnFind->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// During a search, closing only asks the search to stop, and the dialog stays open. Once the
// search has ended, the next attempt closes it.
void TbvFindDialogForm::closeEvent(QCloseEvent* event) {
    if (searching_) {
        stop_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

void TbvFindDialogForm::setInputsEnabled(bool enabled) {
    for (QWidget* input : {static_cast<QWidget*>(EditText), static_cast<QWidget*>(CheckOneColumn),
                           static_cast<QWidget*>(CheckWholeWordsOnly), static_cast<QWidget*>(CheckMatchCase),
                           static_cast<QWidget*>(EditDirection)})
        input->setEnabled(enabled);
    // Enabling goes through EditTextChange, so Find stays off when the text is blank.
    if (enabled)
        EditTextChange();
    else
        BitBtnFind->setEnabled(false);
}

// Searches from the current cell's column with the inputs locked, then moves the selection and
// unlocks them. It also gets through to the unlocking when there is no grid or no active dataset.
void TbvFindDialogForm::search() {
    // Cleared at the start, so a stop requested in an earlier search does not end this one.
    abort_ = stop_ = false;
    searching_ = true;
    setInputsEnabled(false);
    // Events handled during the search can delete this form or the grid; these local guards then
    // turn null and can still be read.
    const QPointer<TbvFindDialogForm> self(this);
    const QPointer<core::DatasetGrid> grid = finder_ ? finder_->ThisGrid() : nullptr;
    if (grid && grid->dataset() && grid->dataset()->isActive()) {
        // Results count in visible fields, not in grid columns. With column 1 of three hidden,
        // this holds {0, 2}, so field 1 is column 2.
        const QList<int> shown = shownColumns(*grid);
        QStringList fields;
        for (int position : shown)
            fields << grid->columns()[position].fieldName;
        // Also a position among the visible fields. It is -1 when the current column is hidden,
        // and the call below then starts from field 0.
        const int selected =
            grid->currentIndex().isValid() ? int(shown.indexOf(grid->currentIndex().column())) : 0;
        grid->setOption(core::DatasetGrid::AlwaysShowSelection, false);
        const FindOptions options{EditText->text(), CheckOneColumn->isChecked(),
                                  CheckWholeWordsOnly->isChecked(), CheckMatchCase->isChecked(),
                                  DirectionDown->isChecked()};
        const FindResult result =
            FindInDataset(*grid->dataset(), fields, std::max(selected, 0), options, [&] {
                // Lets the close button and repaints work during the search.
                QCoreApplication::processEvents();
                // The form's guard is tested first, because the members that follow must not be
                // read once the form is gone. A different or vanished grid ends the search as
                // well.
                return self && !abort_ && !stop_ && finder_ && finder_->ThisGrid() == grid && grid;
            });
        // The form was deleted during the search, so no member may be touched from here on.
        if (!self)
            return;
        if (grid && result.outcome != FindResult::Outcome::Interrupted) {
            grid->setOption(core::DatasetGrid::AlwaysShowSelection, true);
            // A match in one-column mode is in the column already selected. In the other cases the
            // selection moves to the reported field, with a negative one taken as the first
            // visible column.
            const bool keepColumn = result.outcome == FindResult::Outcome::Found && options.oneColumn;
            if (!keepColumn && !shown.isEmpty())
                selectColumn(*grid, shown[std::max(result.field, 0)]);
            if (result.outcome == FindResult::Outcome::NotFound && result.reachedEnd) {
                // Stopped first, since the message box holds up this method until the user
                // dismisses it.
                AnimateGlobe->setActive(false);
                ShowInfoBox(QStringLiteral("Nothing has found"), QStringLiteral("!"));
            }
        }
    }
    setInputsEnabled(true);
    AnimateGlobe->setActive(false);
    AnimateGlobe->hide();
    // Has to precede close(), because closeEvent refuses to close while this flag is set.
    searching_ = false;
    if (abort_)
        close();
}

} // namespace vtx::gridkit
