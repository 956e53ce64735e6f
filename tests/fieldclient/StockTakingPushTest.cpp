// The stock-taking capture's push into the central stock-taking, on SQLite and PostgreSQL centrals.

#include "SynchFixture.h"
#include "vtx/fieldclient/Instalace.h"
#include "vtx/fieldclient/OdeslaniPorizeniInventury.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/SessionRecords.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

// The time of counting given to each captured row. The push has to carry it into the central
// ZmenaKdy unchanged instead of writing the time of the push.
const QDateTime kCounted(QDate(2026, 12, 17), QTime(9, 12));

// A central stock-taking (InvHl, InvRd) and the working copy's captured rows of store S1.
class StockTakingPush : public test::SynchTest {
protected:
    test::ScriptedMessageBoxes boxes;

    void SetUp() override {
        SynchTest::SetUp();
        // PushKeys is needed besides the stock-taking itself: the push records there which rows it
        // has written, so that a repeat can recognise them.
        createCentral({QStringLiteral("InvHl"), QStringLiteral("InvRd"), QStringLiteral("PushKeys"),
                       QStringLiteral("PushKeyFiles")});
    }

public: // the cases' set-ups call them
    // With the defaults the stock-taking is open. A closer in KdoKon or an end in DatumKonce
    // closes it, and either one is enough.
    void header(int porInv, const QString& kdoKon = {}, const QVariant& datumKonce = {}) {
        centralRow(QStringLiteral("InvHl"),
                   {{QStringLiteral("PorInv"), porInv},
                    {QStringLiteral("DatumInv"), QDateTime(QDate(2026, 12, 16), QTime(6, 0))},
                    {QStringLiteral("KdoKon"), kdoKon},
                    {QStringLiteral("DatumKonce"), datumKonce}});
    }
    // The location OLD marks a row that no push has touched, since a successful push overwrites it
    // with the captured location.
    void centralItem(int porInv, const char* sklad, const char* kodMat, double invStav = 0) {
        centralRow(QStringLiteral("InvRd"), {{QStringLiteral("PorInv"), porInv},
                                             {QStringLiteral("Sklad"), QString::fromLatin1(sklad)},
                                             {QStringLiteral("KodMat"), QString::fromLatin1(kodMat)},
                                             {QStringLiteral("Umisteni"), QStringLiteral("OLD")},
                                             {QStringLiteral("UcStav"), 5.0},
                                             {QStringLiteral("InvStav"), invStav}});
    }
    void captured(const char* umisteni, const char* kodMat, double invStav, const QString& pozn = {}) {
        localRow(QStringLiteral("m_InvPoriz"), {{QStringLiteral("Sklad"), QStringLiteral("S1")},
                                                {QStringLiteral("Umisteni"), QString::fromLatin1(umisteni)},
                                                {QStringLiteral("KodMat"), QString::fromLatin1(kodMat)},
                                                {QStringLiteral("InvStav"), invStav},
                                                {QStringLiteral("ZmenaKdo"), QStringLiteral("SKLAD")},
                                                {QStringLiteral("ZmenaKdy"), kCounted},
                                                {QStringLiteral("DatCasZapisu"), kCounted},
                                                {QStringLiteral("Pozn"), pozn}});
    }
    // The central database is passed as a function that the push calls itself; a null result means
    // that the check failed. After each push, refused and partly failed ones included, neither
    // database may be left inside a transaction.
    void push(const QString& sklad = QStringLiteral("S1")) {
        odeslatPorizeniInventury(*local, sklad, [this] { return &central(); });
        EXPECT_FALSE(local->inTransaction());
        EXPECT_FALSE(central().inTransaction());
    }
    // An unset field reads as null, so an untouched row looks like "M1|2|S1|OLD|7|null|null" and a
    // pushed one like "M1|2|S1|A1|3|SKLAD|null".
    std::string centralItems() {
        return test::rowsText(
            test::tableRows(central(), db::Catalogue::central().require(QStringLiteral("InvRd")),
                            {QStringLiteral("KodMat"), QStringLiteral("PorInv"), QStringLiteral("Sklad"),
                             QStringLiteral("Umisteni"), QStringLiteral("InvStav"),
                             QStringLiteral("ZmenaKdo"), QStringLiteral("Pozn")}));
    }
    // Shows which rows are still waiting: a row leaves the working copy only after its push has
    // gone through.
    std::string capturedCodes() {
        return localRows(QStringLiteral("m_InvPoriz"), {QStringLiteral("KodMat")});
    }
    // Lists all boxes since the start of the test, as the record is not cleared between pushes. A
    // test with several pushes has to skip the earlier ones or look at the last.
    QStringList texts() const {
        QStringList out;
        for (const auto& shown : boxes.shown())
            out << shown.title + QStringLiteral(": ") + shown.text;
        return out;
    }
    // The central database refuses to change the row of one material.
    void refuseCentralUpdateOf(const char* kodMat) {
        // SQLite can raise the error inside the trigger body, so one statement does it. The
        // condition on NEW lets the updates of other materials through.
        if (GetParam() == db::Engine::Sqlite) {
            central().exec(
                QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE UPDATE ON "InvRd" WHEN NEW."KodMat" = '%1' )"
                               R"(BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END)")
                    .arg(QLatin1String(kodMat)));
            return;
        }
        // PostgreSQL needs a function first and then a trigger that calls it. RETURN NEW matters
        // for the other materials, as a BEFORE trigger that returns null would skip their update
        // without an error. A failed statement also blocks its transaction here until a rollback,
        // unlike ABORT on SQLite, which undoes just the statement.
        central().exec(
            QStringLiteral(R"(CREATE FUNCTION "refuse"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
                           R"(IF NEW."KodMat" = '%1' THEN RAISE EXCEPTION 'odmítnuto'; END IF; )"
                           R"(RETURN NEW; END $$)")
                .arg(QLatin1String(kodMat)));
        central().exec(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE UPDATE ON "InvRd" FOR EACH ROW )"
                                      R"(EXECUTE FUNCTION "refuse"())"));
    }
};

