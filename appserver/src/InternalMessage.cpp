/*
 * Stores an internal message as one Message row and one MsgTarget row per recipient. The datasets
 * are opened if closed and are left open.
 */
#include "vtx/appserver/InternalMessage.h"

#include "vtx/db/Dataset.h"

namespace vtx::appserver {

namespace {

void openWhenClosed(db::Dataset& dataset) {
    if (!dataset.isActive())
        dataset.open();
}

} // namespace

void writeInternalMessage(db::Dataset& Message, db::Dataset& MsgTarget, const InternalMessage& message,
                          const QDateTime& now) {
    openWhenClosed(Message);
    openWhenClosed(MsgTarget);
    Message.append();
    Message.setValue(QStringLiteral("MsgObject"), message.subject);
    Message.setValue(QStringLiteral("MsgText"), message.text);
    Message.setValue(QStringLiteral("MsgCreateTime"), now);
    // The message is posted before its MsgID is read, since the target rows below carry that value
    // as their link to it. With no recipients only this row is written.
    Message.post();

    const QVariant id = Message.value(QStringLiteral("MsgID"));
    // The list is taken as it is, so a recipient named twice would get two rows; callers remove
    // duplicates.
    for (const int recipient : message.recipients) {
        MsgTarget.append();
        MsgTarget.setValue(QStringLiteral("MsgID"), id);
        MsgTarget.setValue(QStringLiteral("MsgRcp"), recipient);
        MsgTarget.setValue(QStringLiteral("MsgCreateTime"), now);
        MsgTarget.setValue(QStringLiteral("MsgAut"), QStringLiteral("VtxAppServ"));
        // The author code of the Message row is left empty; its receivers read that as 0.
        MsgTarget.setValue(QStringLiteral("MsgUIS"), 0);
        MsgTarget.post();
    }
}

} // namespace vtx::appserver
