#pragma once

#include <QHostAddress>
#include <QString>

namespace vtx::core {

// The first IPv4 address of a host name (or of a dotted address given as text). Any failure to resolve
// gives 0.0.0.0, which callers treat as "no such host".
QHostAddress AdresaZNazvu(const QString& host);

} // namespace vtx::core
