#include "vtx/fieldclient/DatabaseConnections.h"

#include "FreshSettingsKey.h"
#include "vtx/core/MessagingClient.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Detection dialog stand-in: answers with scripted choices and remembers what it was preset with.
class ScriptedChooser final : public DetectionChooser {
public:
    QList<std::optional<NastaveniSpojeni>> choices;
    QList<std::pair<Variant, NastaveniSpojeni>> presets;
    void detect(Variant variant, const NastaveniSpojeni& preset) override {
        presets.append({variant, preset});
    }
    std::optional<NastaveniSpojeni> choose() override {
        return choices.isEmpty() ? std::nullopt : choices.takeFirst();
    }
};

class Connections : public ::testing::Test {
protected:
    QTemporaryDir data;
    QString key = freshProgramKey();
    ScriptedChooser chooser;
    test::ScriptedMessageBoxes boxes;
    DatabaseConnections connections{{key, {}, {}, data.path()}, chooser};

    void store(const QString& name, const QVariant& v) {
        RegistryKey k(key);
        v.typeId() == QMetaType::Int ? k.writeInteger(name, v.toInt()) : k.writeString(name, v.toString());
        k.flush();
    }
};

TEST_F(Connections, DefaultsOpenBothOnTheEmbeddedFileWithoutAQuestion) {
    ASSERT_TRUE(connections.OtevritLokalniDB());
    EXPECT_TRUE(connections.NacistServerName2().isEmpty());
    // The central database is the same default file, which the local connect has just created.
    ASSERT_TRUE(connections.OtevritServerDB());
    EXPECT_TRUE(QFile::exists(QDir(data.path()).filePath(QStringLiteral("Vortanex.db"))));
    EXPECT_EQ(connections.NxDbMainTag(), 2);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(chooser.presets.isEmpty());
}

TEST_F(Connections, FailedCentralConnectOffersTheDialogRetriesWithTheChoiceAndStoresIt) {
    store(QStringLiteral("AliasName2"), QStringLiteral("Nowhere"));
    store(QStringLiteral("Port2"), 5999);
    test::ScratchDatabase target(db::Engine::Sqlite);
    QFile::copy(target.connect()->filePath(), QDir(data.path()).filePath(QStringLiteral("Centrala.db")));
    chooser.choices = {NastaveniSpojeni{0, QStringLiteral("Local Server"), QStringLiteral("Centrala"), 1234}};

    ASSERT_TRUE(connections.PripojitServerDB(true));
    ASSERT_EQ(chooser.presets.size(), 1);
    EXPECT_EQ(chooser.presets[0].first, DetectionChooser::Variant::Central);
    EXPECT_EQ(chooser.presets[0].second.AliasName, QStringLiteral("Nowhere"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("KivoVTX\n\rPracovní databáze není dostupná ! \n\r")));

    NastaveniSpojeni stored;
    NacistNastaveni2(key, stored, {});
    EXPECT_EQ(stored, (NastaveniSpojeni{0, QStringLiteral("Local Server"), QStringLiteral("Centrala"), 1234}))
        << "the choice is stored with the port it was tested on";
    EXPECT_EQ(connections.NxDbMain2Tag(), 0);
}

TEST_F(Connections, CancelledDialogReportsTheErrorAndEndsTheProgram) {
    store(QStringLiteral("ServerName2"), QStringLiteral("vtx@127.0.0.1"));
    store(QStringLiteral("Port2"), 1);
    bool ended = false;
    connections.terminate = [&] { ended = true; };

    EXPECT_FALSE(connections.OtevritServerDB());
    EXPECT_TRUE(ended);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral(
        "Chyba při pokusu o připojení k databázovému serveru !\n\rcannot connect to PostgreSQL")))
        << boxes.shown()[1].text.toStdString();
    NastaveniSpojeni stored;
    NacistNastaveni2(key, stored, {});
    EXPECT_EQ(stored.ServerName, QStringLiteral("vtx@127.0.0.1")) << "nothing stored without a choice";
}

TEST_F(Connections, SynchronisationPrecheckFailsSilently) {
    store(QStringLiteral("ServerName2"), QStringLiteral("127.0.0.1"));
    store(QStringLiteral("Port2"), 1);
    EXPECT_FALSE(connections.PripojitServerDB(false));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(chooser.presets.isEmpty());
}

TEST_F(Connections, ServerName2GivesItsHostPart) {
    const struct {
        const char* stored;
        const char* host;
    } cases[] = {{"vtx@10.1.2.3", "10.1.2.3"}, {"SRV1", "SRV1"}, {"a@b@c", "b@c"}};
    for (const auto& c : cases) {
        store(QStringLiteral("ServerName2"), QString::fromUtf8(c.stored));
        EXPECT_EQ(connections.NacistServerName2(), QString::fromUtf8(c.host));
        EXPECT_EQ(connections.ServerSpojeni.ServerName, QString::fromUtf8(c.stored));
    }
}

} // namespace

namespace {

TEST_F(Connections, RegistersTheTerminalWithTheMessagingClient) {
    ASSERT_TRUE(connections.OtevritLokalniDB());
    ASSERT_TRUE(connections.PrihlasitKlientaZprav(12, QStringLiteral("Vortanex")));
    core::RegisteredClientList clients;
    connections.RemoteMessagingPlugin2()->GetRegisteredClients(clients);
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients[0].name, QStringLiteral("12/Vortanex[KivoVTX]"));
    EXPECT_TRUE(clients[0].flag);

    store(QStringLiteral("AliasName2"), QStringLiteral("Missing"));
    connections.PripojitServerDB(false);
    EXPECT_FALSE(connections.PrihlasitKlientaZprav(12, QStringLiteral("Missing")))
        << "no message, just false";
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
