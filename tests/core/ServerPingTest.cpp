/*
 * Checks whether the central server counts as reachable, and what the ping leaves behind for the
 * screen. One test feeds prepared replies straight to the formatting function. The others drive
 * PingServer with a scripted client in place of the network, then read the returned flag, the
 * hosts asked for, the memo lines, the status, the remembered host and the message boxes. Several
 * tests ping twice or more with one object, because what remains from an earlier ping is part of
 * what they check.
 */
#include "vtx/core/ServerPing.h"

#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>
#include <optional>

using namespace vtx;
using namespace vtx::core;

namespace {

// Protocol 0 with a server name; the other values are the same in the tests that use it.
db::ConnectionSettings overTcp(const char* serverName) {
    return {0, QString::fromUtf8(serverName), QStringLiteral("Vortanex"), 16000};
}

// Size 40, TTL 64 and the address are fixed, so the expected lines differ just by status and time.
IcmpReply reply(ReplyStatus status, int roundTripMs) {
    return {status, 40, roundTripMs, 64, QStringLiteral("10.1.2.3")};
}

TEST(ReportReply, LineAndStatusName) {
    // The time is compared with the timeout before the status counts: 3001 ms against 3000 turns
    // an Echo into rsTimeOut with the single line "vypršel časový limit" (time limit expired),
    // while exactly 3000 is still written out in full. With a timeout of -1 even 0 ms is too late.
    // A status value outside the named ones, here 7, gives "No Status".
    const struct {
        int timeout;
        IcmpReply reply;
        QString line;
        QString status;
    } cases[] = {
        {3000, reply(ReplyStatus::Echo, 12), "IP=10.1.2.3: Bytes received=40 Time=12ms TTL=64 Status=rsEcho",
         "rsEcho"},
        {3000, reply(ReplyStatus::Echo, 0), "IP=10.1.2.3: Bytes received=40 Time<1ms TTL=64 Status=rsEcho",
         "rsEcho"},
        {3000, reply(ReplyStatus::Error, 3000),
         "IP=10.1.2.3: Bytes received=40 Time=3000ms TTL=64 Status=rsError", "rsError"},
        {3000, reply(ReplyStatus::TimeOut, 5),
         "IP=10.1.2.3: Bytes received=40 Time=5ms TTL=64 Status=rsTimeOut", "rsTimeOut"},
        {3000, reply(ReplyStatus::ErrorUnreachable, 1),
         "IP=10.1.2.3: Bytes received=40 Time=1ms TTL=64 Status=rsErrorUnreachable", "rsErrorUnreachable"},
        {3000, reply(ReplyStatus::ErrorTTLExceeded, 1),
         "IP=10.1.2.3: Bytes received=40 Time=1ms TTL=64 Status=rsErrorTTLExceeded", "rsErrorTTLExceeded"},
        {3000, reply(static_cast<ReplyStatus>(7), 1),
         "IP=10.1.2.3: Bytes received=40 Time=1ms TTL=64 Status=No Status", "No Status"},
        {3000, reply(ReplyStatus::Echo, 3001), "vypršel časový limit", "rsTimeOut"},
        {-1, reply(ReplyStatus::Echo, 0), "vypršel časový limit", "rsTimeOut"},
    };
    for (const auto& c : cases) {
        const PingReport report = reportReply(c.timeout, c.reply);
        EXPECT_EQ(report.memoLines, QStringList{c.line}) << c.line.toStdString();
        EXPECT_EQ(report.status, c.status) << c.line.toStdString();
    }
}

// Answers from a script and remembers which hosts it was asked for; an empty answer raises.
class ScriptedClient : public IcmpClient {
public:
    // Both lists are mutable because ping is const in the interface, yet has to record the host
    // and use up an answer.
    mutable QStringList asked;
    mutable QList<std::optional<IcmpReply>> answers;

