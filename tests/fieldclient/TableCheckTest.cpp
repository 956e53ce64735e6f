/*
 * Builds the local tables in older, damaged or missing forms, runs the table check on them and
 * compares what it leaves behind: tables and rows, message boxes, the listing, the log file and
 * the stored version. The fixture binds the check to the engine's scratch database and to a
 * registry key, log folder and fixed clock of its own. A test first creates its tables, then calls
 * KontrolaTabulek(false) to have them repaired, and calls it with true to ask whether the
 * structure now matches. Two tests work on a single table's designer directly, and one on packing.
 */
#include "ListingReader.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/translations/MessageTable.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QUuid>
#include <functional>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// Expected word for word in the first of two boxes when a table is locked; the second box then
// gives the overall result.
const QString kInUse =
    QStringLiteral("Nepodařilo se opravit strukturu tabulky, pravděpodobně je nyní používána.");

// The definition is handed out by constant reference, so a test that wants another shape has to
// copy it, as olderForm does.
const db::TableDef& catalogued(const QString& name) {
    return db::Catalogue::local().require(name);
}

// A table as an older program left it.
db::TableDef olderForm(const char* name, const std::function<void(db::TableDef&)>& change) {
    // Changing a copy keeps the catalogue itself intact for the check and for the tests that
    // follow.
    db::TableDef t = catalogued(QLatin1String(name));
    change(t);
    return t;
}

// Sets just the name and the type, which is enough for a column that the catalogue doesn't know
// and an upgrade should drop.
db::FieldDef numberField(const char* name) {
    db::FieldDef f;
    f.name = QLatin1String(name);
    f.type = db::FieldType::Int32;
    return f;
}

// The order of the members matters: the check is built from the form, the key, the log folder and
// the clock, so these are declared before it and destroyed after it.
class TableCheck : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this test the
        // check would be bound although the preparation had failed.
        if (HasFatalFailure())
            return;
        check.setDatabase(&db());
        // Counting replaces ending the program: the test process lives on and can tell how often
        // the check wanted to stop.
        check.terminate = [this] { ++terminations; };
    }

    // Every local table as the catalogue has it, except those named.
    void createTablesExcept(const QStringList& left) {
        // An empty list leaves nothing out and so creates the whole local catalogue.
        for (const db::TableDef& t : db::Catalogue::local().tables())
            if (!left.contains(t.name))
                db::createTable(db(), t);
    }

    // Gives nullopt when the value isn't there, which is how the tests see that a failed check has
    // stored no version.
    std::optional<QString> storedDate() const {
        return RegistryKey(key).readString(QStringLiteral("lDatVerze_Caption"));
    }

    // Eight hexadecimal digits of a fresh UUID keep the stored version of one test out of the
    // sight of another.
    QString key = QStringLiteral("\\Software\\Qorv\\KivoVTXTest%1\\frmMain\\TfrmMain")
                      .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    QTemporaryDir logs;
    // The clock stands still, so the start and the end of an upgrade carry the same time. The
    // single-digit hour shows the format: 7:04:09, with no leading zero, beside 05.03.2024.
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(7, 4, 9))};
    test::ScriptedMessageBoxes boxes;
    TfrmVypis frmVypis;
    TDMcheckTableNX3 check{frmVypis, {key, logs.path(), &clock}};
    test::ListingReader listing{frmVypis};
    int terminations = 0;
};

