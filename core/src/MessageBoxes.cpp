/*
 * Shows message boxes through one replaceable object, so callers need not know what displays them.
 * The free functions at the end choose icon and buttons and pass the call to
 * MessageBoxes::current(), which is the installed object or, without one, a QMessageBox
 * implementation. Whoever installs an object keeps ownership and must keep it alive until it is
 * replaced or removed.
 */
#include "vtx/core/MessageBoxes.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace vtx::core {

namespace {

class WidgetMessageBoxes final : public MessageBoxes {
public:
    MessageButton show(MessageIcon icon, const QString& title, const QString& text, MessageButtons buttons,
                       QWidget* parent) override {
        // With no captions given, the buttons keep Qt's own texts.
        return showCaptioned(icon, title, text, buttons, {}, parent);
    }

    MessageButton showCaptioned(MessageIcon icon, const QString& title, const QString& text,
                                MessageButtons buttons, const QMap<MessageButton, QString>& captions,
                                QWidget* parent) override {
        QMessageBox box(parent);
        box.setWindowTitle(title);
        box.setText(text);
        // An icon other than the three named ones falls through to the question mark.
        box.setIcon(icon == MessageIcon::Information ? QMessageBox::Information
                    : icon == MessageIcon::Warning   ? QMessageBox::Warning
                    : icon == MessageIcon::Error     ? QMessageBox::Critical
                                                     : QMessageBox::Question);
        // One table serves both directions: it turns the requested flags into Qt buttons and the
        // Qt result back into ours. A new button needs its pair here, or it is neither shown nor
        // reported.
        const struct {
            MessageButton ours;
            QMessageBox::StandardButton qt;
        } map[] = {{MessageButton::Ok, QMessageBox::Ok},
                   {MessageButton::Yes, QMessageBox::Yes},
                   {MessageButton::No, QMessageBox::No},
                   {MessageButton::Cancel, QMessageBox::Cancel},
                   {MessageButton::YesToAll, QMessageBox::YesToAll},
                   {MessageButton::Ignore, QMessageBox::Ignore}};
        QMessageBox::StandardButtons standard;
        for (const auto& m : map)
            if (buttons.testFlag(m.ours))
                standard |= m.qt;
        // If no requested flag is in the table, the box still gets an OK button.
        box.setStandardButtons(standard ? standard : QMessageBox::StandardButtons(QMessageBox::Ok));
        // Captions can be set only now, since setStandardButtons() creates the buttons. button()
        // returns null for one that is not in the box, so a caption for it is ignored.
        for (const auto& m : map)
            if (captions.contains(m.ours) && box.button(m.qt))
                box.button(m.qt)->setText(captions.value(m.ours));
        const int result = box.exec();
        for (const auto& m : map)
            if (result == m.qt)
                return m.ours;
        // A result outside the table counts as Cancel, so a caller may receive Cancel without
        // having offered it.
        return MessageButton::Cancel;
    }
};

// Not owned; null means that the widget implementation is used.
MessageBoxes* installed = nullptr;

} // namespace

MessageBoxes& MessageBoxes::current() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static WidgetMessageBoxes widgets;
    return installed ? *installed : widgets;
}

// Passing null brings the widget implementation back.
void MessageBoxes::install(MessageBoxes* boxes) {
    installed = boxes;
}

void showInformation(const QString& title, const QString& text) {
    MessageBoxes::current().show(MessageIcon::Information, title, text, MessageButton::Ok);
}

void showWarning(const QString& title, const QString& text) {
    MessageBoxes::current().show(MessageIcon::Warning, title, text, MessageButton::Ok);
}

void showError(const QString& title, const QString& text) {
    MessageBoxes::current().show(MessageIcon::Error, title, text, MessageButton::Ok);
}

MessageButton ask(const QString& title, const QString& text, MessageButtons buttons) {
    return MessageBoxes::current().show(MessageIcon::Question, title, text, buttons);
}

} // namespace vtx::core
