#pragma once

#include <QString>

namespace vtx::core {

// Kinds of echo replies; a reply may carry a value outside these, which readers show as "No Status".
enum class ReplyStatus { Echo = 0, Error = 1, TimeOut = 2, ErrorUnreachable = 3, ErrorTTLExceeded = 4 };

// A TCP echo knows neither the bytes nor the TTL of an answer; both stay 0.
struct IcmpReply {
    ReplyStatus status = ReplyStatus::TimeOut;
    int bytesReceived = 0;
    int roundTripMs = 0;
    int ttl = 0;
    QString host; // the address that answered, or the one asked when nothing did
};

// How an echo is carried.
enum class EchoMethod {
    Icmp,       // ICMP echo on an unprivileged ICMP datagram socket (net.ipv4.ping_group_range)
    TcpConnect, // a TCP connect to the fallback port: connected or refused means the host is up
};

// Sends one echo request and waits for its reply, blocking for at most the receive time-out.
class IcmpClient {
public:
    // Uses ICMP where the kernel lets this process open ICMP sockets, else TCP connects.
    IcmpClient();
    virtual ~IcmpClient() = default;

    static bool icmpSocketsAllowed();
    static EchoMethod defaultMethod();

    EchoMethod method() const { return method_; }
    void setMethod(EchoMethod method) { method_ = method; }
    // Milliseconds; a negative time-out does not wait at all.
    int receiveTimeout() const { return receiveTimeout_; }
    void setReceiveTimeout(int ms) { receiveTimeout_ = ms; }
    // The port a TCP echo connects to: the database port of the host being checked.
    quint16 fallbackPort() const { return fallbackPort_; }
    void setFallbackPort(quint16 port) { fallbackPort_ = port; }

    // A host that does not resolve is not asked and gives a time-out reply. Raises Io when no socket can
    // be used at all.
    virtual IcmpReply ping(const QString& host) const;

private:
    EchoMethod method_;
    int receiveTimeout_ = 3000;
    quint16 fallbackPort_ = 16000;
};

// One echo to the host with the client's method, time-out and fallback port; true when it was answered.
bool PingAdresy(const QString& host, const IcmpClient& client = IcmpClient());

} // namespace vtx::core