// Stops right before the number of items, so each test appends the count it expects. The number 2
// in the text ties it to tests whose last stock-taking is number 2.
const QString kAsk2 = QStringLiteral("KivoVTX: Chcete opravdu synchronizovat pořízenou inventuru do otevřené "
                                     "inventury v VTX č.2 ?\n\rPočet položek: ");

// The order of the checks shows in the texts: without any stock-taking there is no question, while
// a closed one is noticed only after Yes. In the last case number 1 is open, but the push looks at
// the last one alone and does not fall back to it.
TEST_P(StockTakingPush, RefusedWithoutAnOpenStockTakingOrWithoutYes) {
    const struct {
        const char* name;
        std::function<void(StockTakingPush&)> headers;
        QList<MessageButton> answers;
        QStringList texts;
    } cases[] = {
        {"no stock-taking", [](StockTakingPush&) {}, {}, {"KivoVTX: Nenašla se žádná inventura!"}},
        {"answered No", [](StockTakingPush& t) { t.header(2); }, {MessageButton::No}, {kAsk2 + "1"}},
        {"closed by its end",
         [](StockTakingPush& t) { t.header(2, {}, QDateTime(QDate(2026, 12, 17), QTime(8, 0))); },
         {MessageButton::Yes},
         {kAsk2 + "1", "KivoVTX: Nenašla se otevřená inventura!"}},
        {"closed by its closer",
         [](StockTakingPush& t) { t.header(2, QStringLiteral("VEDENI")); },
         {MessageButton::Yes},
         {kAsk2 + "1", "KivoVTX: Nenašla se otevřená inventura!"}},
        {"the last one is closed, an earlier one open",
         [](StockTakingPush& t) {
             t.header(1);
             t.header(2, QStringLiteral("VEDENI"));
         },
         {MessageButton::Yes},
         {kAsk2 + "1", "KivoVTX: Nenašla se otevřená inventura!"}},
    };
    // One captured row serves all the cases, since each of them must leave it in place.
    captured("A1", "M1", 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The central tables are emptied for each case, as the items and headers of the one before
        // would otherwise still be there.
        central().exec(QStringLiteral(R"(DELETE FROM "InvHl")"));
        central().exec(QStringLiteral(R"(DELETE FROM "InvRd")"));
        c.headers(*this);
        // Items exist for both numbers whatever headers the case has, so a write into the wrong
        // stock-taking would show up too.
        centralItem(1, "S1", "M1", 7);
        centralItem(2, "S1", "M1", 7);
        boxes.answer(c.answers);
        // Remembers how many boxes earlier cases have shown, so that only the new ones are
        // compared.
        const qsizetype before = boxes.shown().size();
        push();
        EXPECT_EQ(texts().mid(before), c.texts);
        EXPECT_EQ(centralItems(), "M1|1|S1|OLD|7|null|null\nM1|2|S1|OLD|7|null|null") << "nothing written";
        EXPECT_EQ(capturedCodes(), "M1");
    }
}