// One table is missing and five differ in one way each: a longer text, two missing fields, a
// surplus field and no indexes. A single run has to mend them all and keep their rows.
TEST_P(TableCheck, UpgradeCreatesRebuildsListsAndLogs) {
    const QStringList changed = {"m_CisTypRes", "m_TypOpr1",  "m_TypOpr3",
                                 "m_InvHl",     "m_CisSklad", "m_CisSklUmist"};
    createTablesExcept(changed); // m_CisTypRes stays missing
    // The stored text is longer than the catalogue allows. The row of 150 letters inserted below
    // must come back cut to 100 and not make the upgrade fail.
    const db::TableDef longerText = olderForm("m_TypOpr1", [](db::TableDef& t) { t.fields[1].size = 150; });
    const db::TableDef withoutNazev = olderForm("m_TypOpr3", [](db::TableDef& t) { t.fields.removeLast(); });
    const db::TableDef withoutPozn = olderForm("m_InvHl", [](db::TableDef& t) { t.fields.removeAt(5); });
    const db::TableDef withExtra =
        olderForm("m_CisSklad", [](db::TableDef& t) { t.fields << numberField("Stary"); });
    const db::TableDef withoutIndexes =
        olderForm("m_CisSklUmist", [](db::TableDef& t) { t.indexes.clear(); });
    for (const db::TableDef* t : {&longerText, &withoutNazev, &withoutPozn, &withExtra, &withoutIndexes})
        db::createTable(db(), *t);
    // Rows go in by the older definitions, because those describe the columns the tables have at
    // this moment.
    db::insertRecord(db(), longerText, {{"Typ1", "D"}, {"Nazev", QString(150, QLatin1Char('x'))}});
    db::insertRecord(db(), withoutNazev, {{"Typ3", "A"}});
    db::insertRecord(db(), withExtra, {{"Cislo", "01"}, {"Nazev", "Hlavní"}, {"Stary", 7}});
    for (int i = 1; i <= 3; ++i)
        db::insertRecord(db(), withoutPozn,
                         {{"DatumInv", QDateTime(QDate(2023, 1, i), QTime())}, {"KdoInv", "eva"}});
    // Rows 1 to 3 were numbered by the engine. With 3 deleted, the highest number left is 2, but
    // the next row must still get 4: the rebuild has to carry the counter over and not restart it
    // from the rows it copies.
    db().exec(QStringLiteral("DELETE FROM \"m_InvHl\" WHERE \"PorInv\" = 3")).finish();
    // Left by a rebuild that was cut off.
    db::createTable(db(), catalogued(QStringLiteral("m_CisSklad")), QStringLiteral("m_CisSklUmist_new"));

    ASSERT_TRUE(check.KontrolaTabulek(false));

    // The created table is listed apart from the rebuilt ones. Nothing here stored a version
    // beforehand, and 16.03 is still expected as the old one.
    const QString expected =
        QStringLiteral("---------- upgrade zahájen 05.03.2024 7:04:09 ----------\n"
                       "\n"
                       "---------- vytvořeny tabulky ----------\n"
                       "m_CisTypRes\n"
                       "\n"
                       "---------- upgradovány tabulky ----------\n"
                       "m_TypOpr1\n"
                       "m_TypOpr3\n"
                       "m_InvHl\n"
                       "m_CisSklad\n"
                       "m_CisSklUmist\n"
                       "\n"
                       "Stará verze : 16.03 (15.07.2016)\n"
                       "Nová verze : 19.03 (30.09.2019)\n"
                       "\n"
                       "---------- upgrade úspěšně ukončen 05.03.2024 7:04:09 ----------\n"
                       "\n"
                       "Struktura databáze souhlasí s verzí programu");
    EXPECT_EQ(listing.shown, QStringList{expected});
    QFile log(QDir(logs.path()).filePath(QStringLiteral("Upgrade.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds the same text as the listing, in UTF-8, and ends with an empty line that sets
    // it off from a later entry.
    EXPECT_EQ(QString::fromUtf8(log.readAll()), expected + QStringLiteral("\n\n"));
    // The date is stored in ISO form, unlike the 30.09.2019 of the listing, and must read back as
    // the program's own version.
    EXPECT_EQ(storedDate(), QStringLiteral("2019-09-30"));
    EXPECT_EQ(nacistVerziDat(key), verzeProgramu());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(terminations, 0);

    EXPECT_TRUE(check.KontrolaTabulek(true));
    EXPECT_FALSE(db().tableExists(QStringLiteral("m_CisSklUmist_new")));
    EXPECT_EQ(test::rowsText(test::tableRows(db(), catalogued("m_TypOpr1"), {"Typ1", "Nazev"})),
              "D|" + std::string(100, 'x'));
    // A field that the old table lacked is null in the rows that were carried over.
    EXPECT_EQ(test::rowsText(test::tableRows(db(), catalogued("m_TypOpr3"), {"Typ3", "Nazev"})), "A|null");
    EXPECT_EQ(test::rowsText(test::tableRows(db(), catalogued("m_CisSklad"), {"Cislo", "Nazev"})),
              "01|Hlavní");
    // Inserting by the catalogue's definition works only if the rebuilt table has its full
    // structure; the number given shows the counter.
    db::insertRecord(db(), catalogued("m_InvHl"),
                     {{"DatumInv", QDateTime(QDate(2024, 3, 5), QTime())}, {"KdoInv", "jan"}});
    EXPECT_EQ(test::rowsText(test::tableRows(db(), catalogued("m_InvHl"), {"PorInv"})), "1\n2\n4");
}

// Another program holds the table: it is left for the next start, which tries again.
TEST_P(TableCheck, TableInUseIsLeftAsItIsAndTheVersionStays) {
    createTablesExcept({"m_CisSklad"});
    db::createTable(db(), olderForm("m_CisSklad", [](db::TableDef& t) { t.fields.removeLast(); }));
    std::unique_ptr<db::Database> other;
    std::optional<QSqlDatabase> sqliteHolder;
    if (GetParam() == db::Engine::Postgres) {
        // In PostgreSQL a read inside an open transaction keeps its lock on the table until the
        // transaction ends. Finishing the query doesn't release it, so the structure can't be
        // changed meanwhile.
        other = scratch().connect();
        other->startTransaction();
        other->exec(QStringLiteral("SELECT * FROM \"m_CisSklad\"")).finish();
    } else {
        // One connection per file in this program, so the other program is a connection of its own.
        sqliteHolder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        sqliteHolder->setDatabaseName(db().filePath());
        ASSERT_TRUE(sqliteHolder->open());
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without a write. Others can still
        // read, so the check sees the difference but can't repair it.
        ASSERT_TRUE(QSqlQuery(*sqliteHolder).exec(QStringLiteral("BEGIN IMMEDIATE")));
        // Makes the check's attempt give up after 50 ms instead of waiting long for a lock that
        // this test holds throughout.
        db().exec(QStringLiteral("PRAGMA busy_timeout = 50")).finish();
    }

    EXPECT_FALSE(check.KontrolaTabulek(false));

    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, kInUse);
    EXPECT_EQ(boxes.shown()[1].icon, core::MessageIcon::Information);
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("Struktura databáze nesouhlasí. Nepodařilo se ji opravit. Zkuste znovu"));
    // A locked table is a passing state: no version is stored, no listing appears and the program
    // isn't ended, unlike after the failure tested below.
    EXPECT_EQ(storedDate(), std::nullopt);
    EXPECT_TRUE(listing.shown.isEmpty());
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(check.KontrolaTabulek(true));

    if (sqliteHolder) {
        // Closing the connection ends its transaction and frees the lock. The handle must be gone
        // before removeDatabase, since Qt expects no copy of the connection to be in use then.
        sqliteHolder->close();
        sqliteHolder.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    } else {
        other->rollback();
    }
    // Only the lock has gone since the failed attempt, so this success shows that the attempt left
    // the table fit for another try.
    EXPECT_TRUE(check.KontrolaTabulek(false));
    EXPECT_TRUE(check.KontrolaTabulek(true));
}

// Any other failure names the table it happened at, ends the program and keeps the old version; the texts
// follow the active language.
TEST_P(TableCheck, FailureNamesTheTableAndEndsTheProgramInTheActiveLanguage) {
    // What one language should give: the text of the first box, that of the second with the
    // table's name, and the first line of the listing.
    struct Case {
        translations::Language language;
        QString failure, table, listingStart;
    };
    const Case cases[] = {
        {translations::English,
         QStringLiteral("Upgrade error! Wrong completion of file items. Contact service."),
         QStringLiteral("Error : m_CisTypRes"),
         QStringLiteral("---------- Upgrade initializing 05.03.2024 7:04:09 ----------")},
        {translations::Romanian,
         QStringLiteral(
             "Eroare de actualizare! Completare greșită a elementelor fișierului. Contactați service-ul."),
         QStringLiteral("Eroare : m_CisTypRes"),
         QStringLiteral("---------- actualizare pornită 05.03.2024 7:04:09 ----------")},
    };
    // Both engines want index names to be unique beyond a single table, so an index on m_TypOpr2
    // is enough to make the creation of m_CisTypRes fail.
    createTablesExcept({"m_CisTypRes"});
    // The name of one of the missing table's indexes is already taken.
    db().exec(QStringLiteral("CREATE INDEX \"m_CisTypRes_byTyp\" ON \"m_TypOpr2\" (\"Nazev\")")).finish();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The boxes of earlier passes stay in the list, so each pass looks only at the two added
        // after this count: 0 and 1 in the first, 2 and 3 in the second.
        const qsizetype before = boxes.shown().size();
        db().exec(QStringLiteral("DROP TABLE IF EXISTS \"m_CisTypRes\"")).finish(); // left by a pass before
        frmVypis.MemoHlaseni->clear();
        translations::LanguageDispatcher::instance().setActiveLanguage(c.language);
        // The result is kept and Czech is restored before anything is asserted. The dispatcher is
        // shared by the process, and a fatal assertion would otherwise leave the wrong language to
        // later tests.
        const bool passed = check.KontrolaTabulek(false);
        translations::LanguageDispatcher::instance().setActiveLanguage(translations::Czech);

        EXPECT_FALSE(passed);
        ASSERT_EQ(boxes.shown().size(), before + 2);
        EXPECT_EQ(boxes.shown()[before].icon, core::MessageIcon::Error);
        EXPECT_EQ(boxes.shown()[before].text, c.failure);
        EXPECT_EQ(boxes.shown()[before + 1].text, c.table);
        EXPECT_TRUE(frmVypis.MemoHlaseni->toPlainText().startsWith(c.listingStart));
    }
    EXPECT_EQ(terminations, 2);
    EXPECT_EQ(storedDate(), std::nullopt);
    // The text was written to the form's memo, but the form was not shown.
    EXPECT_TRUE(listing.shown.isEmpty());
}

