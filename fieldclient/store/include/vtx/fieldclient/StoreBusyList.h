#pragma once

#include "vtx/core/MessagingClient.h"

#include <QString>
#include <functional>
#include <optional>

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// A registered client name read back: "<code>/<alias>[<program tag or address>]", while its program posts a
// stock document followed by "SKLAD" and the time the posting began.
struct ClientNameParts {
    QString code;    // a field client's user code (KodUIS); "VtxAppServ" for the application server
    QString alias;   // the central database
    QString address; // the bracketed part, brackets included
    bool posting = false;
    QString postingSince; // the text after "SKLAD"
};
// Nothing for a name without "/" or without the bracketed part after it.
std::optional<ClientNameParts> parseClientName(const QString& name);

// The user of a field client, as the busy list names them.
struct PostingUser {
    int kodUis = 0;
    QString celeJmeno;
    QString tel;
};
// The user with a code; nothing when there is none.
using PostingUserLookup = std::function<std::optional<PostingUser>(int kodUis)>;
// Looks users up in a Uis table by its primary index (KODUIS), opening it when closed.
PostingUserLookup usersOf(db::Dataset& uis);

// Hands addLine one line per client that is posting a stock document on the central database aliasName2
// (alias compared without regard to case), in the order of clients:
// "Od : 14:05:09  Petr Novák (Kód:1) tel.: 301 IP=[KivoVTX]" for a field client of a known user,
// "Od : 14:05:09  VtxAppServ IP=[10.0.0.5]" for the application server. Clients of other databases, of
// unknown users and clients that are not posting are left out. An error of findUser propagates, leaving
// the lines already handed over.
void listPostingClients(const core::RegisteredClientList& clients, const QString& aliasName2,
                        const PostingUserLookup& findUser,
                        const std::function<void(const QString&)>& addLine);

} // namespace vtx::fieldclient
