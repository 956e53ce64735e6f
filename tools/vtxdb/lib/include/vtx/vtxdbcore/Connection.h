#pragma once

#include "vtx/db/Database.h"

#include <QString>
#include <memory>

namespace vtx::vtxdb {

// What a command works on: a connection settings set, the session login and the folder of embedded databases.
struct Target {
    db::ConnectionSettings settings;
    db::Credentials credentials;
    QString dataFolder;
};

// Reads a connection from the command line:
//   ALIAS                  the embedded database "<ALIAS>.db" in the data folder
//   SERVER/ALIAS[:PORT]    SERVER as the programs keep it ("local server", "name@host" or a host name);
//                          PORT defaults to the programs' 16000
// Raises General when the text has no alias or a port that is not 1-65535.
db::ConnectionSettings parseConnection(const QString& text);

// Opens the target; when a PostgreSQL database cannot be reached the message says that it must exist already.
std::unique_ptr<db::Database> openTarget(const Target& target);

} // namespace vtx::vtxdb
