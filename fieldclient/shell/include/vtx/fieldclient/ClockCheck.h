#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

// The warning shown (title "VORTANEX") when the terminal's clock is more than two minutes off the server's;
// nothing when it is not.
std::optional<QString> clockWarning(const QDateTime& local, const QDateTime& server, int language);

// The central server's current time; raises when it cannot be read.
QDateTime serverTime(const db::Database& central);

} // namespace vtx::fieldclient
