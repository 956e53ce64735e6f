/*
 * Checks how a central database is created, seeded with the demo plant, replaced by force, brought
 * up to date and rolled back after a failure. The parameterised tests take a connection from the
 * fixture, run initCentralDatabase or addProjectTables on it, and read the result back through
 * rows(), count() or summarize(). Plant dates hang on a fixed day, so the results do not move with
 * the calendar. The last two tests set up their own databases, because they need a second
 * PostgreSQL role or an embedded file on disk.
 */
#include "vtx/vtxdbcore/CentralDatabase.h"

#include "vtx/db/ClientRegistry.h"
#include "vtx/db/Currency.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PasswordHash.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/vtxdbcore/Summary.h"

#include <QFileInfo>
#include <QSet>
#include <functional>

using namespace vtx;
using namespace vtx::vtxdb;
using db::Catalogue;
using db::Currency;

namespace {

const QDate kToday(2026, 3, 2);
const QString kDocuments = QStringLiteral("/srv/vtx/documents/Vortanex");

// The trailing members of DemoPlant keep their empty defaults, so the plant runs under the data
// text's own installation code.
DemoPlant demo(const QString& data = builtInDemoData()) {
    return {data, kToday, kDocuments};
}

// A broken line after everything else, so that the failure comes once tables and rows exist.
DemoPlant brokenDemo() {
    return demo(builtInDemoData() + QStringLiteral("\n[Param] NoSuchField\nx\n"));
}

// Both helpers look the table up in the central catalogue, so a table made by hand, such as
// Foreign below, has to be checked with tableExists() or summarize() instead.
class CentralDatabase : public test::EngineTest {
protected:
    // The named fields of every row, converted from storage by their catalogue types.
    QList<QVariantMap> rows(const QString& table, const QStringList& fields) {
        const db::TableDef& def = Catalogue::central().require(table);
        QStringList columns;
        // PostgreSQL folds unquoted names to lower case, so the mixed-case field names must be
        // quoted.
        for (const QString& f : fields)
            columns << db::SqlDialect::quote(f);
        // There is no ORDER BY, so a caller must not rely on the order of the rows.
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM %2")
                                    .arg(columns.join(QStringLiteral(", ")), db::SqlDialect::quote(table)));
        QList<QVariantMap> out;
        while (q.next()) {
            QVariantMap row;
            // Column i belongs to fields[i] because the select list was built in the same order.
            // The looked-up field is dereferenced, so each name passed in must be a field of this
            // table.
            for (int i = 0; i < fields.size(); ++i)
                row[fields[i]] = db().dialect().fromStorage(*def.field(fields[i]), q.value(i));
            out << row;
        }
        return out;
    }
    qint64 count(const QString& table) {
        // One column is enough to count rows, and the first spares the caller from naming one.
        return rows(table, {Catalogue::central().require(table).fields[0].name}).size();
    }
};

