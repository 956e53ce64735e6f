#pragma once

#include <QString>

namespace vtx::gridkit {

// The kit's message and confirmation windows, shown through the project's one message-box interface.
void ShowInfoBox(const QString& text, const QString& caption);
void ShowErrorBox(const QString& text);

// Results of ConfirmBox, as the kit's callers compare them.
enum ConfirmResult { mrOk = 1, mrCancel = 2, mrIgnore = 5 };

// "Confirmation" with a question: "Yes" gives mrOk, "No" mrCancel, the third button mrIgnore. A blank text
// asks "Confirm operation"; an empty ignoreCaption leaves out the third button; empty okCaption or
// noCaption keep "Yes" and "No".
int ConfirmBox(const QString& text, const QString& ignoreCaption, const QString& okCaption = {},
               const QString& noCaption = {});

} // namespace vtx::gridkit
