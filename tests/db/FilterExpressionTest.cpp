/*
 * Checks that a filter text selects the same report rows when evaluated in memory and when turned
 * into SQL, and that a bad text gives the expected message. The fixture fills a table with kRows
 * on each engine; expectSelected parses a text, runs matches over the given rows and toSql through
 * the database, and compares both key lists with one expected string. errorOf does the like for
 * failures and needs no connection. Both paths take the current day as an argument, fixed by
 * kToday, so relative dates do not depend on the day of the run.
 */
#include "vtx/db/FilterExpression.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/Currency.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QDateTime>

using namespace vtx;
using namespace vtx::db;

namespace {

const QDate kToday(2026, 12, 16);
// The flags are ignoring case and then comparing whole values, under which a closing * is an
// ordinary character.
const FilterOptions kExact{};
const FilterOptions kCaseInsensitive{true, false};
const FilterOptions kWhole{true, true};

const TableDef& reports() {
    return Catalogue::local().require(QStringLiteral("m_Hlaseni"));
}

// The text must be one that Currency::fromString takes, since its result is dereferenced without a
// test. Starting from text keeps 0.3001 exact, with no binary fraction in between.
QVariant money(const char* text) {
    return QVariant::fromValue(*Currency::fromString(QString::fromLatin1(text)));
}
// Parts left out are 0, so at(16) is midnight, the very edge that (Today) is compared with; r3
// lies one second before it.
QVariant at(int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}
QVariant on(int day) {
    return QDate(2026, 12, day);
}

// Reports r1..r6; every field left out of a row is NULL.
const QList<QVariantMap> kRows = {
    {{"EvidCislo", "r1"},
     {"Kdo", "Novák"},
     {"Zakazka", "čep-1"},
     {"Popis", "Řetěz a kolo"},
     {"Kdy", at(9, 8, 30)},
     {"OdhadKonecOpravy", on(23)},
     {"Vyrizeno", false},
     {"ReDoba", 1.5},
     {"CisPovolenky", 10},
     {"IDalarmu", 7},
     {"Naklady", money("0.3")}},
    {{"EvidCislo", "r2"},
     {"Kdo", "NOVÁK"},
     {"Zakazka", "Čep-2"},
     {"Popis", "řetěz"},
     {"Kdy", at(16)},
     {"OdhadKonecOpravy", on(16)},
     {"Vyrizeno", true},
     {"ReDoba", 2.0},
     {"CisPovolenky", -5},
     {"Naklady", money("12.5")}},
    {{"EvidCislo", "r3"},
     {"Kdo", "novak"},
     {"Zakazka", "cep*"},
     {"Kdy", at(15, 23, 59, 59)},
     {"Vyrizeno", false},
     {"CisPovolenky", 0},
     {"Naklady", money("0.3001")}},
    {{"EvidCislo", "r4"},
     {"Kdo", "Řehoř"},
     {"Zakazka", "rez"},
     {"OdhadKonecOpravy", on(9)},
     {"Vyrizeno", true},
     {"ReDoba", 10.0}},
    {{"EvidCislo", "r5"},
     {"Kdo", "Chmel"},
     {"Zakazka", "O'Brien"},
     {"Kdy", at(17, 10)},
     {"OdhadKonecOpravy", on(17)},
     {"Vyrizeno", false},
     {"ReDoba", 0.5},
     {"CisPovolenky", 100},
     {"Naklady", money("12.5")}},
    {{"EvidCislo", "r6"}, {"Vyrizeno", QVariant()}},
};

struct Case {
    const char* filter;
    FilterOptions options;
    const char* expected; // keys of the selected rows
};

// A comparison with a NULL field is false, not unknown: r6 fails both = and <> 'Novák', but NOT
// turns that false into true and selects it, which SQL's own three-valued NOT would not. Exact
// order goes by character code, so novak is above O; without case Czech order counts, so Chmel
// passes Hz. AND binds before OR: r4 has ReDoba 10.0 and fits, r2 has 2.0 and does not, and r5
// comes in by Kdo alone.
const Case kCases[] = {
    {"", kExact, "r1 r2 r3 r4 r5 r6"},
    // text: exact or Czech without case (accents count), NULL never equal nor unequal
    {"[Kdo] = 'Novák'", kExact, "r1"},
    {"[Kdo] = 'novák'", kCaseInsensitive, "r1 r2"},
    {"[Kdo] <> 'Novák'", kExact, "r2 r3 r4 r5"},
    {"NOT [Kdo] = 'Novák'", kExact, "r2 r3 r4 r5 r6"},
    {"[Kdo] > 'Hz'", kExact, "r1 r2 r3 r4"},
    {"[Kdo] > 'Hz'", kCaseInsensitive, "r1 r2 r3 r4 r5"}, // "ch" sorts after "h"
    {"[Kdo] < 'O'", kExact, "r1 r2 r5"},
    {"[Kdo] < 'O'", kCaseInsensitive, "r1 r2 r3 r5"},
    {"[Kdo] >= 'ř'", kCaseInsensitive, "r4"},
    {"[evidcislo] = 'R1'", kCaseInsensitive, "r1"},
    {"[Zakazka] = 'O''Brien'", kExact, "r5"},
    // "*" at the end: begins with, unless whole values are asked for
    {"[Zakazka] = 'Č*'", kExact, "r2"},
    {"[Zakazka] = 'č*'", kCaseInsensitive, "r1 r2"},
    {"[Zakazka] <> 'č*'", kCaseInsensitive, "r3 r4 r5"},
    {"[Zakazka] = 'cep*'", kCaseInsensitive, "r3"},
    {"[Zakazka] = 'cep*'", kWhole, "r3"},
    {"[Zakazka] = 'c*'", kWhole, ""},
    {"[Zakazka] = '*'", kExact, "r1 r2 r3 r4 r5"},
    {"[Popis] = 'řetěz*'", kCaseInsensitive, "r1 r2"},
    // numbers, also quoted
    {"[ReDoba] >= 1.5", kExact, "r1 r2 r4"},
    {"[ReDoba] < '1.5'", kExact, "r5"},
    {"[CisPovolenky] > -1", kExact, "r1 r3 r5"},
    {"[CisPovolenky] = '10' or [IDalarmu] = 7", kExact, "r1"},
    // booleans and null
    {"[Vyrizeno] = false", kExact, "r1 r3 r5"},
    {"Vyrizeno = TRUE", kExact, "r2 r4"},
    {"[Kdo] = null", kExact, "r6"},
    {"[Kdo] <> NULL", kExact, "r1 r2 r3 r4 r5"},
    {"[OdhadKonecOpravy] = null", kExact, "r3 r6"},
    // dates and date-times, today being 16.12.2026
    {"[OdhadKonecOpravy] = '16.12.2026'", kExact, "r2"},
    {"[OdhadKonecOpravy] >= '2026-12-17'", kExact, "r1 r5"},
    {"[OdhadKonecOpravy] <= '(TODAY+7)'", kExact, "r1 r2 r4 r5"},
    {"[OdhadKonecOpravy] = 9.12.2026", kExact, "r4"},
    {"[Kdy] >= '(Today)'", kExact, "r2 r5"},
    {"[Kdy] >= '(Today-7)'", kExact, "r1 r2 r3 r5"},
    {"[Kdy] < (today-1)", kExact, "r1"},
    {"[Kdy] > '15.12.2026 23:59'", kExact, "r2 r3 r5"},
    {"[Kdy] = '2026-12-09 08:30'", kExact, "r1"},
    {"[Kdy] > '0'", kExact, "r1 r2 r3 r5"},
    // day numbers at the ends of the years 1 to 9999
    {"[Kdy] < 2958465.5", kExact, "r1 r2 r3 r5"},
    {"[OdhadKonecOpravy] >= -693593", kExact, "r1 r2 r4 r5"},
    // currency compares exactly
    {"[Naklady] = 0.3", kExact, "r1"},
    {"[Naklady] > '0.3'", kExact, "r2 r3 r5"},
    // NOT before AND before OR
    {"[Kdo] = 'Chmel' OR [Vyrizeno] = true AND [ReDoba] > 5", kExact, "r4 r5"},
    {"([Kdo] = 'Chmel' OR [Vyrizeno] = true) AND [ReDoba] > 5", kExact, "r4"},
    {"not not [Vyrizeno] = true and not ([Kdo] = 'Řehoř')", kExact, "r2"},
    {"(([Vyrizeno] = false) or ([Kdo] = 'řehoř')) and (ReDoba = null)", kCaseInsensitive, "r3"},
};

class FilterExpressionOnEngine : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        createTable(db(), reports());
        for (const QVariantMap& row : kRows)
            insertRecord(db(), reports(), row);
    }

    // The table's rows in key order, as a dataset holds them.
    QList<QVariantMap> storedRows() {
        QList<QVariantMap> rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM \"m_Hlaseni\" ORDER BY \"EvidCislo\""));
        while (q.next()) {
            QVariantMap row;
            // An engine may store a field in another type than the catalogue gives it. fromStorage
            // turns the driver's value back, so matches compares field values and not their stored
            // form.
            for (const FieldDef& f : reports().fields)
                row.insert(f.name, db().dialect().fromStorage(f, q.value(f.name)));
            rows << row;
        }
        return rows;
    }

    QString selectedBySql(const FilterExpression& filter) {
        const FilterExpression::Sql sql = filter.toSql(reports(), db().dialect(), kToday);
        // An empty filter gives an empty where, and a bare WHERE would be a syntax error, so the
        // keyword is added together with the condition. The values go separately, as sql.params.
        const QString where = sql.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + sql.where;
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT \"EvidCislo\" FROM \"m_Hlaseni\"%1 ORDER BY \"EvidCislo\"").arg(where),
            sql.params);
        QStringList keys;
        while (q.next())
            keys << q.value(0).toString();
        return keys.join(QLatin1Char(' '));
    }

    // The keys of the rows that the filter selects in memory (over rows) and in SQL must both be expected.
    void expectSelected(const QString& text, FilterOptions options, const char* expected,
                        const QList<QVariantMap>& rows) {
        SCOPED_TRACE(text.left(100).toStdString());
        try {
            const FilterExpression filter = FilterExpression::parse(text, options);
            QStringList accepted;
            // The map looks names up with case, so [evidcislo] works here only because matches
            // asks with the spelling of the table definition. A name in another spelling would
            // read as null and select nothing.
            for (const QVariantMap& row : rows)
                if (filter.matches(
                        reports(), [&](const QString& field) { return row.value(field); }, kToday))
                    accepted << row.value(QStringLiteral("EvidCislo")).toString();
            EXPECT_EQ(accepted.join(QLatin1Char(' ')).toStdString(), expected) << "in memory";
            EXPECT_EQ(selectedBySql(filter).toStdString(), expected) << "in SQL";
        } catch (const Error& e) {
            // This failure is not fatal, so the caller's loop goes on with the next filter.
            ADD_FAILURE() << e.fullMessage().left(300).toStdString();
        }
    }
};