// The pending reports come in every state the pending list colours, their attachment files are written into
// the document folder, and the main diagnostics and further points include a machine with points only.
TEST_P(CentralDatabase, DemoPlantHasPendingReportsWithAttachmentFilesAndDiagnosticPoints) {
    QTemporaryDir documents;
    // The plant gets a real temporary folder here instead of kDocuments, because the test looks
    // for the attachment files on disk.
    initCentralDatabase(db(), {false, DemoPlant{builtInDemoData(), kToday, documents.path()}});
    int nove = 0, odsunute = 0, vracene = 0, poKontrole = 0;
    for (const QVariantMap& h :
         rows(QStringLiteral("Hlaseni"), {QStringLiteral("Vyrizeno"), QStringLiteral("Odsunuto"),
                                          QStringLiteral("JeVraceno"), QStringLiteral("KontrolaDne")})) {
        const bool vyrizeno = h[QStringLiteral("Vyrizeno")].toBool();
        const bool odsunuto = h[QStringLiteral("Odsunuto")].toBool();
        // A bool adds 0 or 1. A report that is neither settled nor put off adds 1 to nove; one
        // that is put off adds 0 there and 1 to odsunute.
        nove += !vyrizeno && !odsunuto;
        odsunute += odsunuto;
        vracene += h[QStringLiteral("JeVraceno")].toBool();
        const QDateTime kontrola = h[QStringLiteral("KontrolaDne")].toDateTime();
        // The validity test has to stay: an invalid QDate sorts before real dates, so a report
        // without a check day would count as overdue. A check day equal to kToday does not count.
        poKontrole += kontrola.isValid() && kontrola.date() < kToday;
    }
    EXPECT_GE(nove, 3);
    EXPECT_GE(odsunute, 3);
    EXPECT_GE(vracene, 1);
    EXPECT_GE(poKontrole, 2);
    int soubory = 0;
    for (const QVariantMap& d :
         rows(QStringLiteral("DokumentyHla"), {QStringLiteral("FileName"), QStringLiteral("FilePath")})) {
        // Rows named web are left out of the file checks and of the count, so the two expected
        // attachments are files on disk.
        if (d[QStringLiteral("FileName")] == QStringLiteral("web"))
            continue;
        EXPECT_TRUE(d[QStringLiteral("FilePath")].toString().startsWith(documents.path()));
        EXPECT_TRUE(QFileInfo::exists(d[QStringLiteral("FilePath")].toString()));
        ++soubory;
    }
    EXPECT_GE(soubory, 2);
    QSet<QString> hlavni, body;
    for (const QVariantMap& m :
         rows(QStringLiteral("Stroje"), {QStringLiteral("EvidCislo"), QStringLiteral("Diagnostika")}))
        if (!m[QStringLiteral("Diagnostika")].toString().isEmpty())
            hlavni << m[QStringLiteral("EvidCislo")].toString();
    for (const QVariantMap& p : rows(QStringLiteral("DGoStavy"), {QStringLiteral("EvidCislo")}))
        body << p[QStringLiteral("EvidCislo")].toString();
    EXPECT_FALSE(hlavni.isEmpty());
    // Set difference: with points for machines A and B and a main diagnosis for A only, B remains
    // and the check passes.
    EXPECT_FALSE((body - hlavni).isEmpty()) << "a machine with points only";
    const auto param = rows(QStringLiteral("Param"), {QStringLiteral("JeColDleKontrolaDne")});
    EXPECT_TRUE(param[0][QStringLiteral("JeColDleKontrolaDne")].toBool());
}

TEST_P(CentralDatabase, InitCreatesEveryCentralTableEmpty) {
    initCentralDatabase(db(), {});
    for (const db::TableDef& t : Catalogue::central().tables()) {
        EXPECT_TRUE(db().tableExists(t.name)) << t.name.toStdString();
        EXPECT_EQ(count(t.name), 0) << t.name.toStdString();
    }
    const Summary summary = summarize(db());
    // The comparison is exact, so a table outside the catalogue that summarize() counts would fail
    // here, as would a missing one.
    EXPECT_EQ(summary.tableCount, Catalogue::central().tables().size());
    EXPECT_EQ(summary.totalRows, 0);
    EXPECT_TRUE(summary.installationCode.isEmpty());
}