TEST_P(StockTakingPush, NothingHappensWithoutRowsOrStoreAndNothingOnceEverythingWent) {
    header(2);
    centralItem(2, "S1", "M1");
    // There is an open stock-taking but no captured row yet. The next push has a row but an empty
    // store; both end without a word.
    push();
    captured("A1", "M1", 3);
    push(QString());
    EXPECT_TRUE(boxes.shown().isEmpty());

    boxes.answer({MessageButton::Yes});
    push();
    EXPECT_EQ(texts(), (QStringList{kAsk2 + "1", "KivoVTX: Inventura v pořádku synchronizována."}));
    push();
    EXPECT_EQ(boxes.shown().size(), 2) << "the second push finds nothing to push";
    // The central row had location OLD and count 0, and both were replaced by the captured A1 and
    // 3.
    EXPECT_EQ(centralItems(), "M1|2|S1|A1|3|SKLAD|null");
}

TEST_P(StockTakingPush, FailedCheckBeforeThePushIsSaid) {
    header(2);
    captured("A1", "M1", 3);
    // An open stock-taking and a row are both there, so the null database is the only reason to
    // stop. It is reported before any question, and the row stays for a later try.
    odeslatPorizeniInventury(*local, QStringLiteral("S1"), [] { return nullptr; });
    EXPECT_EQ(texts(), QStringList{"KivoVTX: Nelze synchronizovat!"});
    EXPECT_EQ(capturedCodes(), "M1");
}

