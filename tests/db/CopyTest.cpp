/*
 * Checks copying of records and tables between definitions that match by field name. Record tests
 * pass values directly and read back what was stored; table tests fill a source, copy it into an
 * SQLite working copy and compare both the rows and the report. The source runs on either engine,
 * while further tests stay within SQLite to compare its direct paths with the checked one. Rows
 * are compared as text, with "|" between fields, a newline between rows and "null" for a missing
 * value.
 */
#include "vtx/db/Catalogue.h"
#include "vtx/db/CopyByName.h"
#include "vtx/db/Currency.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

#include <QSqlQuery>

using namespace vtx;
using namespace vtx::db;

namespace {

// Builds a field definition for the small tables below. A null default leaves the field without
// one, which differs from an empty default. Names and defaults are read as Latin-1, so plain ASCII
// is what belongs here.
FieldDef field(const char* name, FieldType type, int size = 0, const char* defaultValue = nullptr) {
    FieldDef f;
    f.name = QLatin1String(name);
    f.type = type;
    f.size = size;
    if (defaultValue)
        f.defaultValue = QLatin1String(defaultValue);
    return f;
}

// Returns the chosen fields of the rows as one string. The rows do not come in insertion order:
// STARY is inserted before the M rows and is still listed after them.
std::string contents(const Database& db, const TableDef& t, const QStringList& fields,
                     const QString& table = {}) {
    return test::rowsText(test::tableRows(db, t, fields, table));
}

// Sorts the names, so the expected text does not depend on the order in which misfits are
// reported. Sorting goes by character code, which puts capitals first: "Navic POCET aktivni". It
// also checks that each misfit gives a reason.
std::string misfitFields(const QList<CopyMisfit>& misfits) {
    QStringList names;
    for (const CopyMisfit& m : misfits) {
        EXPECT_FALSE(m.reason.isEmpty()) << m.field.toStdString();
        names << m.field;
    }
    names.sort();
    return names.join(QLatin1Char(' ')).toStdString();
}

class Copy : public test::EngineTest {};

// Field names differ only in letter case, and types differ on purpose. "abc" is no number and
// "snad" no boolean, so both are reported; Pocet has no default and stays null, Aktivni falls back
// to True. Navic has no counterpart in the target. The rest is adapted without a report: the text
// is cut to 20 characters, 12.34567 is rounded to the four decimals of a currency, and the date
// drops its time.
TEST_P(Copy, RecordMatchesFieldsByNameAndReportsWhatDoesNotFit) {
    TableDef target;
    target.name = QStringLiteral("Cil");
    target.fields = {field("Cislo", FieldType::ShortString, 10),
                     field("Nazev", FieldType::ShortString, 20),
                     field("Pocet", FieldType::Int32),
                     field("Cena", FieldType::Currency),
                     field("Datum", FieldType::Date),
                     field("Aktivni", FieldType::Boolean, 0, "True")};
    TableDef source;
    source.name = QStringLiteral("Zdroj");
    source.fields = {field("CISLO", FieldType::ShortString, 10), field("nazev", FieldType::Memo),
                     field("POCET", FieldType::ShortString, 10), field("cena", FieldType::Double),
                     field("DATUM", FieldType::DateTime),        field("aktivni", FieldType::ShortString, 5),
                     field("Navic", FieldType::ShortString, 5)};
    // Only the target needs a real table; the source is a definition with a matching list of
    // values.
    createTable(db(), target);

    const QList<CopyMisfit> misfits =
        copyRecord(source,
                   {QStringLiteral("A-1"), QString::fromUtf8("Velmi dlouhý název, delší než dvacet"),
                    QStringLiteral("abc"), 12.34567, QDateTime(QDate(2026, 5, 4), QTime(13, 30)),
                    QStringLiteral("snad"), QStringLiteral("x")},
                   db(), target);

    EXPECT_EQ(misfitFields(misfits), "Navic POCET aktivni");
    // A value that did not convert leaves the field at its default.
    EXPECT_EQ(contents(db(), target,
                       {QStringLiteral("Cislo"), QStringLiteral("Nazev"), QStringLiteral("Pocet"),
                        QStringLiteral("Cena"), QStringLiteral("Datum"), QStringLiteral("Aktivni")}),
              QString::fromUtf8("A-1|Velmi dlouhý název, |null|12.3457|2026-05-04|true").toStdString());
    // The values are matched to the source fields by position, so a list of another length is
    // refused.
    EXPECT_THROW(copyRecord(source, {QStringLiteral("too few")}, db(), target), Error);
}

// The values sit at awkward edges. In Central European time, 02:30 on 29 March 2026 falls in the
// hour skipped by the change to summer time, so a conversion through UTC would shift it. The year
// 987 needs its leading zero, and 23:59:59.999 would roll over if rounded to seconds. The second
// row checks that missing values arrive as null.
TEST_P(Copy, DatesAndTimesReachAWorkingCopyAsTheyWere) {
    TableDef times;
    times.name = QStringLiteral("Casy");
    times.fields = {field("Cislo", FieldType::Int32), field("Kdy", FieldType::DateTime),
                    field("Den", FieldType::Date), field("Cas", FieldType::Time)};
    createTable(db(), times);
    insertRecord(db(), times,
                 {{QStringLiteral("Cislo"), 1},
                  {QStringLiteral("Kdy"), QDateTime(QDate(2026, 3, 29), QTime(2, 30, 15, 250))},
                  {QStringLiteral("Den"), QDate(987, 5, 6)},
                  {QStringLiteral("Cas"), QTime(23, 59, 59, 999)}});
    insertRecord(db(), times, {{QStringLiteral("Cislo"), 2}});
    // The working copy is SQLite whichever engine the test runs on, so with PostgreSQL as source
    // this copy crosses engines.
    test::ScratchDatabase workingCopy(Engine::Sqlite);
    const std::unique_ptr<Database> local = workingCopy.connect();
    createTable(*local, times);

    copyTable(db(), times.name, times, *local, times.name, times);

    EXPECT_EQ(contents(*local, times,
                       {QStringLiteral("Cislo"), QStringLiteral("Kdy"), QStringLiteral("Den"),
                        QStringLiteral("Cas")}),
              "1|2026-03-29T02:30:15.250|0987-05-06|23:59:59.999\n2|null|null|null");
}

// The central materials (on either engine) copied into a local working copy, a separate SQLite file.
class TableCopy : public Copy {
protected:
    void SetUp() override {
        Copy::SetUp();
        target_ = local_.connect();
        createTable(db(), central());
        createTable(*target_, localTable());
        // Each row follows from its number. For i = 3 the key is M3 and the price is 30003
        // ten-thousandths, that is 3.0003, which shows whether all four decimals survive.
        // DatPocPrij is filled because the local table has no such field, so it has to turn up in
        // the report as unmatched.
        RowInserter insert(db(), central(),
                           {QStringLiteral("KodMat"), QStringLiteral("NazevMat"), QStringLiteral("Cena"),
                            QStringLiteral("Termin"), QStringLiteral("DatPocPrij")});
        for (int i = 1; i <= 5; ++i)
            insert.insert({QStringLiteral("M%1").arg(i), QString::fromUtf8("Materiál %1").arg(i),
                           QVariant::fromValue(Currency::fromScaled(i * 10001)),
                           QDateTime(QDate(2026, 1, i), QTime(7, 15)), QDate(2025, 12, i)});
        // A row that exists only locally. It remains after a plain copy and disappears when the
        // target is emptied first, so the tests can tell the two apart.
        insertRecord(*target_, localTable(),
                     {{QStringLiteral("KodMat"), QStringLiteral("STARY")},
                      {QStringLiteral("NazevMat"), QStringLiteral("s")}});
    }
    static const TableDef& central() { return Catalogue::central().require(QStringLiteral("MatCis")); }
    static const TableDef& localTable() { return Catalogue::local().require(QStringLiteral("m_MatCis")); }
    // Reads three fields that both tables share; the fourth, NazevMat, is left out of the
    // comparison.
    std::string copied() const {
        return contents(*target_, localTable(),
                        {QStringLiteral("KodMat"), QStringLiteral("Cena"), QStringLiteral("Termin")});
    }
    CopyReport copy(const TableCopyOptions& options) {
        return copyTable(db(), central().name, central(), *target_, localTable().name, localTable(), options);
    }