TEST_P(CentralDatabase, DemoPlantIsReadyForBothPrograms) {
    initCentralDatabase(db(), {false, demo()});

    const auto param =
        rows(QStringLiteral("Param"), {QStringLiteral("AdrKod"), QStringLiteral("CisSkladDokl"),
                                       QStringLiteral("DocPath"), QStringLiteral("DenniTestHlasKdy")});
    // This must stop the test, not just record a failure, because param[0] is read next.
    ASSERT_EQ(param.size(), 1);
    EXPECT_EQ(param[0][QStringLiteral("AdrKod")], QStringLiteral("100001"));
    EXPECT_EQ(param[0][QStringLiteral("CisSkladDokl")].toInt(), 1);
    EXPECT_EQ(param[0][QStringLiteral("DocPath")], kDocuments);
    EXPECT_EQ(param[0][QStringLiteral("DenniTestHlasKdy")].toTime(), QTime(6, 30));
    EXPECT_EQ(summarize(db()).installationCode, QStringLiteral("100001"));

    // Terminal users log in with their name as password, compared in upper case, and have parameters.
    QSet<qlonglong> withParams;
    // Collected first, so that each terminal user below can be looked up by KODUIS in one pass.
    for (const QVariantMap& p : rows(QStringLiteral("UisParam"), {QStringLiteral("KodUIS")}))
        withParams << p[QStringLiteral("KodUIS")].toLongLong();
    QStringList terminalUsers;
    for (const QVariantMap& u :
         rows(QStringLiteral("Uis"), {QStringLiteral("KODUIS"), QStringLiteral("JMENOUIS"),
                                      QStringLiteral("HESLO"), QStringLiteral("JeKivo")})) {
        if (!u[QStringLiteral("JeKivo")].toBool())
            continue;
        const QString name = u[QStringLiteral("JMENOUIS")].toString();
        terminalUsers << name;
        EXPECT_TRUE(verifyPassword(name.toUpper(), u[QStringLiteral("HESLO")].toString()))
            << name.toStdString();
        // The counter-check shows that the stored value does not accept just anything.
        EXPECT_FALSE(verifyPassword(QStringLiteral("WRONG"), u[QStringLiteral("HESLO")].toString()));
        EXPECT_TRUE(withParams.contains(u[QStringLiteral("KODUIS")].toLongLong())) << name.toStdString();
    }
    EXPECT_EQ(terminalUsers.size(), 3);

    // The machine tree: every parent exists, every path ends at the root -1, a mounted tool hangs under its
    // machine.
    QHash<qlonglong, QVariantMap> byId;
    QHash<QString, QVariantMap> byCode;
    for (const QVariantMap& m :
         rows(QStringLiteral("Stroje"),
              {QStringLiteral("ID"), QStringLiteral("ParentID"), QStringLiteral("EvidCislo"),
               QStringLiteral("JeNastroj"), QStringLiteral("PripojenK")})) {
        // Two indexes over the same rows: parents are found by ID, mounting points by EvidCislo.
        byId.insert(m[QStringLiteral("ID")].toLongLong(), m);
        byCode.insert(m[QStringLiteral("EvidCislo")].toString(), m);
    }
    EXPECT_GE(byId.size(), 30);
    // insert() replaces an entry with an equal key, so a code used twice leaves byCode smaller: 31
    // machines with one shared code give 31 IDs but 30 codes.
    EXPECT_EQ(byCode.size(), byId.size());
    int mountedTools = 0;
    for (const QVariantMap& m : byId) {
        qlonglong parent = m[QStringLiteral("ParentID")].toLongLong();
        // The step limit ends the walk when parents form a cycle. In a chain C, B, A, root, the
        // walk from C takes two steps, and no path without a cycle needs more steps than there are
        // machines; a walk that runs out still holds a parent other than -1 and fails below.
        for (int steps = 0; parent != -1 && steps <= byId.size(); ++steps) {
            // Stopping here also protects the loop: operator[] on a missing key would insert an
            // empty entry into the hash being iterated.
            ASSERT_TRUE(byId.contains(parent)) << m[QStringLiteral("EvidCislo")].toString().toStdString();
            parent = byId[parent][QStringLiteral("ParentID")].toLongLong();
        }
        EXPECT_EQ(parent, -1) << "cycle above " << m[QStringLiteral("EvidCislo")].toString().toStdString();
        const QString mountedOn = m[QStringLiteral("PripojenK")].toString();
        if (!mountedOn.isEmpty()) {
            ++mountedTools;
            EXPECT_TRUE(m[QStringLiteral("JeNastroj")].toBool());
            // A fatal check again, since the lookups by mountedOn below would otherwise add an
            // empty machine and compare against it.
            ASSERT_TRUE(byCode.contains(mountedOn)) << mountedOn.toStdString();
            EXPECT_FALSE(byCode[mountedOn][QStringLiteral("JeNastroj")].toBool());
            EXPECT_EQ(m[QStringLiteral("ParentID")], byCode[mountedOn][QStringLiteral("ID")]);
        }
    }
    // Without a mounted tool the checks inside the branch would never run and the test would pass
    // without proving them.
    EXPECT_GT(mountedTools, 0);

    // Plan lines name existing machines and kinds and lie around today.
    QSet<QString> kinds;
    for (const QVariantMap& k : rows(QStringLiteral("StupneUdrzby"), {QStringLiteral("Nazev")}))
        kinds << k[QStringLiteral("Nazev")].toString();
    const auto plan = rows(QStringLiteral("Plan"), {QStringLiteral("EvidCisloStroje"),
                                                    QStringLiteral("DruhUdrzby"), QStringLiteral("DatumP")});
    EXPECT_FALSE(plan.isEmpty());
    for (const QVariantMap& line : plan) {
        EXPECT_TRUE(byCode.contains(line[QStringLiteral("EvidCisloStroje")].toString()));
        EXPECT_TRUE(kinds.contains(line[QStringLiteral("DruhUdrzby")].toString()));
        // daysTo() is negative for past dates, hence qAbs. Around 2 March 2026 the window runs
        // from 1 January to 1 May, both days included.
        EXPECT_LE(qAbs(kToday.daysTo(line[QStringLiteral("DatumP")].toDateTime().date())), 60);
    }
    // A personal repair code names a maintenance kind, so the work records pushed under it are written.
    for (const QVariantMap& p : rows(QStringLiteral("UisParam"), {QStringLiteral("ImplOsOpr")})) {
        const QString kod = p[QStringLiteral("ImplOsOpr")].toString();
        EXPECT_TRUE(kod.isEmpty() || kinds.contains(kod)) << kod.toStdString();
    }

    // Stock: location rows sum up to store rows, store rows to the material totals, at exact values, and
    // every location exists in its store.
    QSet<QString> locations;
    // The store is part of the key, so equal location codes in two stores stay apart: store 01 and
    // location X give 01/X.
    for (const QVariantMap& l :
         rows(QStringLiteral("CisSklUmist"), {QStringLiteral("Sklad"), QStringLiteral("Kod")}))
        locations << l[QStringLiteral("Sklad")].toString() + QLatin1Char('/') +
                         l[QStringLiteral("Kod")].toString();
    QHash<QString, double> perStore, perLocation;
    QHash<QString, Currency> valuePerStore;
    for (const QVariantMap& s :
         rows(QStringLiteral("SkladStav"),
              {QStringLiteral("KodMat"), QStringLiteral("Mnozstvi"), QStringLiteral("PocStavKc")})) {
        perStore[s[QStringLiteral("KodMat")].toString()] += s[QStringLiteral("Mnozstvi")].toDouble();
        // The reference points into the hash and is valid only until the next insertion; nothing
        // is inserted between taking it and writing the sum back.
        Currency& v = valuePerStore[s[QStringLiteral("KodMat")].toString()];
        v = v + s[QStringLiteral("PocStavKc")].value<Currency>();
    }
    for (const QVariantMap& s :
         rows(QStringLiteral("SkladStavUmist"), {QStringLiteral("KodMat"), QStringLiteral("CisSklad"),
                                                 QStringLiteral("Umisteni"), QStringLiteral("Mnozstvi")})) {
        perLocation[s[QStringLiteral("KodMat")].toString()] += s[QStringLiteral("Mnozstvi")].toDouble();
        EXPECT_TRUE(locations.contains(s[QStringLiteral("CisSklad")].toString() + QLatin1Char('/') +
                                       s[QStringLiteral("Umisteni")].toString()));
    }
    const auto materials =
        rows(QStringLiteral("MatCis"),
             {QStringLiteral("KodMat"), QStringLiteral("Mnozstvi"), QStringLiteral("PocStavKc"),
              QStringLiteral("Cena"), QStringLiteral("Umisteni")});
    EXPECT_GE(materials.size(), 50);
    for (const QVariantMap& m : materials) {
        const QString code = m[QStringLiteral("KodMat")].toString();
        EXPECT_GT(m[QStringLiteral("Mnozstvi")].toDouble(), 0) << code.toStdString();
        // value() gives 0 for a material without stock rows, and the quantity was just required to
        // be above 0, so missing store rows show up as a difference here. The doubles are compared
        // without tolerance, so the generated quantities must add up exactly.
        EXPECT_EQ(m[QStringLiteral("Mnozstvi")].toDouble(), perStore.value(code)) << code.toStdString();
        EXPECT_EQ(perLocation.value(code), perStore.value(code)) << code.toStdString();
        EXPECT_EQ(m[QStringLiteral("PocStavKc")].value<Currency>(), valuePerStore.value(code))
            << code.toStdString();
        // the usual location, which receipt lines take, is one of the first store's
        EXPECT_TRUE(locations.contains(QStringLiteral("01/") + m[QStringLiteral("Umisteni")].toString()))
            << code.toStdString();
    }
}

