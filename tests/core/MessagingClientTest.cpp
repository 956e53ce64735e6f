#include "vtx/core/MessagingClient.h"

#include "vtx/core/ClientNames.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTime>
#include <thread>

using namespace vtx;
using namespace vtx::core;

namespace {

// "name (flag)" per item, readable in failure messages.
std::string describe(const RegisteredClientList& list) {
    QStringList items;
    for (const RegisteredClientItem& item : list)
        items << QStringLiteral("%1 (%2)").arg(item.name,
                                               item.flag ? QStringLiteral("true") : QStringLiteral("false"));
    return items.join(QStringLiteral("; ")).toStdString();
}

class MessagingClientTest : public test::EngineTest {};

TEST_P(MessagingClientTest, RegistersListsAndUnregistersOnDestruction) {
    const QString longName = QStringLiteral("12/VTX[KivoVTX]").leftJustified(300, QLatin1Char('x'));
    auto otherSession = scratch().connect();
    auto poster = std::make_unique<MessagingClient>(db());
    MessagingClient observer(*otherSession);
    ASSERT_EQ(poster->SendClientInfo(longName, true), MessagingClient::resultOk);
    observer.SendClientInfo(QStringLiteral("7/VTX[KivoVTX]"), false);

    RegisteredClientList list{{-1, QStringLiteral("kept"), true}};
    ASSERT_EQ(observer.GetRegisteredClients(list), MessagingClient::resultOk);
    EXPECT_EQ(describe(list), describe({{0, QStringLiteral("kept"), true},
                                        {0, longName.left(255), true},
                                        {0, QStringLiteral("7/VTX[KivoVTX]"), false}}));
    if (GetParam() == db::Engine::Postgres && list.size() == 3) {
        EXPECT_NE(list[1].id, 0);
        EXPECT_NE(list[1].id, list[2].id) << "each registration has its own backend";
    }

    poster.reset();
    list.clear();
    observer.GetRegisteredClients(list);
    EXPECT_EQ(describe(list), "7/VTX[KivoVTX] (false)");
}

VTX_INSTANTIATE_FOR_ENGINES(MessagingClientTest);

class MessagingClientQueue : public ::testing::Test {
protected:
    void listen() {
        QObject::connect(&client_, &MessagingClient::OnProcessMessage, [this](const QString& message) {
            received_ << message;
            EXPECT_EQ(QThread::currentThread(), qApp->thread()) << message.toStdString();
        });
    }
    void enqueueOnAnotherThread(const QStringList& messages) {
        std::thread sender([&] {
            for (const QString& m : messages)
                client_.EnqueueMessage(m);
        });
        sender.join();
    }
    std::string received() const { return received_.join(QLatin1Char(',')).toStdString(); }

    test::ScratchDatabase scratch_{db::Engine::Sqlite};
    std::unique_ptr<db::Database> session_ = scratch_.connect();
    MessagingClient client_{*session_};
    QStringList received_;
};

TEST_F(MessagingClientQueue, MessagesQueuedOnAnotherThreadAreDeliveredOnTheMainThreadInOrder) {
    listen();
    enqueueOnAnotherThread({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(received(), "") << "delivery waits for the main thread";
    client_.ProcessQueuedMessages();
    EXPECT_EQ(received(), "a,b,c");

    QCoreApplication::processEvents();
    EXPECT_EQ(received(), "a,b,c") << "the scheduled delivery found nothing left";
    enqueueOnAnotherThread({QStringLiteral("d"), QStringLiteral("e")});
    QCoreApplication::processEvents();
    EXPECT_EQ(received(), "a,b,c,d,e");
}

TEST_F(MessagingClientQueue, MessageWithoutReceiverIsDropped) {
    client_.EnqueueMessage(QStringLiteral("lost"));
    QCoreApplication::processEvents();
    listen();
    client_.ProcessQueuedMessages();
    EXPECT_EQ(received(), "");
}

TEST(MessagingClientPush, NotificationsForThisClientOrForAllArriveWhileItsSessionHoldsATransaction) {
    test::ScratchDatabase scratch(db::Engine::Postgres);
    auto session = scratch.connect();
    auto sender = scratch.connect();
    MessagingClient client(*session);
    client.SendClientInfo(QStringLiteral("12/VTX[KivoVTX]"), true);
    QStringList received;
    QObject::connect(&client, &MessagingClient::OnProcessMessage, [&](const QString& m) { received << m; });

    session->startTransaction();
    for (const char* payload : {"12/VTX[KivoVTX]\nfor you", "7/VTX[KivoVTX]\nfor another", "\nfor all",
                                "bare, for all", "12/VTX[KivoVTX]\nline 1\nline 2"})
        sender->exec(QStringLiteral("SELECT pg_notify('vtx_messages', ?)"), {QString::fromUtf8(payload)})
            .finish();
    const QDeadlineTimer deadline(10000);
    while (received.size() < 4 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(received.join(QLatin1Char('|')).toStdString(), "for you|for all|bare, for all|line 1\nline 2");
    session->rollback();
}

TEST(ClientNames, AreBuiltAsOtherClientsReadThem) {
    const QString fieldClient = fieldClientName(12, QStringLiteral("Vortanex"));
    const struct {
        QString name;
        const char* expected;
    } cases[] = {
        {fieldClient, "12/Vortanex[KivoVTX]"},
        {postingClientName(fieldClient, QTime(14, 5, 9)), "12/Vortanex[KivoVTX]SKLAD14:05:09"},
        {appServerClientName(QStringLiteral("Vortanex"), QStringLiteral("10.0.0.5")),
         "VtxAppServ/Vortanex[10.0.0.5]"},
        {postingClientName(appServerClientName(QStringLiteral("VTX"), QStringLiteral("10.0.0.5")),
                           QTime(8, 0)),
         "VtxAppServ/VTX[10.0.0.5]SKLAD08:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name.toStdString(), c.expected);
}

} // namespace