// Each row on its own: found rows replace the central count and go; a row that the stock-taking does not hold
// for the store, and one that the central database refuses, stay with their messages while the rows after
// them still go.
TEST_P(StockTakingPush, FoundRowsReplaceTheCountOthersStayWithTheirMessages) {
    // The closed stock-taking 1 also holds M2, with 40, to show that a push into number 2 finds
    // its row by the stock-taking as well as by store and material.
    header(1, QStringLiteral("VEDENI"));
    header(2);
    centralItem(1, "S1", "M2", 40);
    centralItem(2, "S1", "M1", 7);
    centralItem(2, "S1", "M2", 9);
    centralItem(2, "S2", "M3");
    centralItem(2, "S1", "M4");
    centralItem(2, "S1", "M5");
    captured("A1", "M1", 3, QStringLiteral("za regálem"));
    captured("A2", "M2", 1);
    captured("A1", "M3", 2); // of another store only
    captured("A1", "M4", 4); // refused
    captured("B1", "M5", 6);
    // Set up after the central items are in place; it acts on updates alone, so it comes into play
    // only during the push.
    refuseCentralUpdateOf("M4");
    boxes.answer({MessageButton::Yes});
    push();

    const QStringList t = texts();
    ASSERT_EQ(t.size(), 4) << t.join(QLatin1Char('\n')).toStdString();
    // All five captured rows are counted in the question, including the two that will fail. M1, M2
    // and M5 go, M3 and M4 stay, which gives the 2 in the closing message.
    EXPECT_EQ(t[0], kAsk2 + "5");
    EXPECT_EQ(t[1], QStringLiteral("KivoVTX: Nenašla se položka \"M3\" v inventuře č.2 na skladu \"S1\""));
    // Only the start and the trigger's own word are compared, because the rest of the error text
    // depends on the database engine.
    EXPECT_TRUE(t[2].startsWith(QStringLiteral("KivoVTX: M4: "))) << t[2].toStdString();
    EXPECT_TRUE(t[2].contains(QStringLiteral("odmítnuto"))) << t[2].toStdString();
    EXPECT_EQ(t[3], QStringLiteral("KivoVTX: Nepodařilo se sesynchronizovat všechny položky!\n\r"
                                   "Počet nesesynchronizovaných položek: 2"));
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Question);
    // M3 of store S2 is untouched although its code matches, and the refused M4 keeps its old
    // location and count. M5 comes after both failures and is still written.
    EXPECT_EQ(centralItems(), "M1|2|S1|A1|3|SKLAD|za regálem\n"
                              "M2|1|S1|OLD|40|null|null\n"
                              "M2|2|S1|A2|1|SKLAD|null\n"
                              "M3|2|S2|OLD|0|null|null\n"
                              "M4|2|S1|OLD|0|null|null\n"
                              "M5|2|S1|B1|6|SKLAD|null");
    EXPECT_EQ(capturedCodes(), "M3\nM4");
    const QList<QVariantList> kdy =
        test::tableRows(central(), db::Catalogue::central().require(QStringLiteral("InvRd")),
                        {QStringLiteral("KodMat"), QStringLiteral("ZmenaKdy")});
    // The rows come with M1 first, so this is a row that was pushed. The time is compared as a
    // value, apart from the text lines above.
    EXPECT_EQ(kdy[0][1].toDateTime(), kCounted);
}

// The local delete fails after the central write: the row stays, and the next push finds its key recorded
// and only deletes it, leaving alone what the desktop changed in between.
TEST_P(StockTakingPush, FailureBetweenTheCentralWriteAndTheLocalDeleteOnlyFinishesLocallyNextTime) {
    header(2);
    centralItem(2, "S1", "M1", 7);
    captured("A1", "M1", 3);
    // The trigger makes the local delete fail while the central write succeeds. The two databases
    // share no transaction, so this state can arise whenever the second step fails.
    local->exec(QStringLiteral(
        R"(CREATE TRIGGER "gap" BEFORE DELETE ON "m_InvPoriz" BEGIN SELECT RAISE(ABORT, 'disk plný'); END)"));
    boxes.answer({MessageButton::Yes});
    push();
    // The boxes are the question, the error of M1 and the closing message about rows left over.
    ASSERT_EQ(texts().size(), 3);
    EXPECT_TRUE(texts()[1].startsWith(QStringLiteral("KivoVTX: M1: "))) << texts()[1].toStdString();
    EXPECT_EQ(centralItems(), "M1|2|S1|A1|3|SKLAD|null");
    EXPECT_EQ(capturedCodes(), "M1");

    local->exec(QStringLiteral(R"(DROP TRIGGER "gap")"));
    // Plays the desktop's change after the first push. Had the second push written the row again,
    // the count would be back at 3; the 8 that remains shows that it only deleted the local row.
    central().exec(QStringLiteral(R"(UPDATE "InvRd" SET "InvStav" = 8)"));
    boxes.answer({MessageButton::Yes});
    push();
    EXPECT_EQ(texts().last(), QStringLiteral("KivoVTX: Inventura v pořádku synchronizována."));
    EXPECT_EQ(centralItems(), "M1|2|S1|A1|8|SKLAD|null");
    EXPECT_EQ(capturedCodes(), "");
}

