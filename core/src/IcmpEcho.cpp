/*
 * Sends one ICMP echo request and waits for what comes back, without a raw socket. icmpEcho()
 * opens a socket for the single call, sends a numbered request and polls until the time is used
 * up. An answer is read from the normal queue by readReply(), a reported network error from the
 * error queue by readQueuedError(). Network outcomes come back as an IcmpReply, while failures of
 * the socket calls themselves are thrown as Error.
 */
#include "IcmpEcho.h"

#include "vtx/platform/Error.h"

#include <QElapsedTimer>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vtx::core::detail {

namespace {

// Zero bytes after the 8-byte ICMP header, so a request is 40 bytes long and a full reply reports
// 40 bytes received.
constexpr int payloadSize = 32;

// Closes the descriptor on each way out of icmpEcho(), exceptions included. A copy would close the
// same descriptor twice, so copying is deleted.
class SocketHandle {
public:
    explicit SocketHandle(int fd) : fd_(fd) {}
    ~SocketHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The error number is passed in by value because building the message may itself change errno.
[[noreturn]] void raiseSocketError(const char* what, int error) {
    throw Error(ErrorCode::Io, QStringLiteral("ICMP echo: %1 failed: %2")
                                   .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error))));
}

// The socket address is in network byte order, QHostAddress takes host order.
QHostAddress addressOf(const sockaddr_in& address) {
    return QHostAddress(ntohl(address.sin_addr.s_addr));
}

// A type that is neither of the two named, such as the -1 passed for an unknown cause, gives the
// general Error status.
IcmpReply replyFromIcmpType(int type, const QHostAddress& from, int roundTripMs) {
    IcmpReply reply;
    reply.status = type == ICMP_DEST_UNREACH    ? ReplyStatus::ErrorUnreachable
                   : type == ICMP_TIME_EXCEEDED ? ReplyStatus::ErrorTTLExceeded
                                                : ReplyStatus::Error;
    reply.roundTripMs = roundTripMs;
    reply.host = from.toString();
    return reply;
}

// One datagram (or one queued error) read from the socket, with its ancillary data.
class Datagram {
public:
    // Reads at once and throws on failure, so an existing object holds a received message. The
    // message header points at this object's own buffers, which is why it cannot be copied.
    Datagram(int fd, int flags) {
        iovec io{data.data(), data.size()};
        message_.msg_name = &from;
        message_.msg_namelen = sizeof from;
        message_.msg_iov = &io;
        message_.msg_iovlen = 1;
        message_.msg_control = control_.data();
        message_.msg_controllen = control_.size();
        size = ::recvmsg(fd, &message_, flags);
        if (size < 0)
            raiseSocketError("receiving", errno);
    }
    Datagram(const Datagram&) = delete;
    Datagram& operator=(const Datagram&) = delete;

    // The ancillary item of that level and type, or nullptr.
    const unsigned char* ancillary(int level, int type) {
        for (cmsghdr* c = CMSG_FIRSTHDR(&message_); c; c = CMSG_NXTHDR(&message_, c))
            if (c->cmsg_level == level && c->cmsg_type == type)
                return CMSG_DATA(c);
        return nullptr;
    }

    std::array<unsigned char, 1024> data{};
    sockaddr_in from{};
    ssize_t size = 0;

private:
    std::array<unsigned char, 512> control_{};
    msghdr message_{};
};

// An ICMP error about our request: the kernel queues it on the socket's error queue.
IcmpReply readQueuedError(int fd, const QHostAddress& target, int roundTripMs) {
    Datagram queued(fd, MSG_ERRQUEUE);
    const unsigned char* item = queued.ancillary(IPPROTO_IP, IP_RECVERR);
    if (!item)
        return replyFromIcmpType(-1, target, roundTripMs);
    // Copied out, not cast, because the ancillary bytes need not be aligned for the structure.
    sock_extended_err error;
    std::memcpy(&error, item, sizeof error);
    // Only an error that arrived as ICMP carries an ICMP type to sort by; others are reported
    // under the target's address.
    if (error.ee_origin != SO_EE_ORIGIN_ICMP)
        return replyFromIcmpType(-1, target, roundTripMs);
    sockaddr_in offender; // the router or host that reported, stored right after the error
    std::memcpy(&offender, item + sizeof error, sizeof offender);
    return replyFromIcmpType(error.ee_type, addressOf(offender), roundTripMs);
}

