/*
 * Checks how clients that are posting a stock document are recognised by their registered names
 * and shown to a user who wants to post. listPostingClients takes names such as
 * 1/Vortanex[KivoVTX]SKLAD14:05:09, keeps those of the same database that carry the SKLAD mark and
 * hands over one display line for each. TfrmSkladUIS fills its list box with these lines, and its
 * light, text and busy answer follow from whether there are any. The tests climb from the plain
 * function and the light alone to the form with a scripted registry, and end with real
 * registrations in a database.
 */
#include "vtx/fieldclient/StoreBusyList.h"

#include "vtx/core/ClientNames.h"
#include "vtx/core/MessagingClient.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/TStopLightSensor.h"
#include "vtx/fieldclient/TfrmSkladUIS.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTime>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Both logins below carry this alias. Names with Jinde belong to another database and must be left
// out.
const QString alias = QStringLiteral("Vortanex");

// The entries differ only in the name, so whatever the tests find out about a client comes from
// that text.
core::RegisteredClientList registered(const QStringList& names) {
    core::RegisteredClientList list;
    for (const QString& name : names)
        list.append({0, name, true});
    return list;
}

QStringList listLines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

// Built from 1/Vortanex[KivoVTX]SKLAD14:05:09: the time after the mark comes first, code 1 is
// looked up for the name and telephone, and the text in brackets follows IP=.
const QString novakPosting = QStringLiteral("Od : 14:05:09  Petr Novák (Kód:1) tel.: 301 IP=[KivoVTX]");
// The application server's name has no user code, so its line carries neither a telephone nor a
// code.
const QString appServerPosting = QStringLiteral("Od : 06:00:01  VtxAppServ IP=[10.0.0.5]");

