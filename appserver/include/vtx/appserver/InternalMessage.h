#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

// A note to users of the system's desktop client, which reads the Message and MsgTarget rows; the jobs of
// the server tell failures this way.
struct InternalMessage {
    QString subject;       // MsgObject
    QString text;          // MsgText
    QList<int> recipients; // Uis.KODUIS
};

// Posts the Message row (the table numbers it), then one MsgTarget row per recipient with the author
// "VtxAppServ". Both datasets are opened when closed and stay open.
void writeInternalMessage(db::Dataset& Message, db::Dataset& MsgTarget, const InternalMessage& message,
                          const QDateTime& now);

} // namespace vtx::appserver
