#pragma once

#include "vtx/core/MessageBoxes.h"

namespace vtx::appserver {

class EventLog;

// The message boxes of the service, which has no screen: the text of each box becomes journal lines, one
// per line of the text, and the box is answered at once, with OK where it is offered, else Cancel.
// Installed while it lives.
class JournalMessageBoxes final : public core::MessageBoxes {
public:
    explicit JournalMessageBoxes(EventLog& journal);
    ~JournalMessageBoxes() override;
    core::MessageButton show(core::MessageIcon icon, const QString& title, const QString& text,
                             core::MessageButtons buttons, QWidget* parent) override;

private:
    EventLog& journal_;
};

} // namespace vtx::appserver
