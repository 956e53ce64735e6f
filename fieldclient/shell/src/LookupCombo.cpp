/*
 * An input for a key that is looked up in a dataset, with a drop-down table of the dataset's rows
 * to pick from. Typing, setText and choose all end in textEdited, which looks the key up,
 * remembers the result in found_ and emits changed; accepted() judges by that result later. The
 * lookup moves the dataset's current row, so the list is shared state. The drop-down frame is
 * built once, at the first opening, while the models that feed it are made anew at each opening.
 */
#include "vtx/fieldclient/LookupCombo.h"

#include "vtx/db/Dataset.h"
#include "vtx/db/DatasetModel.h"
#include "vtx/fieldclient/OznaceniVstupu.h"
#include "vtx/translations/MessageTable.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// The drop-down's column titles are the lookup's own, not the fields' descriptions.
class TitledColumns final : public QIdentityProxyModel {
public:
    TitledColumns(const QHash<QString, QString>& titles, QObject* parent)
        : QIdentityProxyModel(parent), titles_(titles) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            // The cast holds because showDropDown gives this proxy nothing but a DatasetModel.
            // Titles are stored under lower-case field names, hence toLower; a field without a
            // title falls through to the source's own header.
            const auto* model = static_cast<const db::DatasetModel*>(sourceModel());
            const QString field = model->dataset().fieldName(section).toLower();
            if (titles_.contains(field))
                return titles_.value(field);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    QHash<QString, QString> titles_;
};

} // namespace

LookupCombo::LookupCombo(const QString& keyField, const QList<std::pair<QString, QString>>& columns,
                         QWidget* parent)
    : QWidget(parent), keyField_(keyField), columns_(columns) {
    edit_ = new QLineEdit(this);
    edit_->installEventFilter(this);
    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    button_->setMinimumWidth(36); // a finger's width
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    // QLineEdit sends textEdited for the user's typing only, not for setText, so code that sets
    // the text calls our textEdited itself. Typing also ends the exception made for a kept text.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        keptText_.clear();
        textEdited(text);
    });
    connect(edit_, &QLineEdit::editingFinished, this, &LookupCombo::markIfRejected);
    connect(button_, &QToolButton::clicked, this, &LookupCombo::showDropDown);
}

// The order matters: setText clears keptText_, so it is filled afterwards.
void LookupCombo::setKeptText(const QString& text) {
    setText(text);
    keptText_ = text;
}

// Accepted are an empty input, a key found in the list, and a kept text as long as it stands
// unchanged, even if the list does not have it.
bool LookupCombo::accepted() const {
    const QString key = text();
    return key.isEmpty() || found_ || (!keptText_.isEmpty() && key == keptText_);
}

bool LookupCombo::markIfRejected() {
    if (accepted())
        return true;
    obarvit(edit_, kBarvaChybi);
    return false;
}

bool LookupCombo::acceptAll(std::initializer_list<LookupCombo*> combos) {
    bool all = true;
    // markIfRejected stands before && so that it runs for each combo; the other way round, marking
    // would stop at the first rejected one.
    for (LookupCombo* combo : combos)
        all = combo->markIfRejected() && all;
    return all;
}

// Only found_ is renewed here: the text keeps its spelling and changed is not emitted.
void LookupCombo::setListSource(db::Dataset* dataset) {
    list_ = dataset;
    // A key given before its list is looked up in it now.
    const QString key = text();
    found_ = false;
    if (list_ && !key.isEmpty()) {
        if (!list_->isActive())
            list_->open();
        found_ = list_->locate({keyField_}, {key}, {.caseInsensitive = true});
    }
}

QString LookupCombo::text() const {
    return edit_->text();
}

void LookupCombo::setText(const QString& text) {
    keptText_.clear();
    edit_->setText(text);
    textEdited(text);
}

void LookupCombo::textEdited(const QString& text) {
    found_ = false;
    if (list_ && !text.isEmpty()) {
        if (!list_->isActive())
            list_->open();
        found_ = list_->locate({keyField_}, {text}, {.caseInsensitive = true});
    }
    // The list's own spelling of the key, as a fixed list shows it.
    const QString key = found_ ? list_->value(keyField_).toString() : text;
    // With "AB12" in the list, a typed "ab12" turns into "AB12". setText would send the cursor to
    // the end, so it is put back where the user was typing.
    if (key != text) {
        const int cursor = edit_->cursorPosition();
        edit_->setText(key);
        edit_->setCursorPosition(cursor);
    }
    emit changed(key);
}

// A row the list cannot move to leaves the input and the drop-down as they are. Otherwise the key
// is read from the row and goes through textEdited like a typed one, so found_ and changed follow
// the same path.
void LookupCombo::choose(int row) {
    if (!list_ || !list_->moveTo(row))
        return;
    const QString key = list_->value(keyField_).toString();
    hideDropDown();
    keptText_.clear();
    edit_->setText(key);
    textEdited(key);
}