// Our echo reply, or nothing when the datagram answers another request.
std::optional<IcmpReply> readReply(int fd, quint16 sequence, int roundTripMs) {
    Datagram received(fd, 0);
    icmphdr header;
    if (received.size < static_cast<ssize_t>(sizeof header))
        return std::nullopt;
    std::memcpy(&header, received.data.data(), sizeof header);
    // A late answer to another request has another number and is passed over; the number travels
    // in network byte order.
    if (header.type != ICMP_ECHOREPLY || ntohs(header.un.echo.sequence) != sequence)
        return std::nullopt;
    IcmpReply reply;
    reply.status = ReplyStatus::Echo;
    reply.bytesReceived = static_cast<int>(received.size);
    reply.roundTripMs = roundTripMs;
    reply.host = addressOf(received.from).toString();
    // The time to live comes beside the datagram as an int; when it is absent the reply keeps its
    // default.
    if (const unsigned char* ttl = received.ancillary(IPPROTO_IP, IP_TTL))
        std::memcpy(&reply.ttl, ttl, sizeof reply.ttl);
    return reply;
}

} // namespace

IcmpReply timeOutReply(const QHostAddress& target, int roundTripMs) {
    IcmpReply reply;
    reply.status = ReplyStatus::TimeOut;
    reply.roundTripMs = roundTripMs;
    reply.host = target.toString();
    return reply;
}

int openIcmpSocket() {
    // A datagram socket of this protocol delivers messages without the IP header, so readReply()
    // finds the ICMP header at the first byte.
    return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
}

IcmpReply icmpEcho(const QHostAddress& target, int timeoutMs) {
    const SocketHandle socket(openIcmpSocket());
    if (socket.fd() < 0)
        raiseSocketError("opening an ICMP socket", errno);
    // The first option makes the kernel attach the time to live, the second makes it queue ICMP
    // errors with their details; readReply() and readQueuedError() look for these items.
    const int on = 1;
    ::setsockopt(socket.fd(), IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    ::setsockopt(socket.fd(), IPPROTO_IP, IP_RECVERR, &on, sizeof on);

    // The kernel fills in the identifier (the socket's own) and the checksum.
    static std::atomic<quint16> lastSequence{0};
    // Atomic, so that calls running at the same time take different numbers. After 65535 it wraps
    // to 0, which does no harm as only the current request is matched.
    const quint16 sequence = ++lastSequence;
    std::array<unsigned char, sizeof(icmphdr) + payloadSize> request{};
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.sequence = htons(sequence);
    std::memcpy(request.data(), &header, sizeof header);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(target.toIPv4Address());

    QElapsedTimer clock;
    clock.start();
    if (::sendto(socket.fd(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to) < 0) {
        // With no route the send fails at once; that is an answer about the host, so it is
        // returned as unreachable and not thrown.
        if (errno == EHOSTUNREACH || errno == ENETUNREACH)
            return replyFromIcmpType(ICMP_DEST_UNREACH, target, static_cast<int>(clock.elapsed()));
        raiseSocketError("sending", errno);
    }
    for (;;) {
        // The time left is worked out on each round, so interruptions and foreign datagrams do not
        // lengthen the wait: of 1000 ms, a stray datagram at 300 leaves 700. Once nothing is left
        // poll() is skipped, since a negative timeout would make it wait without end.
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        pollfd wait{socket.fd(), POLLIN, 0};
        const int ready = left > 0 ? ::poll(&wait, 1, left) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            raiseSocketError("waiting", errno);
        const int roundTrip = static_cast<int>(clock.elapsed());
        if (ready == 0)
            return timeOutReply(target, roundTrip);
        // poll() reports this flag without being asked for it. It is tested before the normal
        // read, which would fail with the pending error instead of telling who reported it.
        if (wait.revents & POLLERR)
            return readQueuedError(socket.fd(), target, roundTrip);
        if (auto reply = readReply(socket.fd(), sequence, roundTrip))
            return *reply;
    }
}

} // namespace vtx::core::detail
