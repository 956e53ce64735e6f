// Runs ICMP echoes inside a network namespace of its own, where only loopback exists and the namespace's
// own settings can be changed freely. Needs the right to create namespaces; exits with 77 without it.
// Prints: whether ICMP sockets are allowed before and after opening them to every group, then one line
// "status bytes ttl host roundTrip" for an echo to 127.0.0.1, and one for the same echo while the namespace
// ignores echo requests (time-out given as the only argument).

#include "vtx/core/IcmpClient.h"
#include "vtx/platform/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool writeSetting(const char* path, const char* value) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(value) > 0;
}

bool bringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::snprintf(request.ifr_name, IFNAMSIZ, "lo");
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

void printReply(const vtx::core::IcmpReply& reply) {
    std::printf("%d %d %d %s %d\n", static_cast<int>(reply.status), reply.bytesReceived, reply.ttl,
                qPrintable(reply.host), reply.roundTripMs);
}

} // namespace

int main(int argc, char** argv) {
    if (::unshare(CLONE_NEWNET) != 0) {
        std::perror("unshare");
        return 77;
    }
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2 || !bringLoopbackUp())
        return 2;
    using vtx::core::IcmpClient;
    const bool allowedBefore = IcmpClient::icmpSocketsAllowed();
    if (!writeSetting("/proc/sys/net/ipv4/ping_group_range", "0 2147483647"))
        return 2;
    std::printf("%d %d\n", allowedBefore, IcmpClient::icmpSocketsAllowed());
    try {
        IcmpClient client;
        client.setMethod(vtx::core::EchoMethod::Icmp);
        client.setReceiveTimeout(app.arguments()[1].toInt());
        printReply(client.ping(QStringLiteral("127.0.0.1")));
        if (!writeSetting("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1"))
            return 2;
        printReply(client.ping(QStringLiteral("127.0.0.1")));
    } catch (const vtx::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.fullMessage()));
        return 1;
    }
    return 0;
}
