#include "vtx/core/IcmpClient.h"

#include "IcmpEcho.h"
#include "vtx/core/HostAddress.h"
#include "vtx/platform/Error.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>
#include <unistd.h>

namespace vtx::core {

namespace {

IcmpReply tcpEcho(const QHostAddress& target, quint16 port, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(target, port);
    const bool connected = socket.waitForConnected(timeoutMs);
    const int roundTrip = static_cast<int>(clock.elapsed());
    // A refusal comes from the host itself, so it is up even when nothing listens on the port.
    if (!connected && socket.error() != QAbstractSocket::ConnectionRefusedError)
        return detail::timeOutReply(target, roundTrip);
    socket.abort();
    IcmpReply reply;
    reply.status = ReplyStatus::Echo;
    reply.roundTripMs = roundTrip;
    reply.host = target.toString();
    return reply;
}

} // namespace

IcmpClient::IcmpClient() : method_(defaultMethod()) {
}

bool IcmpClient::icmpSocketsAllowed() {
    const int fd = detail::openIcmpSocket();
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

EchoMethod IcmpClient::defaultMethod() {
    return icmpSocketsAllowed() ? EchoMethod::Icmp : EchoMethod::TcpConnect;
}

IcmpReply IcmpClient::ping(const QString& host) const {
    const QHostAddress target = AdresaZNazvu(host);
    // On Linux 0.0.0.0 would reach this computer; here it stands for a host that does not resolve.
    if (target == QHostAddress(QHostAddress::AnyIPv4))
        return detail::timeOutReply(target, 0);
    const int timeout = std::max(receiveTimeout_, 0);
    return method_ == EchoMethod::Icmp ? detail::icmpEcho(target, timeout)
                                       : tcpEcho(target, fallbackPort_, timeout);
}

bool PingAdresy(const QString& host, const IcmpClient& client) {
    try {
        return client.ping(host).status == ReplyStatus::Echo;
    } catch (const Error&) {
        return false;
    }
}

} // namespace vtx::core