TEST_P(FilterExpressionOnEngine, SqlAndEvaluatorSelectTheSameRows) {
    const QList<QVariantMap> rows = storedRows();
    for (const Case& c : kCases)
        expectSelected(QString::fromUtf8(c.filter), c.options, c.expected, rows);
}

// A text with a NUL never reaches a driver, which would cut the statement short at it: a plain error instead.
TEST_P(FilterExpressionOnEngine, ATextWithNulIsRefusedBeforeTheDriver) {
    // Parsing stands outside the try: the text is accepted at this point, and the refusal must
    // come from making or running the SQL.
    const FilterExpression filter = FilterExpression::parse(
        QStringLiteral("[Kdo] = 'a") + QChar(0) + QStringLiteral("b'"), kCaseInsensitive);
    try {
        selectedBySql(filter);
        ADD_FAILURE() << "the statement ran";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("A text value holds a NUL character, which the database does not take."));
    }
}

TEST_P(FilterExpressionOnEngine, EmptyTextIsNeitherNullNorEveryValue) {
    insertRecord(db(), reports(), {{"EvidCislo", "e1"}, {"Kdo", ""}});
    insertRecord(db(), reports(), {{"EvidCislo", "e2"}, {"Kdo", QVariant(QString())}});
    // The rows are sorted by key, and e1 and e2 come before r1, so rows[1] is e2.
    QList<QVariantMap> rows = storedRows();
    // A null QString in a row held in memory is NULL, as it is once stored.
    rows[1][QStringLiteral("Kdo")] = QVariant(QString());
    // e1 equals '', sorts below 'A' and fits '*', which asks for no more than some text. e2
    // behaves like r6: of these filters it passes only = null and the one with not.
    const Case cases[] = {
        {"[Kdo] = ''", kExact, "e1"},
        {"[Kdo] = ''", kCaseInsensitive, "e1"},
        {"[Kdo] = ''", kWhole, "e1"},
        {"[Kdo] <> ''", kExact, "r1 r2 r3 r4 r5"},
        {"not [Kdo] = ''", kCaseInsensitive, "e2 r1 r2 r3 r4 r5 r6"},
        {"[Kdo] < 'A'", kExact, "e1"},
        {"[Kdo] > ''", kExact, "r1 r2 r3 r4 r5"},
        {"[Kdo] = null", kExact, "e2 r6"},
        {"[Kdo] = '*'", kExact, "e1 r1 r2 r3 r4 r5"},
    };
    for (const Case& c : cases)
        expectSelected(QString::fromUtf8(c.filter), c.options, c.expected, rows);
}