    IcmpReply ping(const QString& host) const override {
        asked << host;
        // takeFirst needs a non-empty list, so a test must script one answer for each echo it
        // expects.
        const std::optional<IcmpReply> answer = answers.takeFirst();
        if (!answer)
            throw Error(ErrorCode::Io, QStringLiteral("ICMP echo: sending failed"));
        return *answer;
    }
};

class PingServerTest : public ::testing::Test {
protected:
    ScriptedClient client;
    // Built from client, which therefore has to be declared before it.
    ServerPing ping{client};
    test::ScriptedMessageBoxes boxes;
};

TEST_F(PingServerTest, TwoInstallationsCountAsReachableWithoutAsking) {
    // No answers are scripted here, so these two codes must be accepted before the client is
    // reached.
    for (const int code : {150884, 150802})
        EXPECT_TRUE(ping.PingServer(code, overTcp("NX@10.1.2.3")));
    EXPECT_TRUE(client.asked.isEmpty());

    client.answers = {reply(ReplyStatus::TimeOut, 3000)};
    // 150885 directly follows an exempt code and is still pinged, so the exemption holds for exact
    // codes and not for a range.
    EXPECT_FALSE(ping.PingServer(150885, overTcp("NX@10.1.2.3")));
    EXPECT_EQ(client.asked, QStringList{"10.1.2.3"});
}

TEST_F(PingServerTest, CentralDatabaseOnThisComputerIsReachableWithoutAnEcho) {
    const struct {
        db::ConnectionSettings central;
        QString line;
    } cases[] = {
        {db::ConnectionSettings{}, "local server: centrální databáze na tomto počítači"},
        {{2, QStringLiteral(""), QStringLiteral("Vortanex"), 16000},
         "local server: centrální databáze na tomto počítači"},
        {{0, QStringLiteral("Local Server"), QStringLiteral("Vortanex"), 16000},
         "Local Server: centrální databáze na tomto počítači"},
        {{1, QStringLiteral("NX@10.1.2.3"), QStringLiteral("Vortanex"), 16000},
         "NX@10.1.2.3: centrální databáze na tomto počítači"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ping.PingServer(1, c.central)) << c.line.toStdString();
        // One line after each round shows that the memo is replaced, not added to.
        EXPECT_EQ(ping.Memo_ping(), QStringList{c.line});
    }
    EXPECT_TRUE(client.asked.isEmpty());
    // The last case has a host after its @, but the local decision comes first, so no host is
    // remembered.
    EXPECT_TRUE(ping.HostServeru().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(PingServerTest, HostIsThePartAfterTheAtAndOnlyThenRemembered) {
    client.answers = {reply(ReplyStatus::Echo, 2), reply(ReplyStatus::Echo, 2), reply(ReplyStatus::Echo, 2)};
    EXPECT_TRUE(ping.PingServer(1, overTcp("NexusDB@10.1.2.3")));
    EXPECT_EQ(ping.HostServeru(), "10.1.2.3");
    // A name without an @ is pinged as it stands and leaves the remembered host alone, so
    // HostServeru still gives the address from the call before.
    EXPECT_TRUE(ping.PingServer(1, overTcp("SRV1")));
    EXPECT_EQ(ping.HostServeru(), "10.1.2.3");
    // The split is at the first @, so the rest, "b@srv2", is the host although it contains another
    // @.
    EXPECT_TRUE(ping.PingServer(1, overTcp("a@b@srv2")));
    EXPECT_EQ(ping.HostServeru(), "b@srv2");
    EXPECT_EQ(client.asked, (QStringList{"10.1.2.3", "SRV1", "b@srv2"}));
    EXPECT_EQ(ping.Memo_ping(), QStringList{"IP=10.1.2.3: Bytes received=40 Time=2ms TTL=64 Status=rsEcho"});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(PingServerTest, SlowAnswerAfterAGoodOneIsNoAnswer) {
    // The second reply has status Echo but took 3500 ms, which is over the limit PingServer
    // applies; 15 ms is within it.
    client.answers = {reply(ReplyStatus::Echo, 15), reply(ReplyStatus::Echo, 3500)};
    EXPECT_TRUE(ping.PingServer(1, overTcp("NX@10.1.2.3")));
    EXPECT_EQ(ping.StavPingu(), "rsEcho");
    EXPECT_FALSE(ping.PingServer(1, overTcp("NX@10.1.2.3")));
    EXPECT_EQ(ping.StavPingu(), "rsTimeOut");
    EXPECT_EQ(ping.Memo_ping(), QStringList{"vypršel časový limit"});
}

TEST_F(PingServerTest, FailingEchoShowsPingErrorAndCountsAsNoAnswer) {
    // The empty answer makes the client throw. PingServer has to catch that, show one box and
    // return false, as the exception would otherwise end the test.
    client.answers = {reply(ReplyStatus::Echo, 1), std::nullopt};
    EXPECT_TRUE(ping.PingServer(1, overTcp("NX@10.1.2.3")));
    EXPECT_FALSE(ping.PingServer(1, overTcp("NX@10.1.2.3")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "ping error!");
    // The line of the first, successful ping must be gone, or the screen would show an old answer
    // beside the error.
    EXPECT_TRUE(ping.Memo_ping().isEmpty());
}

} // namespace
