#pragma once

#include "vtx/fieldclient/CentralPush.h"

namespace vtx::fieldclient {

// The pushes of a machine's counter reading (m_DenikDg), a reading of a further diagnostic point
// (m_DGoOdecty) and a tool movement (m_PohNastr): the central row appended with the state before it taken
// from the central database at push time, and the machine's (or the point's) current state brought up to
// date, through the push frame (pushRow). The state before is read under the machine's lock, so that two
// terminals pushing for one machine at once each start from the state the other left. Each raises when the
// row could not go; it then stays local.
PushResult odeslatDenikDg(db::Database& local, db::Database& central, const QString& key);
PushResult odeslatDGoOdecet(db::Database& local, db::Database& central, const QString& key);
PushResult odeslatPohyb(db::Database& local, db::Database& central, const QString& key);

// The immediate pushes of the entry screens, of the local row with the given number (PorOdectu, PorPoh): the
// outcome in a message box, the failure text followed by the exception's. True when the row went.
bool SynchDenikDg(db::Database& local, db::Database& central, qint64 porOdectu);
bool SynchDGoOdecty(db::Database& local, db::Database& central, qint64 porOdectu);
bool SynchPohyb(db::Database& local, db::Database& central, qint64 porPoh);

} // namespace vtx::fieldclient