TEST(StoreBusyList, ListsThePostingClientsOfTheSameDatabase) {
    // Only code 1 is known. A client with code 77 is posting but gets no line, because the lookup
    // finds nobody.
    const PostingUserLookup users = [](int kodUis) -> std::optional<PostingUser> {
        if (kodUis == 1)
            return PostingUser{1, QStringLiteral("Petr Novák"), QStringLiteral("301")};
        return std::nullopt;
    };
    struct Case {
        const char* what;
        QString name;
        QStringList lines;
    };
    const Case cases[] = {
        {"field client posting", QStringLiteral("1/Vortanex[KivoVTX]SKLAD14:05:09"), {novakPosting}},
        {"alias in another case", QStringLiteral("1/VORTANEX[KivoVTX]SKLAD14:05:09"), {novakPosting}},
        {"field client not posting", QStringLiteral("1/Vortanex[KivoVTX]"), {}},
        {"posting on another database", QStringLiteral("1/Jinde[KivoVTX]SKLAD14:05:09"), {}},
        {"unknown user", QStringLiteral("77/Vortanex[KivoVTX]SKLAD14:05:09"), {}},
        {"application server posting",
         QStringLiteral("VtxAppServ/Vortanex[10.0.0.5]SKLAD06:00:01"),
         {appServerPosting}},
        {"application server idle", QStringLiteral("VtxAppServ/Vortanex[10.0.0.5]"), {}},
        {"application server of another database",
         QStringLiteral("VtxAppServ/Jinde[10.0.0.5]SKLAD06:00:01"),
         {}},
        {"not a client name", QStringLiteral("SKLAD14:05:09"), {}},
    };
    // Each name is tried alone with a fresh list, so a line can come from no other client.
    for (const Case& c : cases) {
        QStringList lines;
        listPostingClients(registered({c.name}), alias, users, [&](const QString& line) { lines << line; });
        EXPECT_EQ(lines, c.lines) << c.what;
    }

    // This alias itself begins with SKLAD. A search for the mark in the whole name would take the
    // idle client for a posting one.
    QStringList lines;
    listPostingClients(registered({QStringLiteral("1/SKLADY[KivoVTX]")}), QStringLiteral("SKLADY"), users,
                       [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines, QStringList()) << "the mark counts only after the plain name";
}

// The lines are handed over one by one while the clients are walked. Client 1 is delivered, the
// lookup of client 2 throws, and client 3 is never reached.
TEST(StoreBusyList, AFailingLookupKeepsTheLinesHandedOverBeforeIt) {
    const PostingUserLookup users = [](int kodUis) -> std::optional<PostingUser> {
        if (kodUis == 2)
            throw Error(ErrorCode::LinkLost, QStringLiteral("link lost"));
        return PostingUser{kodUis, QStringLiteral("Petr Novák"), QStringLiteral("301")};
    };
    QStringList lines;
    EXPECT_THROW(listPostingClients(registered({QStringLiteral("1/Vortanex[KivoVTX]SKLAD14:05:09"),
                                                QStringLiteral("2/Vortanex[KivoVTX]SKLAD14:06:00"),
                                                QStringLiteral("3/Vortanex[KivoVTX]SKLAD14:07:00")}),
                                    alias, users, [&](const QString& line) { lines << line; }),
                 Error);
    EXPECT_EQ(lines, QStringList{novakPosting});
}

TEST(TStopLightSensor, ShowsOnePictureForEachStateAndIgnoresTheStateItHas) {
    TStopLightSensor sensor;
    EXPECT_EQ(sensor.State(), slUNKNOWN);
    EXPECT_EQ(sensor.size(), QSize(23, 43));
    // The list starts with the picture of slUNKNOWN and grows with each state, so every new
    // picture is compared with all earlier ones and the four must differ.
    QList<QImage> pictures{sensor.pixmap().toImage()};
    for (StopLightState state : {slRED, slYELLOW, slGREEN}) {
        sensor.SetState(state);
        EXPECT_EQ(sensor.State(), state);
        const QImage picture = sensor.pixmap().toImage();
        EXPECT_FALSE(pictures.contains(picture)) << "state " << state;
        pictures << picture;
    }
    // A pixmap set anew would get another cache key even if it looked the same, so an equal key
    // shows that the repeated state was ignored.
    const qint64 shown = sensor.pixmap().cacheKey();
    sensor.SetState(slGREEN);
    EXPECT_EQ(sensor.pixmap().cacheKey(), shown);
}

// The central Uis with the demo plant's users 1 and 3.
class TfrmSkladUISTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        const db::TableDef& uis = db::Catalogue::central().require(QStringLiteral("Uis"));
        db::createTable(db(), uis);
        db::RowInserter insert(db(), uis,
                               {QStringLiteral("KODUIS"), QStringLiteral("JMENOUIS"),
                                QStringLiteral("CELEJMENO"), QStringLiteral("Tel")});
        insert.insert({1, QStringLiteral("NOVAK"), QStringLiteral("Petr Novák"), QStringLiteral("301")});
        insert.insert({3, QStringLiteral("SKLAD"), QStringLiteral("Lucie Černá"), QStringLiteral("310")});
        // The login is user 3, whose own idle registration is among the cases and must not make
        // the store busy.
        login_.KodUIS = 3;
        login_.AliasName2 = alias;
    }
    TPrihlaseni login_;
};

