#include "vtx/core/HostAddress.h"

#include <QHostInfo>

namespace vtx::core {

QHostAddress AdresaZNazvu(const QString& host) {
    // A dotted address is taken as it is; QHostInfo would look its name up first.
    const QHostAddress literal(host);
    if (literal.protocol() == QAbstractSocket::IPv4Protocol)
        return literal;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() == QHostInfo::NoError) {
        for (const QHostAddress& address : info.addresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                return address;
    }
    return QHostAddress(QHostAddress::AnyIPv4);
}

} // namespace vtx::core
