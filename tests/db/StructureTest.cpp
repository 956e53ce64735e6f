/*
 * Runs the structure functions against real scratch databases: comparing a table with its
 * definition, rebuilding it into the current one, and packing it. Most tests create a table from
 * an altered copy of a catalogue definition, fill it, call the function and then ask
 * compareStructure what still differs, where an empty answer means a match. The rebuild tests also
 * check what must survive: rows, the auto number counter, and the old table when the rebuild
 * fails. Tests of the Structure fixture are instantiated per engine, so expected type names,
 * collations and defaults are taken from the dialect or chosen by engine.
 */
#include "vtx/db/Structure.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QRandomGenerator>
#include <QThread>

using namespace vtx;
using namespace vtx::db;

namespace {

// Readable on failure: one line per difference, in a fixed order.
std::string lines(QStringList list) {
    // Both sides of a comparison pass through here, so the tests do not depend on the order in
    // which differences are reported. An empty list gives an empty string.
    list.sort();
    return list.join(QLatin1Char('\n')).toStdString();
}

FieldDef newField(const char* name, FieldType type, int size = 0) {
    FieldDef f;
    f.name = QLatin1String(name);
    f.type = type;
    f.size = size;
    return f;
}

// Returns a reference into t, so callers edit the definition in place. The name must be one of t's
// fields, as the index is used unchecked.
FieldDef& fieldOf(TableDef& t, const char* name) {
    return t.fields[t.fieldIndex(QLatin1String(name))];
}

// Bytes that no engine can compress.
QByteArray noise(int size) {
    // The size should be a multiple of 4: the fill writes whole 32-bit words and would leave a
    // remainder uninitialized.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

class Structure : public test::EngineTest {};

TEST_P(Structure, FreshCatalogueTablesMatch) {
    for (const TableDef& t : Catalogue::local().tables()) {
        createTable(db(), t);
        EXPECT_EQ(lines(compareStructure(db(), t)), "") << t.name.toStdString();
    }
}

// One way in which a real table can differ from its definition. The change is applied to the
// definition the table is created from, and differences gives the lines expected when that table
// is compared with the untouched one. It takes the dialect because the texts depend on the engine.
// The what text also becomes part of the table name, so it must be different for each variation.
struct Variation {
    const char* base;
    const char* what;
    std::function<void(TableDef&)> change;
    std::function<QStringList(const SqlDialect&)> differences;
};

TEST_P(Structure, ComparisonNamesEachDifference) {
    // Asks the dialect for the column type, so that the expected text holds on either engine.
    const auto type = [](const SqlDialect& d, FieldType t, int size) {
        FieldDef f;
        f.type = t;
        f.size = size;
        return d.columnType(f);
    };
    // The altered definition is what the table has and the catalogue is what it should have. A
    // field added here is therefore reported as not in the catalogue, and one removed here as
    // missing.
    const QList<Variation> variations = {
        {"m_CisSklad", "added field", [](TableDef& t) { t.fields << newField("Extra", FieldType::Int32); },
         [](const SqlDialect&) {
             return QStringList{QStringLiteral("field Extra is not in the catalogue")};
         }},
        {"m_CisSklad", "dropped field", [](TableDef& t) { t.fields.removeLast(); },
         [](const SqlDialect&) { return QStringList{QStringLiteral("field JeHlavni is missing")}; }},
        {"m_CisSklad", "retyped field", [](TableDef& t) { fieldOf(t, "Nazev").size = 50; },
         [&](const SqlDialect& d) {
             // The table really has size 50, so that comes first; the catalogue's 100 is the
             // expected one.
             return QStringList{
                 QStringLiteral("field Nazev: type %1, expected %2")
                     .arg(type(d, FieldType::ShortString, 50), type(d, FieldType::ShortString, 100))};
         }},
        {"m_InvHl", "auto number", [](TableDef& t) { fieldOf(t, "PorInv").type = FieldType::Int32; },
         [&](const SqlDialect& d) {
             // The column type is the same on both sides and only the numbering is lost, so one
             // argument fills both places of %1.
             const QString integer = type(d, FieldType::Int32, 0);
             return QStringList{
                 QStringLiteral("field PorInv: type %1, expected %1 auto number").arg(integer)};
         }},
        {"m_CisSklad", "required", [](TableDef& t) { fieldOf(t, "Nazev").required = false; },
         [](const SqlDialect&) {
             return QStringList{QStringLiteral("field Nazev: optional, expected required")};
         }},
        {"m_CisSklad", "default", [](TableDef& t) { fieldOf(t, "JeHlavni").defaultValue.reset(); },
         [](const SqlDialect& d) {
             // The same false default is spelled 0 on SQLite, but as the word on the other engine.
             return QStringList{
                 QStringLiteral("field JeHlavni: default none, expected '%1'")
                     .arg(d.engine() == Engine::Sqlite ? QStringLiteral("0") : QStringLiteral("false"))};
         }},
        {"m_CisSklad", "order", [](TableDef& t) { t.fields.swapItemsAt(2, 3); },
         [](const SqlDialect&) {
             // Only the two swapped fields are named; those still in their place stay out of the
             // message.
             return QStringList{QStringLiteral("fields in order JednaLokaceCisSkl, JeHlidaniMinim, expected "
                                               "JeHlidaniMinim, JednaLokaceCisSkl")};
         }},
        {"m_CisSklad", "index keys", [](TableDef& t) { t.indexes[0].fields[0].descending = true; },
         [](const SqlDialect&) {
             return QStringList{QStringLiteral("index byCislo: keys (Cislo desc), expected (Cislo)")};
         }},
        {"m_CisSklad", "index dropped", [](TableDef& t) { t.indexes.clear(); },
         [](const SqlDialect& d) {
             // One change, two differences: an indexed text field is created with the Czech
             // collation, so a table made without the index also has the default collation on
             // Cislo.
             return QStringList{
                 QStringLiteral("index byCislo is missing"),
                 QStringLiteral("field Cislo: collation default, expected %1").arg(d.czechCollation())};
         }},
        {"m_CisSklad", "index added",
         [](TableDef& t) {
             t.indexes << IndexDef{QStringLiteral("byNazev"), {{QStringLiteral("Nazev")}}};
         },
         [](const SqlDialect& d) {
             // The reverse of the dropped index: the extra index gives Nazev the Czech collation
             // where the catalogue expects the default.
             return QStringList{
                 QStringLiteral("field Nazev: collation %1, expected default").arg(d.czechCollation()),
                 QStringLiteral("index byNazev is not in the catalogue")};
         }},
    };
    for (const Variation& v : variations) {
        const TableDef& expected = Catalogue::local().require(QLatin1String(v.base));
        // Works on a copy, because the catalogue's definition is still needed as the expected
        // side.
        TableDef changed = expected;
        v.change(changed);
        // Turns "added field" into v_added_field, so the variations can stand side by side in one
        // database.
        const QString table =
            QStringLiteral("v_") + QString::fromLatin1(v.what).replace(QLatin1Char(' '), QLatin1Char('_'));
        createTable(db(), changed, table);
        EXPECT_EQ(lines(compareStructure(db(), expected, table)), lines(v.differences(db().dialect())))
            << v.what;
        EXPECT_FALSE(structureMatches(db(), expected, table)) << v.what;
    }
    // A table that does not exist is an error, not a list of missing fields.
    EXPECT_THROW(compareStructure(db(), Catalogue::local().tables()[0], QStringLiteral("nowhere")), Error);
}

// m_InvHl as an older program left it: KdoKon longer, DatumKonce as text, Nazev not yet there, Zastarale
// still there.
TableDef olderInventoryHeads() {
    TableDef old = Catalogue::local().require(QStringLiteral("m_InvHl"));
    // Longer than the current 30 characters, so the rebuild has to shorten the stored texts.
    fieldOf(old, "KdoKon").size = 60;
    fieldOf(old, "DatumKonce").type = FieldType::ShortString;
    fieldOf(old, "DatumKonce").size = 20;
    old.fields.removeAt(old.fieldIndex(QStringLiteral("Nazev")));
    old.fields << newField("Zastarale", FieldType::ShortString, 10);
    return old;
}

// Fills a table of the older form; def must still have Zastarale and a text DatumKonce. The count
// has to stay a single digit, because it is put behind a fixed zero in the date text. Row 2 gets a
// word instead of a date, for the copy to stumble on. KdoKon becomes 4 times 14 characters, 56 in
// all, which fits the old 60 but not the current 30.
void insertInventoryHeads(Database& db, const TableDef& def, int count) {
    RowInserter insert(db, def,
                       {QStringLiteral("DatumInv"), QStringLiteral("KdoInv"), QStringLiteral("KdoKon"),
                        QStringLiteral("DatumKonce"), QStringLiteral("Zastarale")});
    for (int i = 1; i <= count; ++i)
        insert.insert({QDateTime(QDate(2026, 1, i), QTime(8, 0)), QStringLiteral("novak"),
                       QStringLiteral("Kontroloval %1 ").arg(i).repeated(4),
                       i == 2 ? QStringLiteral("nikdy") : QStringLiteral("2026-02-0%1").arg(i),
                       QStringLiteral("pryč")});
}

TEST_P(Structure, RebuildKeepsRowsAndNumbering) {
    const TableDef& current = Catalogue::local().require(QStringLiteral("m_InvHl"));
    const TableDef old = olderInventoryHeads();
    createTable(db(), old);
    insertInventoryHeads(db(), old, 3);
    // Leaves 2 as the highest number present while 3 is the highest issued, so a counter derived
    // from the remaining rows would show up below as a repeated 3.
    db().exec(QStringLiteral("DELETE FROM \"m_InvHl\" WHERE \"PorInv\" = 3")).finish();
    ASSERT_FALSE(structureMatches(db(), current));

    std::vector<qint64> progress;
    // The callback is told the rows done so far and the total. Two rows are left after the delete,
    // and it is expected once for each, with 1 and then 2.
    const CopyReport report = rebuildTable(db(), current, {}, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 2);
        progress.push_back(done);
    });

