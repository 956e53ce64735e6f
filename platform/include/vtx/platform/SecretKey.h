#pragma once

#include <QByteArray>
#include <QString>

namespace vtx {

// A random 32-byte key of this user for keyed digests, kept apart from any database in
// "$XDG_CONFIG_HOME/Qorv/<name>.key", readable by the owner only. The first call makes it. Raises Io when it
// can be neither read nor made.
QByteArray userSecretKey(const QString& name);

} // namespace vtx