// The demo plant as the inventory-only installation: the terminal reads the code as such, and a count of the
// demo's open stock-taking of store 01 goes into it.
class DemoStockTaking : public test::SynchTest {
protected:
    // No central tables are created in a set-up here, because the test builds the complete central
    // database with the demo data itself.
    test::ScriptedMessageBoxes boxes;
};

TEST_P(DemoStockTaking, InventoryOnlyInstallationWithAnOpenStockTakingOfStore01) {
    // The demo gets a fixed date, so its contents do not depend on the day on which the test runs.
    vtxdb::initCentralDatabase(central(),
                               {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate(2026, 12, 17),
                                                        QStringLiteral("/srv"), QStringLiteral("200027")}});
    TInstalace instalace;
    ASSERT_TRUE(NacistInstalaci(central(), QStringLiteral("Param"), instalace));
    EXPECT_TRUE(instalace.JenInventura);

    const QList<QVariantMap> headers =
        readRows(central(), db::Catalogue::central().require(QStringLiteral("InvHl")));
    // The demo must hold exactly one stock-taking and it must be open by both marks, without a
    // closer and without an end; otherwise the push below would be refused.
    ASSERT_EQ(headers.size(), 1);
    EXPECT_TRUE(headers[0].value(QStringLiteral("KdoKon")).toString().isEmpty());
    EXPECT_TRUE(headers[0].value(QStringLiteral("DatumKonce")).isNull());
    const QList<QVariantMap> items =
        readRows(central(), db::Catalogue::central().require(QStringLiteral("InvRd")));
    // The number of items equals the number of materials, and the loop then checks that each item
    // lies in store 01.
    EXPECT_EQ(items.size(),
              readRows(central(), db::Catalogue::central().require(QStringLiteral("MatCis"))).size())
        << "every material of the demo lies in store 01";
    for (const QVariantMap& item : items) {
        EXPECT_EQ(item.value(QStringLiteral("Sklad")).toString(), QStringLiteral("01"));
        EXPECT_GT(item.value(QStringLiteral("UcStav")).toDouble(), 0);
        // Null is kept apart from 0 here: a counted zero would be a result, null means that no
        // count has been entered.
        EXPECT_TRUE(item.value(QStringLiteral("InvStav")).isNull()) << "not counted yet";
        EXPECT_EQ(item.value(QStringLiteral("Umisteni")), item.value(QStringLiteral("UmisteniPuv")));
    }

    // The row is written without a name, a time or a note; the push has to manage with the store,
    // location, material and count alone.
    localRow(QStringLiteral("m_InvPoriz"), {{QStringLiteral("Sklad"), QStringLiteral("01")},
                                            {QStringLiteral("Umisteni"), QStringLiteral("01-B2")},
                                            {QStringLiteral("KodMat"), QStringLiteral("LOZ-6204")},
                                            {QStringLiteral("InvStav"), 11.0}});
    boxes.answer({MessageButton::Yes});
    odeslatPorizeniInventury(*local, QStringLiteral("01"), [this] { return &central(); });
    QStringList texts;
    for (const auto& shown : boxes.shown())
        texts << shown.text;
    // Only the last text is compared, as the question comes before it; all texts are printed on
    // failure to show where the push stopped.
    EXPECT_EQ(texts.last().toStdString(), "Inventura v pořádku synchronizována.")
        << texts.join('\n').toStdString();
    const QList<QVariantMap> counted =
        readRows(central(), db::Catalogue::central().require(QStringLiteral("InvRd")),
                 QStringLiteral(R"("KodMat" = ?)"), {QStringLiteral("LOZ-6204")});
    // Exactly one row for the material means that the count went into the demo's existing item and
    // that no second one was added.
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted[0].value(QStringLiteral("InvStav")).toDouble(), 11.0);
    EXPECT_EQ(counted[0].value(QStringLiteral("Umisteni")).toString(), QStringLiteral("01-B2"));
}

