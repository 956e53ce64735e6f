/*
 * Ties a date and time editor to one field of the current dataset row. Row signals bring the
 * field's value into the editor, and a user's change puts the dataset into edit state but is
 * stored only by UpdateRecord, which runs when the focus leaves. Two flags keep the directions
 * apart: showing_ marks values set by the code, modified_ marks a user's change not yet stored.
 */
#include "vtx/appserver/TDBDateTimePicker.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

#include <QScopedValueRollback>
#include <QTimer>

namespace vtx::appserver {

TDBDateTimePicker::TDBDateTimePicker(QWidget* parent) : QDateTimeEdit(parent) {
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDBDateTimePicker::Change);
}

void TDBDateTimePicker::setDataSource(db::Dataset* dataset) {
    // Without this, the previous dataset's signals would go on refreshing the picker.
    disconnect(rowConnection_);
    disconnect(resetConnection_);
    dataSource_ = dataset;
    if (dataset) {
        rowConnection_ = connect(dataset, &db::Dataset::currentChanged, this, &TDBDateTimePicker::DataChange);
        resetConnection_ = connect(dataset, &db::Dataset::rowsReset, this, &TDBDateTimePicker::DataChange);
    }
    DataChange();
}

void TDBDateTimePicker::setDataField(const QString& field) {
    dataField_ = field;
    DataChange();
}

bool TDBDateTimePicker::linked() const {
    return dataSource_ && !dataField_.isEmpty() && dataSource_->isActive() &&
           dataSource_->fieldIndex(dataField_) >= 0;
}

void TDBDateTimePicker::DataChange() {
    // A pending change by the user outranks the row signals.
    if (!linked() || modified_)
        return;
    const QVariant value = dataSource_->value(dataField_);
    // The setters below emit dateTimeChanged; the flag makes Change ignore it, and the guard
    // resets it on every way out.
    const QScopedValueRollback<bool> guard(showing_, true);
    if (value.typeId() == QMetaType::QTime)
        setTime(value.toTime());
    else if (value.typeId() == QMetaType::QDate)
        setDate(value.toDate());
    else
        setDateTime(value.toDateTime());
}

void TDBDateTimePicker::Change() {
    if (showing_ || !dataSource_ || dataField_.isEmpty())
        return;
    // Marked first: putting the dataset into edit state shows the row again, which must not undo the change.
    modified_ = true;
    bool editable = linked();
    // A dataset already in edit or insert state takes the change without another edit().
    if (editable && dataSource_->state() == db::DatasetState::Browse) {
        try {
            dataSource_->edit();
        } catch (const Error&) {
            editable = false;
        }
    }
    if (!editable) {
        // The dataset cannot take the change: the picker goes back to what the field holds.
        modified_ = false;
        DataChange();
    }
}

void TDBDateTimePicker::UpdateRecord() {
    if (!modified_ || !linked())
        return;
    const int column = dataSource_->fieldIndex(dataField_);
    const db::FieldDef* def = dataSource_->fieldDef(column);
    QVariant value = dateTime();
    if (def && def->type == db::FieldType::Time)
        value = time();
    else if (def && def->type == db::FieldType::Date)
        value = date();
    // modified_ is cleared only after setValue succeeds, so a refused value stays in the picker
    // and is tried again at the next UpdateRecord.
    dataSource_->setValue(dataField_, value);
    modified_ = false;
}

void TDBDateTimePicker::focusOutEvent(QFocusEvent* event) {
    try {
        UpdateRecord();
    } catch (const std::exception& e) {
        // Taking the focus back while it moves would start the move again; once it has moved, it comes back.
        QTimer::singleShot(0, this, [this, message = errorText(e)] {
            setFocus();
            core::showError(QStringLiteral("VtxAppServ"), message);
        });
    }
    QDateTimeEdit::focusOutEvent(event);
}

} // namespace vtx::appserver