    EXPECT_EQ(lines(compareStructure(db(), current)), "");
    // The rebuild uses this name for its working table, so none may be left once it has finished.
    EXPECT_FALSE(db().tableExists(QStringLiteral("m_InvHl_new")));
    EXPECT_EQ(report.rows, 2);
    EXPECT_EQ(progress, (std::vector<qint64>{1, 2}));
    // A field of the old table with no counterpart in the new one is reported once for the table,
    // not for each row.
    ASSERT_EQ(report.unmatched.size(), 1);
    EXPECT_EQ(report.unmatched[0].field, QStringLiteral("Zastarale"));
    ASSERT_EQ(report.skipped.size(), 1); // "nikdy" is no date; the row stays
    EXPECT_EQ(report.skipped[0].row, 2);
    EXPECT_EQ(report.skipped[0].field, QStringLiteral("DatumKonce"));

    const QStringList fields = {QStringLiteral("PorInv"), QStringLiteral("KdoInv"), QStringLiteral("KdoKon"),
                                QStringLiteral("DatumKonce"), QStringLiteral("Nazev")};
    // KdoKon is cut to 30 characters, "2026-02-01" has become a date at midnight, the unreadable
    // date is null, and Nazev is null because the old table had no such field.
    EXPECT_EQ(test::rowsText(test::tableRows(db(), current, fields)),
              test::rowsText({
                  {1, QStringLiteral("novak"), QStringLiteral("Kontroloval 1 Kontroloval 1 Ko"),
                   QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QVariant()},
                  {2, QStringLiteral("novak"), QStringLiteral("Kontroloval 2 Kontroloval 2 Ko"), QVariant(),
                   QVariant()},
              }));

