/*
 * Replaces message boxes with journal entries while the object exists, so code that shows a box
 * gets an answer without waiting for a user. The constructor installs the object and the
 * destructor uninstalls it.
 */
#include "vtx/appserver/JournalMessageBoxes.h"

#include "vtx/appserver/EventLog.h"

#include <QRegularExpression>

namespace vtx::appserver {

JournalMessageBoxes::JournalMessageBoxes(EventLog& journal) : journal_(journal) {
    install(this);
}

JournalMessageBoxes::~JournalMessageBoxes() {
    install(nullptr);
}

core::MessageButton JournalMessageBoxes::show(core::MessageIcon, const QString&, const QString& text,
                                              core::MessageButtons buttons, QWidget*) {
    // A run of line breaks counts as one, so "a\r\n\r\nb" gives two journal lines.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    journal_.writeGroup(text.split(lineBreak, Qt::SkipEmptyParts));
    // The answer is Ok when it is offered or when no buttons are named, otherwise Cancel, even if
    // Cancel is not among the buttons.
    return buttons.testFlag(core::MessageButton::Ok) || !buttons ? core::MessageButton::Ok
                                                                 : core::MessageButton::Cancel;
}

} // namespace vtx::appserver
