#pragma once

#include <QFlags>
#include <QMap>
#include <QString>

class QWidget;

namespace vtx::core {

enum class MessageIcon { Information, Warning, Error, Question };

enum class MessageButton { None = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8, YesToAll = 16, Ignore = 32 };
Q_DECLARE_FLAGS(MessageButtons, MessageButton)

// Every message box of both programs goes through here, so tests can read and answer them and a service
// without a screen never blocks on one.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageButton show(MessageIcon icon, const QString& title, const QString& text,
                               MessageButtons buttons, QWidget* parent = nullptr) = 0;
    // The same with captions of the box's own for some of its buttons; boxes that cannot show captions
    // show the standard ones.
    virtual MessageButton showCaptioned(MessageIcon icon, const QString& title, const QString& text,
                                        MessageButtons buttons, const QMap<MessageButton, QString>& captions,
                                        QWidget* parent = nullptr) {
        Q_UNUSED(captions);
        return show(icon, title, text, buttons, parent);
    }

    // The boxes in use; QMessageBox-based unless something else was installed.
    static MessageBoxes& current();
    // Installs other boxes (tests, service mode); nullptr restores the default. Not owned.
    static void install(MessageBoxes* boxes);
};

// Shorthands on the current boxes.
void showInformation(const QString& title, const QString& text);
void showWarning(const QString& title, const QString& text);
void showError(const QString& title, const QString& text);
MessageButton ask(const QString& title, const QString& text, MessageButtons buttons);

} // namespace vtx::core

Q_DECLARE_OPERATORS_FOR_FLAGS(vtx::core::MessageButtons)