TEST_P(CentralDatabase, SecondInitIsRefusedAndChangesNothing) {
    initCentralDatabase(db(), {false, demo()});
    const Summary before = summarize(db());
    try {
        initCentralDatabase(db(), {false, demo()});
        FAIL() << "a second init went through";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidState);
        // The refusal counts tables through ownTables() and the test through summarize(), so this
        // also holds the two counts together. The plural is certain because the seeded database
        // has more than one table.
        const QString expected = QStringLiteral("already holds %1 tables (e.g. ").arg(before.tableCount);
        EXPECT_TRUE(e.message().contains(expected)) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QLatin1String("; use --force to replace them")));
    }
    const Summary after = summarize(db());
    EXPECT_EQ(after.tableCount, before.tableCount);
    EXPECT_EQ(after.totalRows, before.totalRows);
    // The refusal is thrown before initCentralDatabase opens its transaction, so none may be left
    // open.
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(CentralDatabase, ForceReplacesTheCatalogueTablesOnly) {
    initCentralDatabase(db(), {false, demo()});
    // The quotes keep the capital F, which the later tableExists() check asks for.
    db().exec(QStringLiteral("CREATE TABLE \"Foreign\" (x integer)"));
    // Force drops tables by walking the catalogue, not by listing what the database holds, which
    // is why Foreign survives. Without a demo the new tables stay empty.
    initCentralDatabase(db(), {true, std::nullopt});
    EXPECT_EQ(count(QStringLiteral("Uis")), 0);
    EXPECT_EQ(count(QStringLiteral("Stroje")), 0);
    // The one extra table is Foreign.
    EXPECT_EQ(summarize(db()).tableCount, Catalogue::central().tables().size() + 1);
    EXPECT_TRUE(db().tableExists(QStringLiteral("Foreign")));

    // Force also has to work over tables that are already there but empty; exactly one Param row
    // shows that the seeding ran once.
    initCentralDatabase(db(), {true, demo()});
    EXPECT_EQ(count(QStringLiteral("Param")), 1);
}

