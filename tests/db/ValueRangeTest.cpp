/*
 * Checks that a number outside the range of a field's type is refused or reported, never stored in
 * altered form, on three routes: a direct insert, a dataset post and a table copy. The fixture
 * creates one table with a field for each integer type under test, and the tests write values at
 * the edges and just past them. Insert and post must fail with an error naming table and field;
 * the copy goes on and lists the value as skipped.
 */
#include "vtx/db/CopyByName.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/TableRows.h"

using namespace vtx;
using namespace vtx::db;

namespace {

FieldDef field(const char* name, FieldType type, int size = 0) {
    FieldDef f;
    f.name = QLatin1String(name);
    f.type = type;
    f.size = size;
    return f;
}

TableDef numbers() {
    TableDef t;
    t.name = QStringLiteral("Cisla");
    // Kod labels the rows and takes at most 4 characters. The other fields have no default, so one
    // that is not written reads as null.
    t.fields = {field("Kod", FieldType::ShortString, 4), field("Bajt", FieldType::Byte),
                field("Slovo", FieldType::Word16),       field("Dlouhe", FieldType::Word32),
                field("Kratke", FieldType::Int16),       field("Cele", FieldType::Int32)};
    return t;
}

// A value to write to one field, and whether its type can hold it. The value is 64-bit, so that it
// can also lie one past either 32-bit edge.
struct Case {
    const char* field;
    qint64 value;
    bool fits;
};

// The edges of each type and one step past them.
const Case kCases[] = {
    {"Bajt", 0, true},
    {"Bajt", 255, true},
    {"Bajt", -1, false},
    {"Bajt", 256, false},
    {"Slovo", 65535, true},
    {"Slovo", -1, false},
    {"Slovo", 65536, false},
    {"Dlouhe", 4294967295, true},
    {"Dlouhe", -1, false},
    {"Dlouhe", 4294967296, false},
    {"Kratke", -32768, true},
    {"Kratke", 32767, true},
    {"Kratke", -32769, false},
    {"Kratke", 32768, false},
    {"Cele", -2147483648LL, true},
    {"Cele", 2147483647, true},
    {"Cele", -2147483649LL, false},
    {"Cele", 2147483648LL, false},
};

std::string describe(const Case& c) {
    return std::string(c.field) + "=" + std::to_string(c.value);
}

class ValueRange : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        createTable(db(), table_);
    }
    // The values stored in the field, in the order of Kod.
    std::string stored(const char* name) {
        // Gives one line per row, such as "A|7", with Kod before the value.
        return test::rowsText(test::tableRows(db(), table_, {QStringLiteral("Kod"), QLatin1String(name)}));
    }
    TableDef table_ = numbers();
};

// Passes only if write throws an Error whose message names both the case's field and the table
// Cisla, so it is of use only for writes to that table. An exception of another type is not caught
// here.
void expectRefusal(const std::function<void()>& write, const Case& c) {
    try {
        write();
        ADD_FAILURE() << describe(c) << " was stored";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(c.field)) &&
                    e.message().contains(QLatin1String("Cisla")))
            << e.message().toStdString();
    }
}

TEST_P(ValueRange, InsertRefusesNumbersOutsideTheFieldsType) {
    for (const Case& c : kCases) {
        const auto write = [&] {
            // The rows share the Kod "x", which works because the field is not unique; each sets
            // one number and leaves the rest null.
            insertRecord(db(), table_, {{QStringLiteral("Kod"), QStringLiteral("x")}, {c.field, c.value}});
        };
        if (c.fits)
            EXPECT_NO_THROW(write()) << describe(c);
        else
            expectRefusal(write, c);
    }
    // Counted from the cases, so new ones need no change here. At present 8 of the 18 fit, and 8
    // rows show that a refused insert leaves no row behind.
    const auto fitting =
        std::count_if(std::begin(kCases), std::end(kCases), [](const Case& c) { return c.fits; });
    EXPECT_EQ(test::tableRows(db(), table_, {QStringLiteral("Kod")}).size(), fitting);
}

TEST_P(ValueRange, DatasetPostRefusesItAndKeepsTheStoredValue) {
    insertRecord(db(), table_, {{QStringLiteral("Kod"), QStringLiteral("A")}, {QStringLiteral("Slovo"), 7}});
    Dataset ds(db(), table_);
    ds.open();
    ds.edit();
    // Setting the value is not yet refused; the range is checked when the row is posted.
    ds.setValue(QStringLiteral("Slovo"), -5);
    expectRefusal([&] { ds.post(); }, {"Slovo", -5, false});
    // The refused post leaves the dataset in its edit, so the change has to be dropped before a
    // new row is appended.
    ds.cancel();
    ds.append();
    ds.setValue(QStringLiteral("Kod"), QStringLiteral("B"));
    ds.setValue(QStringLiteral("Bajt"), 300);
    expectRefusal([&] { ds.post(); }, {"Bajt", 300, false});
    ds.cancel();
    // A single row with the old 7 shows that neither the refused edit nor the new row B reached
    // the table.
    EXPECT_EQ(stored("Slovo"), "A|7");
}

// A copy reports the value it could not take and keeps the field's default, as with values that do not
// convert.
TEST_P(ValueRange, CopyReportsTheValueAndLeavesItOut) {
    TableDef wide = table_;
    wide.name = QStringLiteral("Siroka");
    // Widening the number fields lets the source hold values that the target's types cannot: 256
    // is past the 255 of Bajt and 40000 past the 32767 of Kratke, while 12 fits Cele.
    for (FieldDef& f : wide.fields)
        if (f.name != QLatin1String("Kod"))
            f.type = FieldType::Word32;
    createTable(db(), wide);
    insertRecord(db(), wide,
                 {{QStringLiteral("Kod"), QStringLiteral("A")},
                  {QStringLiteral("Bajt"), 256},
                  {QStringLiteral("Kratke"), 40000},
                  {QStringLiteral("Cele"), 12}});

    const CopyReport report = copyTable(db(), wide.name, wide, db(), table_.name, table_);

    // One entry for each value that did not fit, in field order; the row itself is still copied,
    // with null in both places since these fields have no default.
    ASSERT_EQ(report.skipped.size(), 2);
    EXPECT_EQ(report.skipped[0].field, QStringLiteral("Bajt"));
    EXPECT_EQ(report.skipped[1].field, QStringLiteral("Kratke"));
    EXPECT_EQ(test::rowsText(test::tableRows(db(), table_,
                                             {QStringLiteral("Kod"), QStringLiteral("Bajt"),
                                              QStringLiteral("Kratke"), QStringLiteral("Cele")})),
              "A|null|null|12");
}

VTX_INSTANTIATE_FOR_ENGINES(ValueRange);

} // namespace
