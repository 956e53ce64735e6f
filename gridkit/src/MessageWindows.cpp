/*
 * Shows information, error and confirmation boxes through the current core::MessageBoxes object
 * and turns the confirmation's answer into an mr code.
 */
#include "vtx/gridkit/MessageWindows.h"

#include "vtx/core/MessageBoxes.h"

#include <QCoreApplication>

namespace vtx::gridkit {

void ShowInfoBox(const QString& text, const QString& caption) {
    core::MessageBoxes::current().show(core::MessageIcon::Information, caption, text,
                                       core::MessageButton::Ok);
}

void ShowErrorBox(const QString& text) {
    core::MessageBoxes::current().show(core::MessageIcon::Error, QStringLiteral("Error"), text,
                                       core::MessageButton::Ok);
}

int ConfirmBox(const QString& text, const QString& ignoreCaption, const QString& okCaption,
               const QString& noCaption) {
    using core::MessageButton;
    // The buttons are Ok and Cancel underneath, but read "Yes" and "No" unless the caller names
    // them.
    QMap<MessageButton, QString> captions{
        {MessageButton::Ok, okCaption.isEmpty() ? QStringLiteral("Yes") : okCaption},
        {MessageButton::Cancel, noCaption.isEmpty() ? QStringLiteral("No") : noCaption}};
    core::MessageButtons buttons = MessageButton::Ok | MessageButton::Cancel;
    // The third button appears only when it is given a caption.
    if (!ignoreCaption.isEmpty()) {
        buttons |= MessageButton::Ignore;
        captions.insert(MessageButton::Ignore, ignoreCaption);
    }
    const MessageButton answer = core::MessageBoxes::current().showCaptioned(
        core::MessageIcon::Question, QStringLiteral("Confirmation"),
        text.trimmed().isEmpty() ? QStringLiteral("Confirm operation") : text, buttons, captions);
    // Handles waiting events, such as repaints, before returning; other slots can therefore run
    // inside this call.
    QCoreApplication::processEvents();
    // Any answer other than Ok or Ignore counts as mrCancel.
    return answer == MessageButton::Ok ? mrOk : answer == MessageButton::Ignore ? mrIgnore : mrCancel;
}

} // namespace vtx::gridkit