TEST_P(CentralDatabase, FailureMidwayLeavesNoTableBehind) {
    try {
        initCentralDatabase(db(), {false, brokenDemo()});
        FAIL() << "a demo line with an unknown field went through";
    } catch (const Error& e) {
        // The error names the value line, not the header with the unknown field. Counting line
        // breaks and adding 3 holds whether or not the built-in text ends in a line break.
        const int brokenLine = builtInDemoData().count(QLatin1Char('\n')) + 3;
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("demo data line %1 ([Param])").arg(brokenLine)))
            << e.message().toStdString();
        EXPECT_TRUE(e.fullMessage().contains(QLatin1String("NoSuchField"))) << e.fullMessage().toStdString();
    }
    // Tables and rows were made in one transaction, and both SQLite and PostgreSQL undo table
    // creation on rollback.
    EXPECT_EQ(summarize(db()).tableCount, 0);
    EXPECT_FALSE(db().inTransaction());

    // Runs without force on the same connection, so it passes only if the rollback left no table
    // that the refusal would find.
    initCentralDatabase(db(), {false, demo()});
    EXPECT_EQ(count(QStringLiteral("Param")), 1);
}

// The tables where pushes record what they applied come to a database set up before them, once.
TEST_P(CentralDatabase, AnOlderDatabaseGetsThePushKeyTables) {
    initCentralDatabase(db(), {false, demo()});
    // Dropping both tables from a complete database gives the state of one set up before they
    // existed, with its plant data still in place.
    for (const char* table : {"PushKeys", "PushKeyFiles"})
        db::dropTable(db(), QString::fromLatin1(table));
    addProjectTables(db());
    // The second call must find the tables and their unique index present and change nothing.
    addProjectTables(db());
    EXPECT_TRUE(db().tableExists(QStringLiteral("PushKeys")));
    EXPECT_TRUE(db().tableExists(QStringLiteral("PushKeyFiles")));
    EXPECT_EQ(count(QStringLiteral("Param")), 1);
}