// Each TEST_P of the fixture runs once per engine, and GetParam() tells the fixture which one it
// is on.
VTX_INSTANTIATE_FOR_ENGINES(StockTakingPush);
VTX_INSTANTIATE_FOR_ENGINES(DemoStockTaking);

} // namespace

namespace {

// The central link drops while a count is written: the push ends there with the lost link, for the
// terminal's recovery, instead of a message for every row left; nothing goes locally.
TEST(StockTakingPushLink, ALostCentralLinkEndsThePush) {
    // The scratch databases are declared before their connections, so C++ destroys the connections
    // first. The central one is PostgreSQL because SQLite works on a file and has no server
    // session that could be ended.
    test::ScratchDatabase workingCopy{db::Engine::Sqlite};
    test::ScratchDatabase centralDb{db::Engine::Postgres};
    std::unique_ptr<db::Database> local = workingCopy.connect();
    std::unique_ptr<db::Database> central = centralDb.connect();
    test::ScriptedMessageBoxes boxes;
    db::createTable(*local, db::Catalogue::local().require(QStringLiteral("m_InvPoriz")));
    for (const char* table : {"InvHl", "InvRd", "PushKeys", "PushKeyFiles"})
        db::createTable(*central, db::Catalogue::central().require(QLatin1String(table)));
    db::insertRecord(*central, db::Catalogue::central().require(QStringLiteral("InvHl")),
                     {{QStringLiteral("PorInv"), 1}});
    // Two rows are needed: if the push went on after the first failure, the second would bring
    // another message box.
    for (const char* kodMat : {"M1", "M2"}) {
        db::insertRecord(*central, db::Catalogue::central().require(QStringLiteral("InvRd")),
                         {{QStringLiteral("PorInv"), 1},
                          {QStringLiteral("Sklad"), QStringLiteral("S1")},
                          {QStringLiteral("KodMat"), QLatin1String(kodMat)}});
        db::insertRecord(*local, db::Catalogue::local().require(QStringLiteral("m_InvPoriz")),
                         {{QStringLiteral("Sklad"), QStringLiteral("S1")},
                          {QStringLiteral("Umisteni"), QStringLiteral("A1")},
                          {QStringLiteral("KodMat"), QLatin1String(kodMat)},
                          {QStringLiteral("InvStav"), 2.0}});
    }
    // The session ends itself in the middle of the UPDATE, so the link is lost during a write and
    // the server rolls the open transaction back. The RETURN is there for the form of a trigger
    // function.
    central->exec(
        QStringLiteral(R"(CREATE FUNCTION "drop_link"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
                       R"(PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$)"));
    central->exec(QStringLiteral(R"(CREATE TRIGGER "drop_link" BEFORE UPDATE ON "InvRd" FOR EACH ROW )"
                                 R"(EXECUTE FUNCTION "drop_link"())"));
    boxes.answer({MessageButton::Yes});
    // Caught by hand, because the error's code has to be checked as well as its type. The line
    // after the call turns a push that returns normally into a failure.
    try {
        odeslatPorizeniInventury(*local, QStringLiteral("S1"), [&] { return central.get(); });
        ADD_FAILURE() << "the lost link was not raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::LinkLost) << e.fullMessage().toStdString();
    }
    // Neither a message for a row nor the closing message about rows left over may appear once the
    // link is gone.
    EXPECT_EQ(boxes.shown().size(), 1) << "only the question";
    // M1 stays as well as M2: its central write did not last, so deleting it locally would lose
    // the count.
    EXPECT_EQ(
        test::rowsText(test::tableRows(*local, db::Catalogue::local().require(QStringLiteral("m_InvPoriz")),
                                       {QStringLiteral("KodMat")})),
        "M1\nM2");
}

} // namespace
