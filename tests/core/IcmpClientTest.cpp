/*
 * Pings loopback endpoints whose behaviour the tests control: a listening port, a port just closed
 * and a listener with a full queue. These go through the TCP method, built by tcpClient with a
 * port and a time limit. The ICMP method is measured in a separate probe process, whose exit code
 * and three output lines are checked here. Name resolution is tested on its own and through ping,
 * where an unresolved name ends as 0.0.0.0.
 */
#include "vtx/core/IcmpClient.h"

#include "vtx/core/HostAddress.h"

#include <QHostInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vtx::core;

namespace {

TEST(AdresaZNazvu, FirstIPv4AddressOrZeros) {
    const struct {
        QString host;
        QString address;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},   {"127.0.0.5", "127.0.0.5"}, {"localhost", "127.0.0.1"}, {"", "0.0.0.0"},
        {"bad host name", "0.0.0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdresaZNazvu(c.host).toString(), c.address) << c.host.toStdString();
    // The machine's own name may resolve to several addresses, so any of them is accepted. If it
    // resolves to none, there is nothing to compare.
    const QList<QHostAddress> own = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    if (!own.isEmpty()) {
        EXPECT_TRUE(own.contains(AdresaZNazvu(QHostInfo::localHostName())));
    }
}

IcmpClient tcpClient(quint16 port, int timeoutMs) {
    IcmpClient client;
    client.setMethod(EchoMethod::TcpConnect);
    client.setFallbackPort(port);
    client.setReceiveTimeout(timeoutMs);
    return client;
}

TEST(TcpEcho, ListeningOrRefusingHostAnswers) {
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    IcmpReply reply = tcpClient(listening.serverPort(), 2000).ping(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(reply.status, ReplyStatus::Echo);
    EXPECT_EQ(reply.host, "127.0.0.1");
    EXPECT_LT(reply.roundTripMs, 2000);

    // Listening briefly and closing again yields a port number on which nothing listens. The
    // refusal sent back still proves that the host is up, so it counts as an echo.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    reply = tcpClient(closedPort, 2000).ping(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(reply.status, ReplyStatus::Echo);
    EXPECT_TRUE(PingAdresy(QStringLiteral("127.0.0.1"), tcpClient(closedPort, 2000)));
}

// A listener that never accepts and whose queue is already full: the kernel drops further connection
// requests, as a host that is down would.
class SilentListener {
public:
    SilentListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address asks for port 0, so the kernel picks a free one and getsockname reads it
        // back. After a failed step port_ stays 0, which the test checks before it pings.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // On Linux a backlog of 0 still admits one connection. This socket takes that place and is
        // a member so that it holds it as long as the listener lives.
        filler_.connectToHost(QHostAddress::LocalHost, port_);
        if (!filler_.waitForConnected(2000))
            port_ = 0;
    }
    ~SilentListener() { ::close(listener_); }
    quint16 port() const { return port_; }

private:
    int listener_ = -1;
    quint16 port_ = 0;
    QTcpSocket filler_;
};

TEST(TcpEcho, SilentHostTimesOut) {
    const SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    const IcmpReply reply = tcpClient(silent.port(), 300).ping(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(reply.status, ReplyStatus::TimeOut);
    // A timed-out reply reports the time waited, so with a limit of 300 it can't be below 300.
    EXPECT_GE(reply.roundTripMs, 300);
    EXPECT_EQ(reply.host, "127.0.0.1");
    EXPECT_FALSE(PingAdresy(QStringLiteral("127.0.0.1"), tcpClient(silent.port(), 300)));
}

TEST(IcmpClient, UnresolvedHostIsNotAskedAndGetsNoAnswer) {
    for (const EchoMethod method : {EchoMethod::Icmp, EchoMethod::TcpConnect}) {
        IcmpClient client;
        client.setMethod(method);
        const IcmpReply reply = client.ping(QStringLiteral("bad host name"));
        EXPECT_EQ(reply.status, ReplyStatus::TimeOut);
        EXPECT_EQ(reply.host, "0.0.0.0");
        EXPECT_FALSE(PingAdresy(QStringLiteral("bad host name"), client));
    }
}

TEST(IcmpClient, LoopbackAnswersWithTheDefaultMethod) {
    EXPECT_TRUE(PingAdresy(QStringLiteral("127.0.0.1")));
}

TEST(IcmpEcho, EchoAndTimeOutInANamespaceOfItsOwn) {
    QProcess probe;
    // The argument is the same 300 that the times in the last field are compared with below: the
    // echo must stay under it, the silence must reach it.
    probe.start(QStringLiteral(VTX_ECHO_PROBE), {QStringLiteral("300")});
    ASSERT_TRUE(probe.waitForFinished(10000));
    // Has to come before the check for 0, or a machine without the right would fail instead of
    // skipping.
    if (probe.exitCode() == 77)
        GTEST_SKIP() << "no right to create a network namespace here";
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromLatin1(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "0 1"); // ICMP sockets refused, then allowed once every group may open them

    // Fields are split by spaces and read by position: status first, then size (8 + 32 = 40), with
    // the host fourth and the time in milliseconds last.
    const QStringList echo = lines[1].split(' ');
    EXPECT_EQ(echo[0].toInt(), static_cast<int>(ReplyStatus::Echo));
    EXPECT_EQ(echo[1].toInt(), 8 + 32); // header and payload
    EXPECT_EQ(echo[2].toInt(), 64);
    EXPECT_EQ(echo[3], "127.0.0.1");
    EXPECT_LT(echo[4].toInt(), 300);

    const QStringList silence = lines[2].split(' ');
    EXPECT_EQ(silence[0].toInt(), static_cast<int>(ReplyStatus::TimeOut));
    EXPECT_GE(silence[4].toInt(), 300);
}

} // namespace