    // Numbering goes on after the highest number ever issued (3, deleted), also after an explicit one.
    RowInserter insert(db(), current,
                       {QStringLiteral("PorInv"), QStringLiteral("DatumInv"), QStringLiteral("KdoInv")});
    // Gets 4, since 3 was already issued; the explicit 10 then lifts the counter, so the last row
    // gets 11.
    insert.insert({QVariant(), QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("a")});
    insert.insert({10, QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("b")});
    insert.insert({QVariant(), QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("c")});
    EXPECT_EQ(test::rowsText(test::tableRows(db(), current, {QStringLiteral("PorInv")})), "1\n2\n4\n10\n11");
}

// Working copies made before auto numbers could repeat hold them as the engine's own row identity.
TEST(SqliteStructure, OlderAutoNumberFormIsRebuiltKeepingRowsAndCounter) {
    test::ScratchDatabase scratch(Engine::Sqlite);
    const std::unique_ptr<Database> db = scratch.connect();
    const TableDef& current = Catalogue::local().require(QStringLiteral("m_InvHl"));
    // Takes just the first statement, the one that creates the table, and runs it in altered form;
    // any others of the dialect's list are left out, because SQLite's own key does the numbering
    // in this form.
    QString older = db->dialect().createTable(current, current.name).first();
    older.replace(QStringLiteral("\"PorInv\" INTEGER"),
                  QStringLiteral("\"PorInv\" INTEGER PRIMARY KEY AUTOINCREMENT"));
    db->exec(older).finish();
    // The indexes are those of the current definition, so the form of PorInv remains the single
    // difference found below.
    for (const QString& sql : db->dialect().createIndexes(current, current.name))
        db->exec(sql).finish();
    RowInserter insert(*db, current,
                       {QStringLiteral("PorInv"), QStringLiteral("DatumInv"), QStringLiteral("KdoInv")});
    for (const char* who : {"a", "b", "c"})
        insert.insert({QVariant(), QDateTime(QDate(2026, 1, 1), QTime()), QLatin1String(who)});
    // As the highest row is gone, only the stored counter still knows that 3 was issued.
    db->exec(QStringLiteral("DELETE FROM \"m_InvHl\" WHERE \"PorInv\" = 3")).finish();
    EXPECT_EQ(lines(compareStructure(*db, current)),
              "field PorInv: type INTEGER PRIMARY KEY auto number, expected INTEGER auto number");

    rebuildTable(*db, current);

    EXPECT_EQ(lines(compareStructure(*db, current)), "");
    RowInserter again(*db, current,
                      {QStringLiteral("PorInv"), QStringLiteral("DatumInv"), QStringLiteral("KdoInv")});
    again.insert({QVariant(), QDateTime(QDate(2026, 1, 2), QTime()), QStringLiteral("d")});
    // Repeats the number of row b. A primary key would refuse this, so it succeeds only if the
    // rebuild really replaced the old form. Row d got 4, which shows that the counter came along.
    again.insert({2, QDateTime(QDate(2026, 1, 2), QTime()), QStringLiteral("e")});
    EXPECT_EQ(
        test::rowsText(test::tableRows(*db, current, {QStringLiteral("KdoInv"), QStringLiteral("PorInv")})),
        "a|1\nb|2\nd|4\ne|2");

    // Dropping the table must clear its counter too, or a new table of the same name would go on
    // from the old numbers.
    dropTable(*db, current.name);
    EXPECT_EQ(db->dialect().lastAutoInc(*db, current.name, QStringLiteral("PorInv")), 0);
}

