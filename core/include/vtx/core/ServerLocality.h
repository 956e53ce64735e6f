#pragma once

#include "vtx/core/DatabaseDetector.h"

#include <QString>
#include <QStringList>

// Whether a database server runs on this computer, and whether a connection set names this computer.
// Both programs use these to list the local server in the database detection dialog and to decide
// whether the local database server has to be started.
//
// Here a "database server" is a PostgreSQL server. The embedded engine ("local server" or an empty server
// name) is a file, not a server: none of these functions speaks of it, and a caller that needs to know
// whether a settings set stays on this computer asks ConnectionSettings::isEmbedded() first.

namespace vtx::core {

// The host of a server name "name@host": the part after the first "@", or the whole name when it has none.
QString hostOfServerName(const QString& serverName);

// Where local PostgreSQL servers keep their sockets: PGHOST when it is a folder, /var/run/postgresql, /tmp.
QStringList localServerSocketFolders();

// A PostgreSQL server runs on this computer: one of the folders holds a server socket (".s.PGSQL.<port>")
// that accepts a connection. A socket file left behind by a server that crashed does not count.
bool IsServerWindowPresent(const QStringList& socketFolders = localServerSocketFolders());

// The name under which the programs reach the local server: this computer's host name (a server name
// without "@" is a host), or empty when no server runs here.
QString ServerNameFromWindow(const QStringList& socketFolders = localServerSocketFolders());

// The host of a server name (trimmed) is this computer: "127.0.0.1", "localhost", "::1" or, ignoring case,
// one of this computer's addresses.
bool IsLocalAddress(const QString& text);

// A server of the protocol runs on this computer. Protocol 0 (TCP): its host is a local address. Protocol 1
// (local socket): its host, or the local set's server name when it has no "@", is this computer's NetBIOS
// name (the host name's first label, at most 15 characters), ignoring case. Protocol 2: always. Any other
// protocol: never.
bool IsServerLocal(int protocol, const QString& serverName, const QString& localSetServerName);

// The functions above as the detection dialog asks for them.
LocalServerProbe systemLocalServerProbe();

} // namespace vtx::core