TEST_P(TableCheck, DesignerRefusesWithoutDatabaseOrTable) {
    // One designer has no database at all. The other comes from the check and has one, but its
    // table isn't created yet, so the two refusals can be told apart.
    TNXTableDesigner unbound(catalogued(QStringLiteral("m_CisSklad")));
    TNXTableDesigner& bound = *check.designer(QStringLiteral("tdCisSklad"));
    // Returns an empty string when nothing is thrown, so comparing with the expected text also
    // fails if an operation wrongly succeeds. Exceptions of other types pass through.
    const auto message = [](const std::function<void()>& operation) {
        try {
            operation();
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    };
    const QString noDataset = QStringLiteral("No dataset assigned");
    const QString noTable = QStringLiteral("The table does not exist");
    EXPECT_EQ(message([&] { unbound.TableExists(); }), noDataset);
    EXPECT_EQ(message([&] { unbound.StructureMatches(); }), noDataset);
    EXPECT_EQ(message([&] { unbound.UpgradeTable(); }), noDataset);
    EXPECT_EQ(message([&] { unbound.CreateTableFromDictionary(); }), noDataset);
    EXPECT_EQ(message([&] { bound.StructureMatches(); }), noTable);
    EXPECT_EQ(message([&] { bound.UpgradeTable(); }), noTable);

    // Creating replaces a table of that name; a name the engine refuses raises the designer's error.
    db::createTable(db(), catalogued(QStringLiteral("m_CisSklad")));
    db::insertRecord(db(), catalogued(QStringLiteral("m_CisSklad")), {{"Cislo", "01"}, {"Nazev", "Hlavní"}});
    bound.CreateTableFromDictionary();
    // The empty text stands for no rows: the row inserted above went with the replaced table.
    EXPECT_EQ(test::rowsText(test::tableRows(db(), catalogued("m_CisSklad"), {"Cislo"})), "");
    EXPECT_TRUE(bound.StructureMatches());
    // The name is taken by an index of the table just created, and both engines keep tables and
    // indexes in one namespace.
    EXPECT_EQ(message([&] { bound.CreateTableFromDictionary(QStringLiteral("m_CisSklad_byCislo")); }),
              QStringLiteral("Chyba při vytváření tabulky."));
}

// With Interactive, values left behind are shown until "Yes to All".
TEST_P(TableCheck, InteractiveUpgradeShowsWhatWasLeftBehind) {
    const db::TableDef older = olderForm(
        "m_CisSklad", [](db::TableDef& t) { t.fields << numberField("Stary") << numberField("Starsi"); });
    db::createTable(db(), older);
    TNXTableDesigner& designer = *check.designer(QStringLiteral("tdCisSklad"));
    designer.Interactive = true;
    // The answer given to the first box, about Stary, also covers Starsi. Two surplus fields
    // therefore lead to one box; with a single field the test couldn't show that.
    boxes.answer({core::MessageButton::YesToAll});

    designer.UpgradeTable();

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Stary: ")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(designer.StructureMatches());
}

TEST_P(TableCheck, PackingKeepsRowsAndShowsAnError) {
    createTablesExcept({});
    const db::TableDef& machines = catalogued(QStringLiteral("m_Stroje"));
    {
        // One transaction around all 2000 rows spares a commit for each of them.
        db::TransactionGuard work(db());
        db::RowInserter insert(db(), machines, {QStringLiteral("EvidCislo"), QStringLiteral("Nazev")});
        // 2000 names of 50 characters make about 100,000 characters, enough to fill many pages
        // that the deletion below then frees.
        for (int i = 0; i < 2000; ++i)
            insert.insert({QStringLiteral("S%1").arg(i), QString(50, QLatin1Char('n'))});
        work.commit();
    }
    db().exec(QStringLiteral("DELETE FROM \"m_Stroje\" WHERE \"EvidCislo\" <> 'S7'")).finish();
    // Asks SQLite for the number of unused pages in the file. The -1 for a missing answer fails
    // both the check before packing and the one after it.
    const auto freePages = [this] {
        QSqlQuery q = db().exec(QStringLiteral("PRAGMA freelist_count"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    if (GetParam() == db::Engine::Sqlite) {
        ASSERT_GT(freePages(), 0);
    }

    check.ZhutnitTabulky();

    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(test::rowsText(test::tableRows(db(), machines, {"EvidCislo"})), "S7");
    if (GetParam() == db::Engine::Sqlite) {
        EXPECT_EQ(freePages(), 0);
    }

    db::TransactionGuard open(db()); // packing cannot run inside a transaction
    check.ZhutnitTabulky();
    // The first packing showed no box, so this one belongs to the second call: the error is shown
    // to the user and not thrown at the caller.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("inside a transaction")));
}

// Parameterised tests run only once they are instantiated; GetParam tells them which engine they
// are on.
VTX_INSTANTIATE_FOR_ENGINES(TableCheck);

} // namespace