TEST_P(TfrmSkladUISTest, LightAndStateFollowTheList) {
    struct Case {
        const char* what;
        std::function<void(core::RegisteredClientList&)> clients;
        QStringList lines;
    };
    // The names are copied into the returned function, because it runs only later, when the form
    // reads the registry.
    auto clients = [](QStringList names) {
        return [names](core::RegisteredClientList& list) { list.append(registered(names)); };
    };
    // In the last case the registry callback throws. The Error does not leave the form's
    // constructor, and the list stays empty as with nobody registered.
    const Case cases[] = {
        {"nobody registered", clients({}), {}},
        {"only clients that are not posting",
         clients({QStringLiteral("1/Vortanex[KivoVTX]"), QStringLiteral("3/Vortanex[KivoVTX]"),
                  QStringLiteral("VtxAppServ/Vortanex[10.0.0.5]")}),
         {}},
        {"posting on another database only", clients({QStringLiteral("1/Jinde[KivoVTX]SKLAD14:05:09")}), {}},
        {"a field client and the application server posting",
         clients({QStringLiteral("1/Vortanex[KivoVTX]SKLAD14:05:09"), QStringLiteral("3/Vortanex[KivoVTX]"),
                  QStringLiteral("VtxAppServ/Vortanex[10.0.0.5]SKLAD06:00:01")}),
         {novakPosting, appServerPosting}},
        {"the registry cannot be read",
         [](core::RegisteredClientList&) { throw Error(ErrorCode::LinkLost, QStringLiteral("link lost")); },
         {}},
    };
    for (const Case& c : cases) {
        // The checks follow the constructor directly, so the registry is read there, without the
        // form being shown or refreshed.
        TfrmSkladUIS form(c.clients, db(), login_);
        // Derived from the expected lines alone, so the list, the busy answer, the light, the text
        // and its colour must all agree.
        const bool busy = !c.lines.isEmpty();
        EXPECT_EQ(listLines(*form.ListBox1), c.lines) << c.what;
        EXPECT_EQ(form.jeObsazeno(), busy) << c.what;
        EXPECT_EQ(form.StopLightSensor1->State(), busy ? slRED : slGREEN) << c.what;
        EXPECT_EQ(form.lStav->text(), busy ? QStringLiteral("Uvedený uživatel právě pořizuje skl.doklad !")
                                           : QStringLiteral("Můžete začít pořizovat skl.doklad"))
            << c.what;
        EXPECT_EQ(form.lStav->palette().color(QPalette::WindowText),
                  busy ? QColor(Qt::red) : QColor(Qt::darkGreen))
            << c.what;
        EXPECT_TRUE(form.btnZrusit->isEnabled() && form.btnRefresh->isEnabled()) << c.what;
        // The button is hidden yet enabled. A click from code still works, which the registry test
        // below relies on.
        EXPECT_TRUE(form.btnRefresh->isHidden());
    }
}

VTX_INSTANTIATE_FOR_ENGINES(TfrmSkladUISTest);

// Registrations made through the messaging client, as the terminals and the application server make them.
TEST(TfrmSkladUISRegistry, SeesWhoRegistersAsPostingUntilTheyStop) {
    test::ScratchDatabase scratch(db::Engine::Sqlite);
    auto central = scratch.connect();
    const db::TableDef& uis = db::Catalogue::central().require(QStringLiteral("Uis"));
    db::createTable(*central, uis);
    // One user is enough: the application server needs no row, and user 3 is registered but not
    // posting.
    db::insertRecord(*central, uis,
                     {{QStringLiteral("KODUIS"), 1},
                      {QStringLiteral("JMENOUIS"), QStringLiteral("NOVAK")},
                      {QStringLiteral("CELEJMENO"), QStringLiteral("Petr Novák")},
                      {QStringLiteral("Tel"), 301}});
    TPrihlaseni login;
    login.KodUIS = 3;
    login.AliasName2 = alias;
    const QTime since(14, 5, 9);

    // This client is registered under its plain name and also serves the form as the source of the
    // registry.
    core::MessagingClient self(*central);
    self.SendClientInfo(core::fieldClientName(3, alias), true);
    core::MessagingClient otherTerminal(*central);
    const QString otherName = core::fieldClientName(1, alias);
    otherTerminal.SendClientInfo(core::postingClientName(otherName, since), true);
    // Held by pointer so that the test can end this client in the middle.
    auto appServer = std::make_unique<core::MessagingClient>(*central);
    appServer->SendClientInfo(
        core::postingClientName(core::appServerClientName(alias, QStringLiteral("10.0.0.5")), QTime(6, 0, 1)),
        true);

    TfrmSkladUIS form(self, *central, login);
    // The same lines are expected as for the handwritten names above, which ties the functions
    // that build names to the one that reads them.
    EXPECT_EQ(listLines(*form.ListBox1), (QStringList{novakPosting, appServerPosting}));

    // Registering again under the plain name replaces the posting entry, and ending the other
    // client takes its entry away. Either one left behind would still show in the list after the
    // refresh.
    otherTerminal.SendClientInfo(otherName, true);
    appServer.reset();
    form.btnRefresh->click();
    EXPECT_EQ(listLines(*form.ListBox1), QStringList());
    EXPECT_EQ(form.StopLightSensor1->State(), slGREEN);
}

} // namespace