TEST_P(Structure, RebuildReplacesALeftoverOfAnInterruptedRun) {
    const TableDef& current = Catalogue::local().require(QStringLiteral("m_InvHl"));
    createTable(db(), olderInventoryHeads());
    insertInventoryHeads(db(), olderInventoryHeads(), 1);
    // The leftover has the fields of another table and a row of its own, so the rebuild cannot
    // just continue with it. The row count of 1 below shows that nothing of it was taken over.
    createTable(db(), Catalogue::local().require(QStringLiteral("m_CisSklad")),
                QStringLiteral("m_InvHl_new"));
    db().exec(QStringLiteral("INSERT INTO \"m_InvHl_new\" (\"Cislo\", \"Nazev\") VALUES ('x', 'y')"))
        .finish();

    EXPECT_EQ(rebuildTable(db(), current).rows, 1);
    EXPECT_EQ(rebuildTable(db(), current).rows,
              1); // again: the engine's own names of the first run are no obstacle
    EXPECT_EQ(lines(compareStructure(db(), current)), "");
    EXPECT_FALSE(db().tableExists(QStringLiteral("m_InvHl_new")));
}

// Makes a rebuild fail in three ways and checks that the old table keeps its structure and rows
// and that no working table stays behind. In the third case the caller's transaction is already
// open, so the rebuild must undo its own work without ending that transaction.
TEST_P(Structure, FailedRebuildLeavesTheOldTable) {
    const TableDef& current = Catalogue::local().require(QStringLiteral("m_InvHl"));
    TableDef notYetRequired = olderInventoryHeads();
    // Lets the old table hold rows with a null KdoInv, which the current definition then refuses
    // during the copy.
    fieldOf(notYetRequired, "KdoInv").required = false; // now required, without a default
    // Throws after the second of three rows, so the copy is stopped with part of its work done.
    const auto abort = [](qint64 done, qint64) {
        if (done == 2)
            throw Error(ErrorCode::General, QStringLiteral("stopped"));
    };
    // One failing rebuild: the table to start from, the KdoInv value given to its rows, and the
    // callback that may abort. An empty callback leaves the failure to the data.
    struct Failure {
        const char* what;
        TableDef old;
        QVariant kdoInv;
        CopyProgress progress;
        bool insideCallersTransaction;
    };
    const QList<Failure> failures = {
        {"required field without a value", notYetRequired, QVariant(), {}, false},
        {"aborted by progress", olderInventoryHeads(), QStringLiteral("k"), abort, false},
        {"aborted inside the caller's transaction", olderInventoryHeads(), QStringLiteral("k"), abort, true},
    };
    for (const Failure& f : failures) {
        createTable(db(), f.old);
        RowInserter insert(db(), f.old, {QStringLiteral("DatumInv"), QStringLiteral("KdoInv")});
        for (int i = 0; i < 3; ++i)
            insert.insert({QDateTime(QDate(2026, 1, 1), QTime()), f.kdoInv});
        // Begins after the three rows are written, so they do not depend on how this transaction
        // ends.
        if (f.insideCallersTransaction)
            db().startTransaction();

        EXPECT_THROW(rebuildTable(db(), current, {}, f.progress), Error) << f.what;

        if (f.insideCallersTransaction) {
            insert.insert({QDateTime(QDate(2026, 1, 2), QTime()), f.kdoInv}); // still usable
            db().commit();
        }
        EXPECT_FALSE(db().tableExists(QStringLiteral("m_InvHl_new"))) << f.what;
        EXPECT_EQ(lines(compareStructure(db(), f.old)), "") << f.what;
        // The three original rows, plus the one written after the failure where the caller's
        // transaction went on and was committed.
        EXPECT_EQ(test::tableRows(db(), f.old, {QStringLiteral("PorInv")}).size(),
                  f.insideCallersTransaction ? 4 : 3)
            << f.what;
        // The cases share one table name, so the next one can create its own form only after this.
        db().exec(QStringLiteral("DROP TABLE \"m_InvHl\"")).finish();
    }
}