    // Must stand before the connection made from it, so that the connection is closed before the
    // scratch database goes.
    test::ScratchDatabase local_{Engine::Sqlite};
    std::unique_ptr<Database> target_;
};

TEST_P(TableCopy, CopiesTheChosenRows) {
    const FieldDef& cena = *central().field(QStringLiteral("Cena"));
    TableCopyOptions chosen;
    chosen.where = SqlDialect::quote(cena.name) + QStringLiteral(" > ?");
    // The limit is converted to the form in which the source engine stores a currency, so the
    // comparison is made between like values. M1 at 1.0001 and M2 at 2.0002 fall below 2.5, which
    // leaves three rows.
    chosen.params = {db().dialect().toStorage(cena, QStringLiteral("2.5"))};
    const CopyReport report = copy(chosen);

    EXPECT_EQ(report.rows, 3);
    // Unmatched lists source fields without a target field, once for the whole copy; skipped lists
    // single values that could not be taken over. Here the first has one name and the second is
    // empty.
    EXPECT_EQ(misfitFields(report.unmatched), "DatPocPrij");
    EXPECT_TRUE(report.skipped.isEmpty());
    EXPECT_EQ(copied(), "M3|3.0003|2026-01-03T07:15:00.000\n"
                        "M4|4.0004|2026-01-04T07:15:00.000\n"
                        "M5|5.0005|2026-01-05T07:15:00.000\n"
                        "STARY|null|null");

    // M3 to M5 are already in the target from the first copy. Emptying it first means they are
    // written once, not twice, and STARY goes as well.
    TableCopyOptions everything;
    everything.emptyTargetFirst = true;
    EXPECT_EQ(copy(everything).rows, 5);
    EXPECT_EQ(copied(), "M1|1.0001|2026-01-01T07:15:00.000\n"
                        "M2|2.0002|2026-01-02T07:15:00.000\n"
                        "M3|3.0003|2026-01-03T07:15:00.000\n"
                        "M4|4.0004|2026-01-04T07:15:00.000\n"
                        "M5|5.0005|2026-01-05T07:15:00.000");
}

TEST_P(TableCopy, RowsRefusedByTheConditionAreReadButNotCopied) {
    // The row handed to the condition is addressed by position in the source definition, so the
    // index is looked up in the central table, once, outside the callback.
    const int kodMat = central().fieldIndex(QStringLiteral("KodMat"));
    TableCopyOptions odd;
    // Takes the last digit of the key modulo 2, so M1, M3 and M5 give 1 and are copied.
    odd.take = [kodMat](const db::SourceRow& row) {
        return row.value(kodMat).toString().back().digitValue() % 2;
    };
    QList<std::pair<qint64, qint64>> ticks;
    // The callback also runs for refused rows. After M2 it gets {2, 1}: two read, still one
    // copied.
    odd.afterRow = [&ticks](qint64 read, qint64 copied) { ticks.append({read, copied}); };
    EXPECT_EQ(copy(odd).rows, 3);
    EXPECT_EQ(copied(), "M1|1.0001|2026-01-01T07:15:00.000\n"
                        "M3|3.0003|2026-01-03T07:15:00.000\n"
                        "M5|5.0005|2026-01-05T07:15:00.000\n"
                        "STARY|null|null");
    EXPECT_EQ(ticks, (QList<std::pair<qint64, qint64>>{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}));
}

TEST_P(TableCopy, FailedCopyWritesNothing) {
    TableCopyOptions failing;
    failing.emptyTargetFirst = true;
    // Throws when the third of five rows is reported, at a point where the target has been emptied
    // and rows have been written. The copy has to undo both, so STARY must be back, and no
    // transaction may stay open on the target.
    failing.progress = [](qint64 done, qint64 total) {
        EXPECT_EQ(total, 5);
        if (done == 3)
            throw Error(ErrorCode::General, QStringLiteral("stopped"));
    };
    EXPECT_THROW(copy(failing), Error);
    EXPECT_EQ(copied(), "STARY|null|null");
    EXPECT_FALSE(target_->inTransaction());
}

// Each start copies tables whose rows seldom change: the rows already there that the copy would write again
// stay, and the table is written from the first row that differs, ending as a copy into the emptied table.
TEST_P(TableCopy, AReplaceKeepingUnchangedRowsWritesFromTheFirstDifferenceOn) {
    // SQLite's total_changes() counts the rows changed through one connection since it was opened.
    // It has to be asked on the connection the copy writes with, and only the difference between
    // two calls says anything about one copy.
    const auto rowsChanged = [this] {
        QSqlQuery q = target_->exec(QStringLiteral("SELECT total_changes()"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    struct Step {
        const char* change;
        std::string rows;
        int written; // rows deleted and inserted
    };
    // The steps build on each other, since a change to the source is not undone. Clearing Termin
    // of M3 makes the third of five rows differ, so M3, M4 and M5 are deleted and inserted again:
    // 3 + 3 = 6. Removing the last row M5 costs one delete, and adding M6 at the end costs one
    // insert.
    const Step steps[] = {
        {nullptr,
         "M1|1.0001|2026-01-01T07:15:00.000\nM2|2.0002|2026-01-02T07:15:00.000\nM3|3.0003|2026-01-03T07:15:"
         "00.000\nM4|4.0004|2026-01-04T07:15:00.000\nM5|5.0005|2026-01-05T07:15:00.000",
         0},
        {R"(UPDATE "MatCis" SET "Termin" = NULL WHERE "KodMat" = 'M3')",
         "M1|1.0001|2026-01-01T07:15:00.000\nM2|2.0002|2026-01-02T07:15:00.000\nM3|3.0003|null\n"
         "M4|4.0004|2026-01-04T07:15:00.000\nM5|5.0005|2026-01-05T07:15:00.000",
         6},
        {R"(DELETE FROM "MatCis" WHERE "KodMat" = 'M5')",
         "M1|1.0001|2026-01-01T07:15:00.000\nM2|2.0002|2026-01-02T07:15:00.000\nM3|3.0003|null\n"
         "M4|4.0004|2026-01-04T07:15:00.000",
         1},
        {R"(INSERT INTO "MatCis" ("KodMat", "NazevMat") VALUES ('M6', 'Nový'))",
         "M1|1.0001|2026-01-01T07:15:00.000\nM2|2.0002|2026-01-02T07:15:00.000\nM3|3.0003|null\n"
         "M4|4.0004|2026-01-04T07:15:00.000\nM6|null|null",
         1},
    };
    TableCopyOptions replace;
    replace.emptyTargetFirst = true;
    replace.keepUnchangedRows = true;
    // Brings the target level with the source before counting starts, so the first step, which
    // changes nothing, can expect zero writes.
    EXPECT_EQ(copy(replace).rows, 5);
    EXPECT_EQ(copied(), steps[0].rows) << "the local row that differs is gone";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change ? step.change : "nothing changed");
        // Finishing the query releases the statement and its locks before the copy reads the same
        // table.
        if (step.change)
            db().exec(QString::fromUtf8(step.change)).finish();
        const int before = rowsChanged();
        const CopyReport report = copy(replace);
        EXPECT_EQ(rowsChanged() - before, step.written);
        EXPECT_EQ(copied(), step.rows);
        // The report counts rows that were kept as well as those written: the unchanged step
        // reports 5 although nothing was written. The expected text has no newline after its last
        // row, hence the added one.
        EXPECT_EQ(report.rows, std::count(step.rows.begin(), step.rows.end(), '\n') + 1);
    }
}

// Within SQLite the values go over as the engine holds them, yet the engine keeps what it is given: a source
// written past the layer still has its text cut and its numbers range-checked, and null stays apart from "".
TEST(SqliteTableCopy, KeepsTheChecksOfValuesTheEngineTookUnchecked) {
    TableDef table;
    table.name = QStringLiteral("Stav");
    table.fields = {field("Cislo", FieldType::AutoInc), field("Kod", FieldType::ShortString, 4),
                    field("Slovo", FieldType::Word16), field("Cena", FieldType::Double),
                    field("Poznamka", FieldType::Memo)};
    test::ScratchDatabase central(Engine::Sqlite);
    test::ScratchDatabase local(Engine::Sqlite);
    const std::unique_ptr<Database> source = central.connect();
    const std::unique_ptr<Database> target = local.connect();
    createTable(*source, table);
    createTable(*target, table);
    // SQLite does not enforce text lengths or number ranges by itself, so plain SQL can store
    // values the definitions forbid. "Dlouhý" exceeds 4 characters and is cut to "Dlou"; 70000
    // exceeds the 16-bit limit and becomes null with a report, while 65535 just fits. The text
    // '12' arrives as the number 12.
    source
        ->exec(QStringLiteral("INSERT INTO \"Stav\" VALUES (5, 'Dlouhý', 70000, 1.5, ''), "
                              "(9, NULL, 65535, NULL, NULL), (12, 'Kód', '12', 2.25, 'text')"))
        .finish();

    const CopyReport report = copyTable(*source, table.name, table, *target, table.name, table);

    ASSERT_EQ(report.skipped.size(), 1);
    // Rows in the report are counted from 1.
    EXPECT_EQ(report.skipped[0].row, 1);
    EXPECT_EQ(report.skipped[0].field, QStringLiteral("Slovo"));
    EXPECT_EQ(
        contents(*target, table,
                 {QStringLiteral("Cislo"), QStringLiteral("Kod"), QStringLiteral("Slovo"),
                  QStringLiteral("Cena"), QStringLiteral("Poznamka")}),
        QString::fromUtf8("5|Dlou|null|1.5|\n9|null|65535|null|null\n12|Kód|12|2.25|text").toStdString());
    // As stored, not as a dataset would read it.
    QSqlQuery longest =
        target->exec(QStringLiteral("SELECT max(length(\"Kod\")), max(\"Slovo\") FROM \"Stav\""));
    ASSERT_TRUE(longest.next());
    EXPECT_EQ(longest.value(0).toInt(), 4);
    EXPECT_EQ(longest.value(1).toInt(), 65535);
    // The copied rows kept their own numbers 5, 9 and 12. A new record without a number must
    // continue after the highest, giving 13.
    insertRecord(*target, table, {{QStringLiteral("Kod"), QStringLiteral("N")}});
    EXPECT_EQ(contents(*target, table, {QStringLiteral("Cislo")}, {}), "5\n9\n12\n13");
}

// Between two tables of one file, rows that need nothing of the program go over inside the engine; the result
// must be the one a copy into another file gives: the condition, refused rows, a value out of range, the
// order.
TEST(SqliteTableCopy, OneFileCopyGivesWhatACopyIntoAnotherFileGives) {
    TableDef table;
    table.name = QStringLiteral("Stav");
    table.fields = {field("Cislo", FieldType::Int32), field("Kod", FieldType::ShortString, 4),
                    field("Slovo", FieldType::Word16)};
    test::ScratchDatabase central(Engine::Sqlite);
    test::ScratchDatabase other(Engine::Sqlite);
    const std::unique_ptr<Database> source = central.connect();
    // A second connection to the source's own file. The copy therefore has to recognise one file
    // behind two Database objects.
    const std::unique_ptr<Database> sameFile = central.connect();
    const std::unique_ptr<Database> otherFile = other.connect();
    createTable(*source, table);
    createTable(*sameFile, table, QStringLiteral("Kopie"));
    createTable(*otherFile, table, QStringLiteral("Kopie"));
    // Of eight rows the condition drops Cislo 1, so seven are read. The callback refuses "E", so
    // six are copied. The 70000 stands fourth in the table but third among the rows read, which is
    // why it is reported as row 3. The keys are deliberately out of order, so a copy that sorted
    // them would be noticed.
    source
        ->exec(QStringLiteral("INSERT INTO \"Stav\" VALUES (9, 'A', 1), (1, 'B', 2), (8, 'Dlouhý', 3), "
                              "(2, 'C', 70000), (7, 'D', 4), (3, 'E', 5), (6, 'F', 6), (4, 'G', 7)"))
        .finish();
    const int kod = table.fieldIndex(QStringLiteral("Kod"));
    TableCopyOptions options;
    options.where = QStringLiteral("\"Cislo\" <> ?");
    options.params = {1};
    options.take = [kod](const SourceRow& row) { return row.value(kod).toString() != QStringLiteral("E"); };
    QList<std::pair<qint64, qint64>> ticks;
    options.afterRow = [&ticks](qint64 read, qint64 copied) { ticks.append({read, copied}); };

    for (Database* target : {sameFile.get(), otherFile.get()}) {
        SCOPED_TRACE(target == sameFile.get() ? "one file" : "two files");
        // Both passes share the list, so it is cleared to keep the counts of the first out of the
        // second.
        ticks.clear();
        const CopyReport report =
            copyTable(*source, table.name, table, *target, QStringLiteral("Kopie"), table, options);
        EXPECT_EQ(report.rows, 6);
        ASSERT_EQ(report.skipped.size(), 1);
        EXPECT_EQ(report.skipped[0].row, 3);
        EXPECT_EQ(report.skipped[0].field, QStringLiteral("Slovo"));
        EXPECT_EQ(ticks.size(), 7);
        EXPECT_EQ(ticks.back(), (std::pair<qint64, qint64>{7, 6}));
        // Reads in rowid order, which here is the order of insertion, so the expected text also
        // proves that the rows were written in the order they were read.
        QSqlQuery rows = target->exec(QStringLiteral("SELECT \"Cislo\", \"Kod\", \"Slovo\" FROM \"Kopie\" "
                                                     "ORDER BY rowid"));
        QStringList copied;
        while (rows.next())
            copied << QStringLiteral("%1|%2|%3")
                          .arg(rows.value(0).toString(), rows.value(1).toString(),
                               rows.value(2).isNull() ? QStringLiteral("null") : rows.value(2).toString());
        EXPECT_EQ(copied.join(QLatin1Char(' ')).toStdString(), "9|A|1 8|Dlou|3 2|C|null 7|D|4 6|F|6 4|G|7");
    }
}

// Parameterized suites are instantiated one by one: TableCopy derives from Copy but would not run
// through Copy's line.
VTX_INSTANTIATE_FOR_ENGINES(Copy);
VTX_INSTANTIATE_FOR_ENGINES(TableCopy);

} // namespace
