#pragma once

#include <QString>
#include <optional>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// The connections as the check before a run or an immediate push meets them; the main form provides them.
class SynchSpojeni {
public:
    virtual ~SynchSpojeni() = default;
    virtual bool lokalniSpojeniZije() = 0;
    virtual void ObnovitLokalniDB() = 0;
    // The echo to the central server; its reply is shown in Memo_ping, red without an answer, green with one.
    virtual bool PingServer() = 0;
    virtual QString ServerName2() const = 0; // the central set's server name, for the message
    // Closes the central database and opens it again from the stored set, never with the detection dialog.
    virtual bool PripojitServerDB() = 0;
    virtual void PrihlasitKlientaZprav() = 0;
    // The central database while its link lives, else null.
    virtual db::Database* centralniSpojeni() = 0;
};

// The checks before a run (zprava true) or an immediate push (zprava false), in order; the first that fails
// says why in a message box (an unreachable server only when zprava is true) and gives false.
bool KontrolaPredSynchronizaci(SynchSpojeni& spojeni, bool zprava);

// The message of the global lock when the central ZamekG holds a row; nothing when it holds none.
std::optional<QString> zpravaZamku(db::Database& central);

} // namespace vtx::fieldclient