TEST_P(Structure, RebuildComposesOldWorkOrderNumbersOfWorkRecords) {
    // Only the work-record tables themselves carry the old 30-character numbers.
    const TableDef& central = Catalogue::central().require(QStringLiteral("Udrzby"));
    // Same fields under another name, so a different result can come only from the table's name.
    TableDef local = central;
    local.name = QStringLiteral("Prace");
    // The cast gives both pointers the same const type, which the braced list needs to deduce its
    // element type.
    for (const TableDef* t : {&central, static_cast<const TableDef*>(&local)}) {
        createTable(db(), *t);
        insertRecord(db(), *t,
                     {{QStringLiteral("EvidCisloStroje"), QStringLiteral("LIS-01")},
                      {QStringLiteral("NazevStroje"), QStringLiteral("Lis")},
                      {QStringLiteral("DruhUdrzby"), QStringLiteral("Mazání")},
                      {QStringLiteral("ProfPC"), 7},
                      {QStringLiteral("CisPracPri"), QStringLiteral("P-1")}});
        // The structure already matches here; the rebuild still copies the rows, and it is in this
        // step that the number is composed.
        rebuildTable(db(), *t);
    }
    // The machine number, the kind of maintenance and ProfPC, joined by slashes, replace P-1. The
    // table named Prace keeps its P-1.
    EXPECT_EQ(test::tableRows(db(), central, {QStringLiteral("CisPracPri")}),
              QList<QVariantList>{{QStringLiteral("LIS-01/Mazání/7")}});
    EXPECT_EQ(test::tableRows(db(), local, {QStringLiteral("CisPracPri")}),
              QList<QVariantList>{{QStringLiteral("P-1")}});
}

