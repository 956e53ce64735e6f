#pragma once

#include <QString>
#include <functional>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// Pushes the captured counts (m_InvPoriz) of the capture's store `sklad` into the stock-taking that the
// desktop client prepared centrally: the last header of InvHl and its rows InvRd, one per store and material.
// Nothing happens without rows or store; the central database is what `centralni` gives after the check
// before an immediate push (null: the check failed, "Nelze synchronizovat!"). After the storekeeper's Yes,
// each captured row replaces the counted quantity, the location, the note and who and when of its central row
// and is then deleted locally; a row without a central row, or one that fails, stays with a message and the
// next row follows. Every row goes on its own through the push frame (pushRow, its push key recorded in its
// central transaction), so that a row left after its central write only finishes locally at the next push.
// Messages and the question go through the message boxes; a lost link ends the push and is raised.
void odeslatPorizeniInventury(db::Database& local, const QString& sklad,
                              const std::function<db::Database*()>& centralni);

} // namespace vtx::fieldclient
