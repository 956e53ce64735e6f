#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace vtx::fieldclient {

// The limits of a number input: places after the decimal point and the range it may hold.
struct NumberFormat {
    int decimals = 4;
    double minimum = -1e9;
    double maximum = 1e9;

    // The typed text as a number: digits with the Czech decimal comma or a dot, an optional sign; nothing for
    // any other text, more places than allowed, or a value out of range.
    std::optional<double> parse(const QString& text) const;
    // The value as the terminal shows it: the decimal comma, no trailing zeros.
    QString format(double value) const;
};

// A number input that keeps exactly what was typed: the value is taken when the input is left or Enter is
// pressed, never per keystroke. Text that is no number it can hold is marked in the missing-input colour and
// not taken; editing gives the input back its colour.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(NumberFormat format = {}, QWidget* parent = nullptr);

    const NumberFormat& format() const { return format_; }
    // Shows a value without taking it.
    void setValue(double value);
    // The text as a number, nothing when it is not one this input holds.
    std::optional<double> value() const { return format_.parse(text()); }
    // Marks a text that is not a number; true when it is one.
    bool markIfRejected();

signals:
    // The typed value, taken on leaving the input or Enter.
    void committed(double value);

private:
    void take();

    NumberFormat format_;
};

// A grid cell editor for a number field: a NumberEdit whose value is written into the row when the editor is
// left; a text that is no number keeps the editor open and marked.
class NumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // isNumber: whether a cell is edited as a number (others keep the default editor).
    NumberDelegate(std::function<bool(const QModelIndex&)> isNumber, NumberFormat format, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QModelIndex&)> isNumber_;
    NumberFormat format_;
};

} // namespace vtx::fieldclient