TEST_P(Structure, PackRunsOutsideTransactionsAndKeepsRows) {
    const TableDef& t = Catalogue::local().require(QStringLiteral("m_Dokumenty"));
    createTable(db(), t);
    {
        TransactionGuard tx(db());
        RowInserter insert(db(), t, {QStringLiteral("EvidCisloStroje"), QStringLiteral("File")});
        // 200 rows of 20,000 random bytes make about 4 MB. Compressible data could be stored much
        // smaller and blur the size comparison.
        for (int i = 0; i < 200; ++i)
            insert.insert({QString::number(i), noise(20000)});
        tx.commit();
    }
    db().exec(QStringLiteral("DELETE FROM \"m_Dokumenty\" WHERE \"EvidCisloStroje\" <> '7'")).finish();
    // SQLite is measured by the pages of its whole database, PostgreSQL by the table with its
    // indexes and out-of-line values, where large contents such as these are kept.
    const QString size =
        db().engine() == Engine::Sqlite
            ? QStringLiteral("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size")
            : QStringLiteral("SELECT pg_total_relation_size('\"m_Dokumenty\"')");
    const auto bytes = [&] {
        QSqlQuery q = db().exec(size);
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    // Taken after the delete: deleting rows does not by itself return their space, so this is
    // still close to the full size.
    const qint64 before = bytes();

    // Packing must be refused while a transaction is open. The rollback ends it, so that
    // packDatabase below runs outside one.
    db().startTransaction();
    EXPECT_THROW(packTable(db(), t.name), Error);
    db().rollback();
    packDatabase(db());
    // Another test's open snapshot elsewhere in the shared cluster can keep the deleted rows a moment longer.
    for (int attempt = 0; attempt < 50 && bytes() >= before / 10; ++attempt) {
        QThread::msleep(100);
        packTable(db(), t.name);
    }

    // One row in 200 is left, about half a percent of the data; a tenth leaves room for the fixed
    // overhead of the engine.
    EXPECT_LT(bytes(), before / 10);
    EXPECT_EQ(test::rowsText(test::tableRows(db(), t, {QStringLiteral("EvidCisloStroje")})), "7");
}

VTX_INSTANTIATE_FOR_ENGINES(Structure);

} // namespace
