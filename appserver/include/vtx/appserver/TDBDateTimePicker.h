#pragma once

#include <QDateTimeEdit>
#include <QPointer>

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

// A date-time picker bound to one field of a dataset: it shows the current row's value, and a change made in
// it puts the dataset into edit state and reaches the field when the picker loses the focus. A change that
// the dataset cannot take (closed, no row to edit) is undone at once. A value the field refuses is shown as
// an error and the focus stays in the picker. A time field keeps only the time of day.
class TDBDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDBDateTimePicker(QWidget* parent = nullptr);

    // The dataset the picker follows; it may go before the picker.
    void setDataSource(db::Dataset* dataset);
    db::Dataset* DataSource() const { return dataSource_; }
    void setDataField(const QString& field);
    QString DataField() const { return dataField_; }

    // Writes a change made in the picker into the row's buffer; raises what the field raises.
    void UpdateRecord();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool linked() const;
    void DataChange();
    void Change();

    QPointer<db::Dataset> dataSource_;
    QString dataField_;
    QMetaObject::Connection rowConnection_;
    QMetaObject::Connection resetConnection_;
    bool showing_ = false;
    bool modified_ = false;
};

} // namespace vtx::appserver
