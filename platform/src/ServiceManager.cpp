/*
 * Talks to systemd in both directions: it asks systemctl about a unit's state and sends state
 * messages to the socket named in NOTIFY_SOCKET. The queries turn the printed word into a result,
 * so a missing or silent systemctl ends as Unknown or false and not as an error.
 * notifyServiceManager returns false when the process has no such socket.
 */
#include "vtx/platform/ServiceManager.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vtx {

namespace {

// What `systemctl VERB UNIT` prints; empty when systemctl is missing or does not answer in time.
QByteArray systemctlAnswer(const QString& verb, const QString& unit) {
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (systemctl.isEmpty())
        return {};
    QProcess process;
    process.start(systemctl, {verb, unit});
    // After five seconds the child is killed and waited for, so that it has ended before the
    // QProcess is destroyed.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.readAllStandardOutput().trimmed();
}

} // namespace

ServiceState queryServiceState(const QString& unit) {
    const QByteArray state = systemctlAnswer(QStringLiteral("is-active"), unit);
    if (state == "active" || state == "reloading")
        return ServiceState::Running;
    if (state == "activating")
        return ServiceState::StartPending;
    if (state == "deactivating")
        return ServiceState::StopPending;
    if (state == "inactive" || state == "failed")
        return ServiceState::Stopped;
    return ServiceState::Unknown;
}

bool isServiceEnabled(const QString& unit) {
    const QByteArray state = systemctlAnswer(QStringLiteral("is-enabled"), unit);
    return state == "enabled" || state == "enabled-runtime";
}

bool notifyServiceManager(const QByteArray& state) {
    const QByteArray path = qgetenv("NOTIFY_SOCKET");
    sockaddr_un address{};
    // A path that would fill sun_path completely is refused too, which keeps a terminating zero.
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    if (address.sun_path[0] == '@')
        address.sun_path[0] = '\0'; // a socket in the abstract namespace
    // The length covers exactly the bytes of the path, because in an abstract name trailing zeros
    // would count as part of it.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const ssize_t sent = sendto(fd, state.constData(), state.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), length);
    close(fd);
    return sent == state.size();
}

} // namespace vtx