QRect LookupCombo::dropDownPlace(int width, int wanted) const {
    // Below the input as long as it fits the screen, else on the side with more room, as short as it must be.
    const QRect input(mapToGlobal(QPoint(0, 0)), size());
    const QRect screenArea = screen()->availableGeometry();
    const int below = screenArea.bottom() - input.bottom();
    const int above = input.top() - screenArea.top();
    // For example, with 167 pixels below, 570 above and 300 wanted, the list does not fit below
    // and there is more room above, so it opens upwards at its full 300.
    if (wanted <= below || below >= above)
        return {input.left(), input.bottom() + 1, width, std::min(wanted, below)};
    const int height = std::min(wanted, above);
    return {input.left(), input.top() - height, width, height};
}

// The view lets go of the proxy before it is deleted. The proxy is a child of the source model, so
// deleting the source removes both. Needs dropDownView_, so buildDropDown must have run.
void LookupCombo::forgetDropDownRows() {
    if (auto* old = static_cast<QIdentityProxyModel*>(dropDownView_->model())) {
        dropDownView_->setModel(nullptr);
        delete old->sourceModel(); // its titles go with it
    }
}

void LookupCombo::hideDropDown() {
    if (dropDown_)
        dropDown_->hide();
}

bool LookupCombo::dropDownVisible() const {
    return dropDown_ && dropDown_->isVisible();
}

void LookupCombo::buildDropDown() {
    dropDown_ = new QFrame(this, Qt::Popup);
    dropDown_->setFrameShape(QFrame::Box);
    dropDown_->installEventFilter(this);
    dropDownView_ = new QTableView(dropDown_);
    dropDownView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dropDownView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dropDownView_->verticalHeader()->hide();
    dropDownView_->installEventFilter(this); // a table view keeps Escape to itself
    emptyNote_ = new QLabel(dropDown_);
    emptyNote_->setWordWrap(true);
    emptyNote_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(dropDown_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(dropDownView_);
    layout->addWidget(emptyNote_);
    connect(dropDownView_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
    connect(dropDownView_, &QTableView::activated, this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

void LookupCombo::showDropDown() {
    // Emitted before list_ is looked at, so a listener can still set or change the list for this
    // opening.
    emit dropDownOpening();
    if (!list_)
        return;
    if (!list_->isActive())
        list_->open();
    if (!dropDown_)
        buildDropDown();
    // The models of the previous opening go first; the view would not delete them when given a new
    // one.
    forgetDropDownRows();
    QHash<QString, QString> titles;
    for (const auto& [field, title] : columns_)
        titles.insert(field.toLower(), title);
    auto* source = new db::DatasetModel(*list_, dropDownView_);
    // The rows go with their list, which may go first.
    connect(list_.data(), &QObject::destroyed, source, [this] { forgetDropDownRows(); });
    auto* titled = new TitledColumns(titles, source);
    titled->setSourceModel(source);
    dropDownView_->setModel(titled);
    // The columns keep the dataset's order; those not named in columns_ are only hidden, so a
    // clicked row is still the dataset's row number.
    for (int column = 0; column < list_->fieldCount(); ++column)
        dropDownView_->setColumnHidden(column, !titles.contains(list_->fieldName(column).toLower()));
    dropDownView_->horizontalHeader()->setStretchLastSection(true);
    const bool empty = list_->isEmpty();
    emptyNote_->setVisible(empty);
    emptyNote_->setText(!empty           ? QString()
                        : emptyListNote_ ? emptyListNote_()
                                         : translations::MessageTable::of(QStringLiteral("TfrmMain"))
                                               .text(QStringLiteral("SeznamPrazdny")));
    const int rowHeight = dropDownView_->verticalHeader()->defaultSectionSize();
    const int width = std::max(dropDownWidth_, this->width());
    // One row more than dropDownRows_ leaves room for the header: 8 rows of 30 pixels give 30 * 9
    // + 4 = 274. An empty list gets the height of three rows for its note.
    dropDown_->setGeometry(dropDownPlace(width, rowHeight * (empty ? 3 : dropDownRows_ + 1) + 4));
    if (found_)
        dropDownView_->selectRow(list_->recNo());
    dropDown_->show();
    dropDownView_->setFocus();
    // Any press outside closes it, also one that reaches a widget without passing the popup.
    QCoreApplication::instance()->installEventFilter(this);
}

bool LookupCombo::eventFilter(QObject* watched, QEvent* event) {
    // Whichever way the popup closes, it gets a Hide event, so the application-wide filter lasts
    // only as long as the drop-down is open.
    if (watched == dropDown_ && event->type() == QEvent::Hide)
        QCoreApplication::instance()->removeEventFilter(this);
    if (event->type() == QEvent::MouseButtonPress && dropDownVisible()) {
        // The application-wide filter also sees presses sent to objects that are not widgets, such
        // as windows; the cast passes over them. The press itself goes on to its receiver.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != dropDown_ && !dropDown_->isAncestorOf(widget))
            hideDropDown();
    }
    if (watched == dropDownView_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hideDropDown();
        return true;
    }
    // Delete empties the whole input, not just one character, and goes through setText so that
    // found_ and changed follow.
    if (watched == edit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !edit_->isReadOnly()) {
        setText(QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
