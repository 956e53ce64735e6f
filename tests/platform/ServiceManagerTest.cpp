/*
 * Replaces the two things the service code talks to: a shell script named systemctl answers the
 * state query, and a datagram socket bound by the test receives the readiness message.
 * ScopedEnvironment points PATH and NOTIFY_SOCKET at them and puts the old values back at the end
 * of the scope.
 */
#include "vtx/platform/ServiceManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vtx;

namespace {

// Sets an environment variable for the length of a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() { qputenv(name_, old_); }

private:
    const char* name_;
    QByteArray old_;
};

// A systemctl of the test's own that answers is-active with a fixed word.
TEST(ServiceManager, StateComesFromSystemctlAndItsAbsenceIsTolerated) {
    const struct {
        const char* answer; // nullptr: no systemctl at all
        ServiceState state;
    } cases[] = {{"active", ServiceState::Running},
                 {"activating", ServiceState::StartPending},
                 {"deactivating", ServiceState::StopPending},
                 {"inactive", ServiceState::Stopped},
                 {"failed", ServiceState::Stopped},
                 {"no such unit", ServiceState::Unknown},
                 {nullptr, ServiceState::Unknown}};
    for (const auto& c : cases) {
        QTemporaryDir bin;
        if (c.answer) {
            QFile script(bin.filePath(QStringLiteral("systemctl")));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The script exits with 3 whatever it prints, so the state has to come from the word;
            // for other arguments it prints nothing.
            script.write(QByteArray("#!/bin/sh\n[ \"$1 $2\" = \"is-active Unit.service\" ] && echo '") +
                         c.answer + "'\nexit 3\n");
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        // PATH holds only this folder, so with a null answer no systemctl can be found.
        const ScopedEnvironment path("PATH", bin.path().toLocal8Bit());
        EXPECT_EQ(queryServiceState(QStringLiteral("Unit.service")), c.state)
            << (c.answer ? c.answer : "missing");
    }
}

TEST(ServiceManager, ReadinessReachesTheNotifySocket) {
    const ScopedEnvironment none("NOTIFY_SOCKET", {});
    EXPECT_FALSE(notifyServiceManager("READY=1"));

    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("notify")).toLocal8Bit();
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above, so a path shorter than sun_path stays NUL-terminated.
    std::memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const ScopedEnvironment socketPath("NOTIFY_SOCKET", path);
    EXPECT_TRUE(notifyServiceManager("READY=1"));
    char buffer[64] = {};
    // A datagram arrives whole, and READY=1 is 7 bytes. MSG_DONTWAIT makes a missing message fail
    // with -1 instead of blocking.
    EXPECT_EQ(recv(fd, buffer, sizeof buffer, MSG_DONTWAIT), 7);
    EXPECT_STREQ(buffer, "READY=1");
    close(fd);
}

} // namespace