QString repeated(const QString& part, int times) {
    QString out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// Terms that no row matches, joined by "or".
QString falseTerms(int count) {
    QStringList terms;
    // No row has a CisPovolenky above 100, so values from 1000 match nothing. Four digits keep a
    // term at 21 characters, 25 with the joining " or ", on which the position 12501 checked
    // further down rests.
    for (int i = 0; i < count; ++i)
        terms << QStringLiteral("[CisPovolenky] = %1").arg(1000 + i);
    return terms.join(QStringLiteral(" or "));
}

// Without case this selects r5, Chmel, and no other row. Put among false terms, it is the one part
// that can make the whole filter true, so losing it would show.
const QString kChmel = QStringLiteral("[Kdo] = 'chm*'");

// The deepest nesting and the most comparisons a filter may have still give one answer on both engines.
TEST_P(FilterExpressionOnEngine, FiltersAtTheLimitsSelectTheSameRows) {
    QString chainsNestedLast = kChmel;  // 20 levels of 24 terms and one level deeper
    QString chainsNestedFirst = kChmel; // the same the other way round
    for (int level = 0; level < 20; ++level) {
        chainsNestedLast = QStringLiteral("(%1 or %2)").arg(falseTerms(24), chainsNestedLast);
        chainsNestedFirst = QStringLiteral("(%1 or %2)").arg(chainsNestedFirst, falseTerms(24));
    }
    // Twenty nots, and likewise the ten in front of parentheses, are an even number and cancel
    // out, so r5 remains. The 499 false terms and kChmel make exactly 500 comparisons.
    const QString filters[] = {
        repeated(QStringLiteral("("), 20) + kChmel + repeated(QStringLiteral(")"), 20),
        repeated(QStringLiteral("not "), 20) + kChmel,
        repeated(QStringLiteral("not ("), 10) + kChmel + repeated(QStringLiteral(")"), 10),
        falseTerms(499) + QStringLiteral(" or ") + kChmel,
        chainsNestedLast,
        chainsNestedFirst,
    };
    const QList<QVariantMap> rows = storedRows();
    for (const QString& filter : filters)
        expectSelected(filter, kCaseInsensitive, "r5", rows);
}

VTX_INSTANTIATE_FOR_ENGINES(FilterExpressionOnEngine);

QString errorOf(const char* filter) {
    const QString text = QString::fromUtf8(filter);
    try {
        // Syntax errors leave here for the outer catch. Unknown fields and values that do not fit
        // show only against a table, in toSql and matches.
        const FilterExpression parsed = FilterExpression::parse(text);
        QString fromSql, fromEvaluator;
        try {
            parsed.toSql(reports(), SqlDialect::of(Engine::Sqlite), kToday);
        } catch (const Error& e) {
            fromSql = e.message();
        }
        try {
            // Each field reads as null, so the first half of [Kdo] = '%1' and [Xyz] = 1 is already
            // false. The error for Xyz is expected all the same, so matches must not skip the
            // check of later parts.
            parsed.matches(
                reports(), [](const QString&) { return QVariant(); }, kToday);
        } catch (const Error& e) {
            fromEvaluator = e.message();
        }
        // Equal messages give one text. Different ones are joined with a bar, so that the caller's
        // comparison fails and shows both. No error at all gives an empty string.
        return fromSql == fromEvaluator ? fromSql : fromSql + QStringLiteral(" | ") + fromEvaluator;
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::Filter);
        return e.message();
    }
}