// A database set up when the push keys' index allowed doubles: the update makes it unique, so that a second
// commit of one key fails; keys already recorded twice are named, and nothing of them is touched.
TEST_P(CentralDatabase, AnOlderPushKeyIndexBecomesUniqueOrItsDoublesAreNamed) {
    initCentralDatabase(db(), {});
    // A copy, so that clearing the unique flags leaves the shared catalogue as it is;
    // makePushKeysUnique still reads the unique index from there.
    db::TableDef older = Catalogue::central().require(QStringLiteral("PushKeys"));
    for (db::IndexDef& index : older.indexes)
        index.unique = false;
    const auto key = [&](const char* pushKey, const char* row) {
        db::insertRecord(db(), older,
                         {{QStringLiteral("PushKey"), QString::fromLatin1(pushKey)},
                          {QStringLiteral("CentralTable"), QStringLiteral("Hlaseni")},
                          {QStringLiteral("CentralRow"), QString::fromLatin1(row)}});
    };
    // The passes do not depend on each other, because the table is dropped and made anew with the
    // older index at the start of both.
    for (const bool doubled : {true, false}) {
        SCOPED_TRACE(doubled ? "doubled" : "clean");
        db::dropTable(db(), older.name);
        db::createTable(db(), older);
        key("k-1", "17");
        key("k-2", "18");
        if (doubled) {
            key("k-2", "19");
            try {
                addProjectTables(db());
                ADD_FAILURE() << "the doubled key went unnoticed";
            } catch (const Error& e) {
                // The keys are sorted and the rows of one key joined on one line, so k-2 appears
                // once with both its rows. k-1 was recorded once and must not be named.
                EXPECT_TRUE(e.message().contains(QStringLiteral("k-2: Hlaseni 18, Hlaseni 19")))
                    << e.message().toStdString();
                EXPECT_FALSE(e.message().contains(QStringLiteral("k-1")));
            }
            // The doubles are looked for before the old index is dropped, so all three rows are
            // still there after the error.
            EXPECT_EQ(count(QStringLiteral("PushKeys")), 3);
            continue;
        }
        addProjectTables(db());
        // The first call swaps the index; the second finds it unique and skips it.
        addProjectTables(db());
        EXPECT_EQ(count(QStringLiteral("PushKeys")), 2);
        // The insert goes through the older definition, so it is the index in the database that
        // rejects the repeated key.
        EXPECT_THROW(key("k-1", "20"), Error);
        EXPECT_EQ(count(QStringLiteral("PushKeys")), 2);
    }
}

// GoogleTest runs the TEST_P bodies above only for the parameters supplied here. The tests below
// are plain ones and run once.
VTX_INSTANTIATE_FOR_ENGINES(CentralDatabase);

// A database from before the registry's functions: the table as the first program to connect created it.
void createOlderRegistry(db::Database& db) {
    // In PostgreSQL a new table belongs to the role that made it, and other ordinary roles have no
    // rights on it until they are granted. The set-ups under test have to change that.
    db.exec(QStringLiteral(
                "CREATE TABLE vtx_client_registry (backend_pid integer PRIMARY KEY, backend_start "
                "timestamptz NOT NULL, name text NOT NULL, flag boolean NOT NULL, host text NOT NULL, "
                "process_id bigint NOT NULL, registered_at timestamptz NOT NULL)"))
        .finish();
}

TEST(CentralDatabaseRegistry, InitAndAnUpdateOfAnOlderDatabaseLetEveryRoleRegister) {
    const std::function<void(db::Database&)> setUps[] = {
        [](db::Database& db) { initCentralDatabase(db, {}); },
        [](db::Database& db) { addProjectTables(db); },
    };
    for (const auto& setUp : setUps) {
        test::ScratchDatabase scratch(db::Engine::Postgres);
        test::PlainRole role;
        {
            // The inner block ends the connections before the role and then the scratch database
            // are destroyed, in reverse order of their declaration.
            auto owner = scratch.connect();
            createOlderRegistry(*owner);
            setUp(*owner);
            // The table's owner could register in any case; only a connection under the plain role
            // shows that the rights were granted.
            auto terminalDb = scratch.connectAs(role.name());
            auto terminal = db::ClientRegistry::open(*terminalDb);
            terminal->registerClient(QStringLiteral("12/VTX[KivoVTX]"), true);
            ASSERT_EQ(terminal->clients().size(), 1);
            EXPECT_EQ(terminal->clients()[0].name, QStringLiteral("12/VTX[KivoVTX]"));
        }
    }
}

TEST(CentralDatabaseFile, FailedInitRemovesTheNewEmbeddedFileOnly) {
    QTemporaryDir folder;
    // A bare alias means an embedded database, so the target is Novy.db in the temporary folder.
    const Target target{parseConnection(QStringLiteral("Novy")), {}, folder.path()};
    const QString file = folder.filePath(QStringLiteral("Novy.db"));
    // No tables were found on opening, so the file counts as new: the failed call closes the
    // database first and then deletes the file.
    EXPECT_THROW(initCentralDatabase(target, {false, brokenDemo()}), Error);
    EXPECT_FALSE(QFileInfo::exists(file));

    initCentralDatabase(target, {});
    // This time the file already holds tables when it is opened, so the refusal must leave it on
    // disk.
    EXPECT_THROW(initCentralDatabase(target, {}), Error);
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
