/*
 * Turns typed decimal text into a number within a NumberFormat's limits, for a stand-alone line
 * edit and for the cells of an item view. NumberEdit checks its text when editing finishes, emits
 * committed for text it accepts and colours the field for text it rejects; further typing clears
 * the colour. NumberDelegate puts the same edit into number cells, writes accepted values to the
 * model and holds the editor open while its text is no number.
 */
#include "vtx/fieldclient/NumberEdit.h"

#include "vtx/fieldclient/OznaceniVstupu.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace vtx::fieldclient {

std::optional<double> NumberFormat::parse(const QString& text) const {
    // Either side of the separator may be empty, so with two decimals "5," gives 5 and "-,5" gives
    // -0.5, while "", "-" and "," are refused below. Point and comma both separate decimals, never
    // thousands: "1.234" is refused for having three.
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    if (m.captured(3).size() > decimals)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(
        m.captured(1) + (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2)) + QLatin1Char('.') +
            (m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3)),
        &ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

QString NumberFormat::format(double value) const {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        // Runs only behind a separator, otherwise 100 with no decimals would shrink to 1. With two
        // decimals 1.5 goes "1.50", "1.5", "1,5", and -0.001 goes "-0.00", "-0.", "-0", "0".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

NumberEdit::NumberEdit(NumberFormat format, QWidget* parent) : QLineEdit(parent), format_(format) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for the user's typing but not for setText, so setValue resets the colour
    // itself.
    connect(this, &QLineEdit::textEdited, this, [this] { obarvitNormalne(this); });
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::take);
}

void NumberEdit::setValue(double value) {
    setText(format_.format(value));
    setModified(false);
    obarvitNormalne(this);
}

bool NumberEdit::markIfRejected() {
    if (value())
        return true;
    obarvit(this, kBarvaChybi);
    return false;
}

void NumberEdit::take() {
    if (!isModified() || !markIfRejected())
        return;
    // Cleared before the signal, so a slot that moves the focus and ends editing again does not
    // commit twice. Rejected text keeps the flag and is tried again next time.
    setModified(false);
    emit committed(*value());
}

NumberDelegate::NumberDelegate(std::function<bool(const QModelIndex&)> isNumber, NumberFormat format,
                               QObject* parent)
    : QStyledItemDelegate(parent), isNumber_(std::move(isNumber)), format_(format) {
}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    if (!isNumber_(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    return new NumberEdit(format_, parent);
}

void NumberDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* number = qobject_cast<NumberEdit*>(editor);
    if (!number) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // A typed first key replaces the text (the grid sends it on to the editor after this).
    const QVariant value = index.data(Qt::EditRole);
    if (value.isNull())
        number->clear();
    else
        number->setValue(value.toDouble());
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    auto* number = qobject_cast<NumberEdit*>(editor);
    if (!number) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Rejected text leaves the model's old value in place.
    if (const std::optional<double> value = number->value())
        model->setData(index, *value);
}

// Without a valid number, Enter, Tab and loss of focus are swallowed here, so the base filter
// neither commits nor closes the editor. Escape still reaches it and cancels the edit.
bool NumberDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* number = qobject_cast<NumberEdit*>(watched);
    if (number && !number->value()) {
        const bool leaving = [event] {
            if (event->type() == QEvent::FocusOut)
                return true;
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                   key == Qt::Key_Backtab;
        }();
        if (leaving) {
            number->markIfRejected();
            return true; // the editor stays with the text that was typed
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