TEST(FilterExpression, ErrorsNameThePositionAndWhatWasExpected) {
    // Positions count from 1, and an error at the end points one past the text: "[A] = " has 6
    // characters, so 7. A quoted value is placed at its opening quote. The '%1' case shows that
    // filter text is not taken for a placeholder when the message is built.
    const std::pair<const char*, const char*> cases[] = {
        {"[A] = ", R"~(filter "[A] = " at 7: a value was expected)~"},
        {"[Kdo] = x", R"~(filter "[Kdo] = x" at 9: a value was expected, found "x")~"},
        {"[Kdo] = 'x", R"~(filter "[Kdo] = 'x" at 11: a closing "'" was expected)~"},
        {"[Kdo = 'x'", R"~(filter "[Kdo = 'x'" at 11: a closing "]" was expected)~"},
        {"[Kdo] 'x'", R"~(filter "[Kdo] 'x'" at 7: a comparison operator was expected, found "'")~"},
        {"AND [Kdo] = 'x'", R"~(filter "AND [Kdo] = 'x'" at 1: a field name was expected, found "AND")~"},
        {"[Kdo] = 'x' and", R"~(filter "[Kdo] = 'x' and" at 16: a field name was expected)~"},
        {"([Kdo] = 'x'", R"~(filter "([Kdo] = 'x'" at 13: "AND", "OR" or ")" was expected)~"},
        {"[Kdo] = 'x' [Kdy] = null",
         R"~(filter "[Kdo] = 'x' [Kdy] = null" at 13: "AND", "OR" or the end was expected, found "[")~"},
        {"[Kdy] > (Today-x)",
         R"~(filter "[Kdy] > (Today-x)" at 9: a relative date such as (Today-7) was expected, found "(")~"},
        {"[Kdo] < null", R"~(filter "[Kdo] < null" at 9: null can only be compared with = or <>)~"},
        {"[ReDoba] = 1..2",
         R"~(filter "[ReDoba] = 1..2" at 12: "1..2" is neither a number nor a date d.m.yyyy)~"},
        {"[Kdo] = '%1' and [Xyz] = 1",
         R"~(filter "[Kdo] = '%1' and [Xyz] = 1" at 18: field "Xyz" is not in table m_Hlaseni)~"},
        {"[Kdy] >= '32.12.2026'",
         R"~(filter "[Kdy] >= '32.12.2026'" at 10: value "32.12.2026" does not fit field Kdy (DT))~"},
        {"[OdhadKonecOpravy] = '16.12.2026 10:00'",
         R"~(filter "[OdhadKonecOpravy] = '16.12.2026 10:00'" at 22: value "16.12.2026 10:00" does not fit field OdhadKonecOpravy (D))~"},
        {"[CisPovolenky] = 1.5",
         R"~(filter "[CisPovolenky] = 1.5" at 18: value "1.5" does not fit field CisPovolenky (I32))~"},
        {"[Vyrizeno] = 'maybe'",
         R"~(filter "[Vyrizeno] = 'maybe'" at 14: value "maybe" does not fit field Vyrizeno (B))~"},
        {"[Kdy] = '99999999999999999999'",
         R"~(filter "[Kdy] = '99999999999999999999'" at 9: value "99999999999999999999" does not fit field Kdy (DT))~"},
        {"[Kdy] > 2958466",
         R"~(filter "[Kdy] > 2958466" at 9: value "2958466" does not fit field Kdy (DT))~"},
        {"[OdhadKonecOpravy] < -693594",
         R"~(filter "[OdhadKonecOpravy] < -693594" at 22: value "-693594" does not fit field OdhadKonecOpravy (D))~"},
        {"[OdhadKonecOpravy] > (Today-999999)",
         R"~(filter "[OdhadKonecOpravy] > (Today-999999)" at 22: value "(Today-999999)" does not fit field OdhadKonecOpravy (D))~"},
    };
    for (const auto& [filter, message] : cases)
        EXPECT_EQ(errorOf(filter).toStdString(), message);
}

// Past the limits a filter is refused before anything walks it; the message shows its beginning only.
TEST(FilterExpression, TooDeepOrTooLongFiltersAreRefused) {
    // The position is where the first excess part begins. Twenty times "not " is 80 characters, so
    // 81. A not and a parenthesis are two levels, so ten pairs fill 20 levels and 50 characters,
    // and the next not is at 51. 500 terms of 15 characters put the next one at 7501. The
    // million-fold texts need the count to be kept while parsing, since recursion that deep would
    // exhaust the stack.
    const std::pair<QString, QString> cases[] = {
        {repeated(QStringLiteral("("), 21) + kChmel + repeated(QStringLiteral(")"), 21),
         QStringLiteral("at 21: more than 20 levels of parentheses and \"not\"")},
        {repeated(QStringLiteral("("), 1000000), QStringLiteral("at 21: more than 20 levels")},
        {repeated(QStringLiteral("not "), 21) + kChmel, QStringLiteral("at 81: more than 20 levels")},
        {repeated(QStringLiteral("not ("), 11) + kChmel, QStringLiteral("at 51: more than 20 levels")},
        {falseTerms(500) + QStringLiteral(" or ") + kChmel,
         QStringLiteral("at 12501: more than 500 comparisons")},
        {repeated(QStringLiteral("[Kdo] = 'x' or "), 1000000) + kChmel,
         QStringLiteral("at 7501: more than 500 comparisons")},
    };
    for (const auto& [filter, problem] : cases) {
        // The message quotes at most 200 characters, then an ellipsis. Some problems are given
        // without their last words, hence the test by startsWith.
        const QString shown = filter.size() > 200 ? filter.left(200) + QStringLiteral("…") : filter;
        // The temporary byte array lives to the end of this statement, long enough for errorOf to
        // read it.
        const QString message = errorOf(filter.toUtf8().constData());
        EXPECT_TRUE(message.startsWith(QStringLiteral("filter \"%1\" %2").arg(shown, problem)))
            << message.left(300).toStdString();
    }
}

TEST(FilterExpression, EmptyTextAcceptsEveryRowAndFieldNamesAreListedOnce) {
    const FilterExpression blank = FilterExpression::parse(QStringLiteral("  "));
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_TRUE(blank.toSql(reports(), SqlDialect::of(Engine::Postgres), kToday).where.isEmpty());
    const FilterExpression filter =
        FilterExpression::parse(QStringLiteral("[Kdo] = 'x' or (kdo = 'y' and not [Kdy] > (Today))"));
    // kdo without brackets is the same field as [Kdo]. The list keeps the first spelling and the
    // order of first appearance.
    EXPECT_EQ(filter.fieldNames(), (QStringList{QStringLiteral("Kdo"), QStringLiteral("Kdy")}));
}

} // namespace
