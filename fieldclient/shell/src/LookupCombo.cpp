#include "vtx/fieldclient/LookupCombo.h"

#include "vtx/db/Dataset.h"
#include "vtx/db/DatasetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

namespace vtx::fieldclient {

namespace {

// The drop-down's column titles are the lookup's own, not the fields' descriptions.
class TitledColumns final : public QIdentityProxyModel {
public:
    TitledColumns(const QHash<QString, QString>& titles, QObject* parent)
        : QIdentityProxyModel(parent), titles_(titles) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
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
    connect(edit_, &QLineEdit::textEdited, this, &LookupCombo::textEdited);
    connect(button_, &QToolButton::clicked, this, &LookupCombo::showDropDown);
}

void LookupCombo::setListSource(db::Dataset* dataset) {
    list_ = dataset;
}

QString LookupCombo::text() const {
    return edit_->text();
}

void LookupCombo::setText(const QString& text) {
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
    if (key != text) {
        const int cursor = edit_->cursorPosition();
        edit_->setText(key);
        edit_->setCursorPosition(cursor);
    }
    emit changed(key);
}

void LookupCombo::choose(int row) {
    if (!list_ || !list_->moveTo(row))
        return;
    const QString key = list_->value(keyField_).toString();
    if (dropDown_)
        dropDown_->hide();
    edit_->setText(key);
    textEdited(key);
}

QRect LookupCombo::dropDownPlace(int width, int wanted) const {
    // Below the input as long as it fits the screen, else on the side with more room, as short as it must be.
    const QRect input(mapToGlobal(QPoint(0, 0)), size());
    const QRect screenArea = screen()->availableGeometry();
    const int below = screenArea.bottom() - input.bottom();
    const int above = input.top() - screenArea.top();
    if (wanted <= below || below >= above)
        return {input.left(), input.bottom() + 1, width, std::min(wanted, below)};
    const int height = std::min(wanted, above);
    return {input.left(), input.top() - height, width, height};
}

void LookupCombo::showDropDown() {
    emit dropDownOpening();
    if (!list_)
        return;
    if (!list_->isActive())
        list_->open();
    if (!dropDown_) {
        dropDown_ = new QTableView(this);
        dropDown_->setWindowFlags(Qt::Popup);
        dropDown_->setSelectionBehavior(QAbstractItemView::SelectRows);
        dropDown_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        dropDown_->verticalHeader()->hide();
        connect(dropDown_, &QTableView::clicked, this,
                [this](const QModelIndex& index) { choose(index.row()); });
    }
    if (auto* old = static_cast<QIdentityProxyModel*>(dropDown_->model()))
        delete old->sourceModel(); // its titles go with it
    QHash<QString, QString> titles;
    for (const auto& [field, title] : columns_)
        titles.insert(field.toLower(), title);
    auto* source = new db::DatasetModel(*list_, dropDown_);
    auto* titled = new TitledColumns(titles, source);
    titled->setSourceModel(source);
    dropDown_->setModel(titled);
    for (int column = 0; column < list_->fieldCount(); ++column)
        dropDown_->setColumnHidden(column, !titles.contains(list_->fieldName(column).toLower()));
    dropDown_->horizontalHeader()->setStretchLastSection(true);
    const int rowHeight = dropDown_->verticalHeader()->defaultSectionSize();
    const int width = std::max(dropDownWidth_, this->width());
    dropDown_->setGeometry(dropDownPlace(width, rowHeight * (dropDownRows_ + 1) + 4));
    if (found_)
        dropDown_->selectRow(list_->recNo());
    dropDown_->show();
}

bool LookupCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !edit_->isReadOnly()) {
        setText(QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
