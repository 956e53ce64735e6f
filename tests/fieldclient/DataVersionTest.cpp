/*
 * Checks how the program's start reacts to the stored data version and to the tables of the
 * working copy: it refuses, upgrades or does nothing. Three tests call KontrolaVerzeDat directly,
 * and the last goes through the main form's creation. Results are read from recorders for message
 * boxes and listings, which must exist before the call they observe, and from the registry key and
 * the database afterwards. The direct tests use a key of their own, so that no stored version
 * leaks from one to another.
 */
#include "vtx/fieldclient/DataVersion.h"

#include "FreshSettingsKey.h"
#include "ListingReader.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/translations/MessageTable.h"

#include <QDir>
#include <QFile>
#include <QUuid>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

const QString kTitle = QStringLiteral("KivoVTX - upgrade");
// These texts are compared whole, line ends included, and are Czech, so the tests that use them
// need Czech as the active language.
const QString kRefused = QStringLiteral("Verze programu je starší než dosud používaná!!!\r\nNelze spustit.");
const QString kUpgrading = QStringLiteral("Verze programu je odlišná od struktury databáze.\r\n"
                                          "Nyní dojde ke kontrole struktury databáze a provede se upgrade.");

TEST(DataVersion, StoredDateDecidesWhatTheStartDoes) {
    enum class Outcome { Refused, Nothing, Upgraded };
    // The program's own date, 30 September 2019, is the border. That day does nothing in any of
    // the three spellings, and 1 October is refused. An earlier, unreadable or missing date
    // upgrades.
    const struct {
        const char* stored; // lDatVerze as found; nullptr: nothing stored yet
        Outcome outcome;
    } cases[] = {
        {nullptr, Outcome::Upgraded},     {"15.07.2016", Outcome::Upgraded}, {"nesmysl", Outcome::Upgraded},
        {"30.09.2019", Outcome::Nothing}, {"30.9.2019", Outcome::Nothing},   {"2019-09-30", Outcome::Nothing},
        {"1.10.2019", Outcome::Refused},  {"2019-10-01", Outcome::Refused},
    };
    test::ScratchDatabase scratch(db::Engine::Sqlite);
    const std::unique_ptr<db::Database> local = scratch.connect();
    // The tables are created in full, so the structure gives no reason to upgrade and the stored
    // date alone decides.
    for (const db::TableDef& t : db::Catalogue::local().tables())
        db::createTable(*local, t);
    QTemporaryDir logs;
    TfrmVypis frmVypis;
    test::ListingReader listing(frmVypis);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
        // A new random key per case; with a shared one, the date written by an upgrade would be
        // found by the next case.
        const QString key = QStringLiteral("\\Software\\Qorv\\KivoVTXTest%1\\frmMain\\TfrmMain")
                                .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        if (c.stored) {
            RegistryKey store(key);
            // The version text is the same in all cases with a stored version, which shows that
            // the date makes the difference.
            store.writeString(QStringLiteral("lVerze_Caption"), QStringLiteral("19.99"));
            store.writeString(QStringLiteral("lDatVerze_Caption"), QLatin1String(c.stored));
            // Written out before the check opens the same key for itself.
            store.flush();
        }
        test::ScriptedMessageBoxes boxes;
        TDMcheckTableNX3 check(frmVypis, {key, logs.path()});
        check.setDatabase(local.get());
        int terminations = 0;
        // Counts the request to end the program, so that a refusal can be tested without ending
        // the test process.
        check.terminate = [&] { ++terminations; };
        // The listing reader lives through all cases, so each case counts only what it added.
        const qsizetype listingsBefore = listing.shown.size();

        KontrolaVerzeDat(check);

        const qsizetype listings = listing.shown.size() - listingsBefore;
        const auto stored = RegistryKey(key).readString(QStringLiteral("lDatVerze_Caption"));
        switch (c.outcome) {
        case Outcome::Refused:
            // Guards shown()[0]; a failure here ends the whole test, including the cases still to
            // come.
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Error);
            EXPECT_EQ(boxes.shown()[0].title, kTitle);
            EXPECT_EQ(boxes.shown()[0].text, kRefused);
            EXPECT_EQ(terminations, 1);
            EXPECT_EQ(listings, 0);
            // A refusal leaves the stored date as it was, even in its spelling: "1.10.2019" is not
            // rewritten.
            EXPECT_EQ(stored, QLatin1String(c.stored));
            break;
        case Outcome::Nothing:
            EXPECT_TRUE(boxes.shown().isEmpty());
            EXPECT_EQ(terminations, 0);
            EXPECT_EQ(listings, 0);
            break;
        case Outcome::Upgraded:
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Information);
            EXPECT_EQ(boxes.shown()[0].title, kTitle);
            EXPECT_EQ(boxes.shown()[0].text, kUpgrading);
            EXPECT_EQ(terminations, 0);
            EXPECT_EQ(listings, 1);
            // The upgrade stores the program's date in ISO form, whatever was there before.
            EXPECT_EQ(stored, QStringLiteral("2019-09-30"));
            EXPECT_EQ(nacistVerziDat(key), verzeProgramu());
            break;
        }
    }
}

