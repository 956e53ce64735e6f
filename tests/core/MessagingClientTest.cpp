/*
 * Covers the messaging client from registration to delivery. Clients on separate sessions see each
 * other's names through the database; messages queued on another thread, or sent by a PostgreSQL
 * function, come out as the OnProcessMessage signal once the main thread processes them. On
 * PostgreSQL the client registry must be installed before a client is constructed, otherwise the
 * constructor warns and throws. The queue tests need no registry and run on SQLite. The last test
 * fixes the text format of client names.
 */
#include "vtx/core/MessagingClient.h"

#include "vtx/core/ClientNames.h"
#include "vtx/db/ClientRegistry.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QThread>
#include <QTime>
#include <thread>

using namespace vtx;
using namespace vtx::core;

namespace {

// "name (flag)" per item, readable in failure messages.
std::string describe(const RegisteredClientList& list) {
    // Ids are left out, so expected lists can carry 0 where the real id isn't known beforehand.
    QStringList items;
    for (const RegisteredClientItem& item : list)
        items << QStringLiteral("%1 (%2)").arg(item.name,
                                               item.flag ? QStringLiteral("true") : QStringLiteral("false"));
    return items.join(QStringLiteral("; ")).toStdString();
}

class MessagingClientTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        db::ClientRegistry::install(db());
    }
};

TEST_P(MessagingClientTest, RegistersListsAndUnregistersOnDestruction) {
    // Padded to 300 characters to pass the limit: the list below returns only the first 255.
    const QString longName = QStringLiteral("12/VTX[KivoVTX]").leftJustified(300, QLatin1Char('x'));
    auto otherSession = scratch().connect();
    // Held by pointer so that the test can destroy this client, and with it its registration,
    // while the observer stays connected.
    auto poster = std::make_unique<MessagingClient>(db());
    MessagingClient observer(*otherSession);
    ASSERT_EQ(poster->SendClientInfo(longName, true), MessagingClient::resultOk);
    observer.SendClientInfo(QStringLiteral("7/VTX[KivoVTX]"), false);

    // An entry already in the list shows that GetRegisteredClients appends and doesn't replace.
    // This is also why the list is cleared before the second call below.
    RegisteredClientList list{{-1, QStringLiteral("kept"), true}};
    ASSERT_EQ(observer.GetRegisteredClients(list), MessagingClient::resultOk);
    EXPECT_EQ(describe(list), describe({{0, QStringLiteral("kept"), true},
                                        {0, longName.left(255), true},
                                        {0, QStringLiteral("7/VTX[KivoVTX]"), false}}));
    // The size is checked again because a failed EXPECT above doesn't stop the test, and indexing
    // a shorter list would go out of range.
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
        // Connected without a context object, the lambda runs directly in the thread that emits
        // the signal, so the check inside it shows where delivery took place.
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
        // Joining here means that all messages are queued on return, while the main thread has had
        // no chance to process events in between.
        sender.join();
    }
    std::string received() const { return received_.join(QLatin1Char(',')).toStdString(); }

    // The order of these members matters: each is built from the one before, and destruction in
    // reverse lets client_ go before its session, and the session before the database.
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
    // This time nothing calls ProcessQueuedMessages directly: "d" and "e" must arrive through the
    // event loop alone.
    enqueueOnAnotherThread({QStringLiteral("d"), QStringLiteral("e")});
    QCoreApplication::processEvents();
    EXPECT_EQ(received(), "a,b,c,d,e");
}

TEST_F(MessagingClientQueue, MessageWithoutReceiverIsDropped) {
    client_.EnqueueMessage(QStringLiteral("lost"));
    // Delivery happens here with nobody connected. The explicit call after listen() then finds
    // nothing, so the message was used up and not kept for a later receiver.
    QCoreApplication::processEvents();
    listen();
    client_.ProcessQueuedMessages();
    EXPECT_EQ(received(), "");
}

// Messages come from a terminal's role without any right of its own; a bare notification from any role, a
// repeated one and one of a message sent before the client listened are ignored.
TEST(MessagingClientPush, MessagesOfTheSendingFunctionArriveWhileTheSessionHoldsATransaction) {
    test::ScratchDatabase scratch(db::Engine::Postgres);
    test::PlainRole role;
    auto session = scratch.connect();
    db::ClientRegistry::install(*session);
    auto sender = scratch.connectAs(role.name());
    // Returns the number the SQL function gives the message, or 0 if there is no row. An empty
    // recipient addresses every client; otherwise the text must equal the registered name.
    const auto send = [&](const char* recipient, const char* text) {
        QSqlQuery q = sender->exec(QStringLiteral("SELECT vtx_send_message(?, ?)"),
                                   {QString::fromUtf8(recipient), QString::fromUtf8(text)});
        return q.next() ? q.value(0).toLongLong() : 0;
    };
    const qint64 early = send("", "sent before listening");
    QStringList received;
    {
        MessagingClient client(*session);
        client.SendClientInfo(QStringLiteral("12/VTX[KivoVTX]"), true);
        QObject::connect(&client, &MessagingClient::OnProcessMessage,
                         [&](const QString& m) { received << m; });

        // PostgreSQL passes no notifications to a session inside a transaction. Keeping one open
        // until the rollback shows that delivery doesn't depend on this session being idle.
        session->startTransaction();
        const qint64 forYou = send("12/VTX[KivoVTX]", "for you");
        send("7/VTX[KivoVTX]", "for another");
        send("", "for all");
        // Two payloads imitate a recipient, a line break and a text; the others are bare numbers,
        // among them that of a message already announced and that of the one sent before the
        // client existed.
        for (const QString& bare :
             {QStringLiteral("\nforged for all"), QStringLiteral("12/VTX[KivoVTX]\nforged"),
              QString::number(forYou), QString::number(early), QStringLiteral("999999")})
            sender->exec(QStringLiteral("SELECT pg_notify('vtx_messages', ?)"), {bare}).finish();
        // Sent last on purpose: notifications of one session arrive in order, so once this one is
        // here the bare ones have gone by. Its line break must survive in the text.
        send("12/VTX[KivoVTX]", "line 1\nline 2");
        const QDeadlineTimer deadline(10000);
        while (received.size() < 3 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The loop stops at three messages; this extra pass gives a surplus one the chance to show
        // up and fail the comparison.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        session->rollback();
    }
    EXPECT_EQ(received.join(QLatin1Char('|')).toStdString(), "for you|for all|line 1\nline 2");

    QSqlQuery senders = session->exec(QStringLiteral("SELECT DISTINCT sender FROM vtx_messages"));
    ASSERT_TRUE(senders.next());
    EXPECT_EQ(senders.value(0).toString(), role.name()) << "the message records the role that sent it";
}

// At namespace scope because qInstallMessageHandler takes a plain function pointer, so the handler
// lambda can't capture a local list.
QStringList warnings;

TEST(MessagingClientWarning, ClientWithoutARegistryWarnsAndRaises) {
    test::ScratchDatabase scratch(db::Engine::Postgres);
    auto session = scratch.connect();
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    EXPECT_THROW(MessagingClient client(*session), Error);
    // Restored before the ASSERT below, which could leave the test early with the handler still
    // installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("no client registry"))) << warnings[0].toStdString();
}

TEST(ClientNames, AreBuiltAsOtherClientsReadThem) {
    // A posting name is a finished client name with SKLAD and the time appended, two digits to
    // each part: QTime(8, 0) gives SKLAD08:00:00.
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