// The terminal's stored version is this program's, but the working copy it opens is not up to date.
TEST(DataVersion, CurrentVersionStillUpgradesAWorkingCopyThatIsNot) {
    test::ScratchDatabase scratch(db::Engine::Sqlite);
    const std::unique_ptr<db::Database> local = scratch.connect();
    const db::Catalogue& catalogue = db::Catalogue::local();
    // Makes the working copy out of date in two ways: m_Uis is missing altogether and m_Stroje
    // lacks its last field.
    for (const db::TableDef& t : catalogue.tables()) {
        if (t.name == QLatin1String("m_Uis"))
            continue;
        // A copy, because the catalogue's own definition is const and is needed unchanged for the
        // comparison below.
        db::TableDef older = t;
        if (t.name == QLatin1String("m_Stroje"))
            older.fields.removeLast();
        db::createTable(*local, older);
    }
    QTemporaryDir logs;
    TfrmVypis frmVypis;
    test::ListingReader listing(frmVypis);
    const QString key = freshProgramKey() + QStringLiteral("\\frmMain\\TfrmMain");
    // With the stored version equal to the program's, only the structure can cause the upgrade.
    ulozitVerziDat(key, verzeProgramu());
    test::ScriptedMessageBoxes boxes;
    TDMcheckTableNX3 check(frmVypis, {key, logs.path()});
    check.setDatabase(local.get());

    KontrolaVerzeDat(check);

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, kUpgrading);
    ASSERT_EQ(listing.shown.size(), 1);
    // The line breaks on both sides make this match a whole line, not the start of a longer table
    // name.
    EXPECT_TRUE(listing.shown[0].contains(QStringLiteral("\nm_Uis\n")));
    EXPECT_TRUE(listing.shown[0].contains(QStringLiteral("\nm_Stroje\n")));
    EXPECT_TRUE(local->tableExists(QStringLiteral("m_Uis")));
    // An existing table must have been completed, not merely left in place because its name was
    // found.
    EXPECT_TRUE(db::structureMatches(*local, *catalogue.table(QStringLiteral("m_Stroje"))));

    KontrolaVerzeDat(check); // now up to date: nothing more
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(listing.shown.size(), 1);
}

// A program older than the data refuses to run in the active language.
TEST(DataVersion, RefusalSpeaksTheActiveLanguage) {
    const QString key = QStringLiteral("\\Software\\Qorv\\KivoVTXTest%1\\frmMain\\TfrmMain")
                            .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // Later than the program's date, so both languages get the refusal. The check is given no
    // database, as the stored version is enough to decide.
    ulozitVerziDat(key, {QStringLiteral("20.01"), QDate(2020, 1, 1)});
    TfrmVypis frmVypis;
    TDMcheckTableNX3 check(frmVypis, {key});
    const struct {
        translations::Language language;
        QString text;
    } cases[] = {
        {translations::English,
         QStringLiteral("The program version is older than the one used so far!!!\r\nCannot start.")},
        {translations::Romanian,
         QStringLiteral(
             "Versiunea programului este mai veche decât cea folosită până acum!!!\r\nNu se poate porni.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // A new recorder for each language, so that one box is expected each time.
        test::ScriptedMessageBoxes boxes;
        translations::LanguageDispatcher::instance().setActiveLanguage(c.language);
        KontrolaVerzeDat(check);
        // Set back before the assertion: a failed ASSERT returns at once and would leave the other
        // language active for later tests.
        translations::LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, c.text);
    }
}

// Makes any offer of detection a test failure. ADD_FAILURE does not stop the test, so the start
// still runs on and its other results are checked too.
class NoDetection final : public DetectionChooser {
public:
    void detect(Variant, const NastaveniSpojeni&) override {
        ADD_FAILURE() << "the detection dialog was offered";
    }
    std::optional<NastaveniSpojeni> choose() override { return std::nullopt; }
};

// The main form's creation on the default embedded working copy, which does not exist yet.
TEST(KivoVTXStart, FreshWorkingCopyHasItsTablesOnceTheMainFormIsCreated) {
    test::ScriptedMessageBoxes boxes;
    NoDetection chooser;
    TfrmVypis frmVypis;
    test::ListingReader listing(frmVypis);
    // Built without a key or log folder of its own, unlike in the tests above; Upgrade.log is
    // therefore looked for in gridFolder() below.
    TDMcheckTableNX3 DMcheckTableNX3(frmVypis);
    TPrihlaseni prihlaseni;
    {
        // The inner block destroys this form before the next start creates its own.
        TfrmMain frmMain(StartupOptions{}, chooser, prihlaseni);
        ASSERT_TRUE(frmMain.FormCreate(DMcheckTableNX3));
        const db::Database& local = *frmMain.connections().NxDbMain();
        for (const db::TableDef& t : db::Catalogue::local().tables())
            EXPECT_TRUE(local.tableExists(t.name)) << t.name.toStdString();
    }
    // The recorders stay in place for all three starts, so the counts add up: one after the first,
    // still one after the second, two after the third.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, kUpgrading);
    ASSERT_EQ(listing.shown.size(), 1);
    EXPECT_TRUE(listing.shown[0].contains(QStringLiteral("\nm_UISFiltr\n")));
    EXPECT_TRUE(QFile::exists(QDir(gridFolder()).filePath(QStringLiteral("Upgrade.log"))));

    {
        // The next start finds the data version of this program and tables that match: nothing to do.
        TfrmMain frmMain(StartupOptions{}, chooser, prihlaseni);
        ASSERT_TRUE(frmMain.FormCreate(DMcheckTableNX3));
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(listing.shown.size(), 1);
    }

    // Started on another alias, a working copy that does not exist yet: its tables are created all the same.
    StartupOptions otherAlias;
    // The random suffix keeps a working copy left by an earlier test run from being found under
    // this alias.
    otherAlias.parameter1 = QStringLiteral("Jina") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    TfrmMain frmMain(otherAlias, chooser, prihlaseni);
    ASSERT_TRUE(frmMain.FormCreate(DMcheckTableNX3));
    EXPECT_TRUE(frmMain.connections().NxDbMain()->tableExists(QStringLiteral("m_Uis")));
    // The second box and listing come from this start alone and show that the new alias went
    // through an upgrade of its own.
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(listing.shown.size(), 2);
}

} // namespace
