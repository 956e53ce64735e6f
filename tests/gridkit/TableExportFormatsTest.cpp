// The export's file formats over a table with every field kind, on both engines: text and CSV byte for byte,
// the others read back by the readers other programs use.

#include "ExportFixture.h"
#include "vtx/db/Currency.h"
#include "vtx/gridkit/TableExport.h"
#include "vtx/gridkit/TableFileReader.h"
#include "vtx/platform/CodePage.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QDir>

using namespace vtx;
using namespace vtx::test;

namespace {

// Each test runs once per engine, because the fixture is parameterised and instantiated at the
// end. The dataset is the last member, so it is destroyed first, while the folder and the base
// class's database still exist.
class TableExportFormats : public EngineTest {
protected:
    // The base comes first because db() is used right after it. The rows are in place before the
    // dataset opens, and the index on ID fixes their order, which the comparisons of whole rows
    // depend on.
    void SetUp() override {
        EngineTest::SetUp();
        fillSample(db());
        dataset = std::make_unique<db::Dataset>(db(), sampleTable());
        dataset->setIndexFieldNames({QStringLiteral("ID")});
        dataset->open();
    }

    // Ok over the sample into the folder's file of that name.
    gridkit::TableExportRequest exported(const QString& name) {
        // The request keeps a plain pointer to the fixture's dataset, so the returned copy is good
        // only within the test. It is a named variable because the save writes the final column
        // names back into it, and the dBASE and Paradox tests read them.
        gridkit::TableExportRequest request{folder.filePath(name), sampleColumns(), dataset.get(), false};
        EXPECT_TRUE(gridkit::SaveTableToFileOk(request));
        return request;
    }

    ScriptedMessageBoxes boxes;
    QTemporaryDir folder;
    std::unique_ptr<db::Dataset> dataset;
};

// The sample's lines with the separator given; quotes and the line break are the awkward value's own.
QByteArray expectedText(const char* separator, const QString& awkward) {
    // In the second row the name is expected as a pair of quotes and the other empty values as
    // nothing between separators. The first title is iD, while the other formats expect ID: a text
    // file that begins with ID is widely mistaken for SYLK.
    const QString s = QString::fromLatin1(separator);
    const QStringList lines{
        QStringList{"iD", "Název", "Kód", "Aktivní", "Bajt", "Slovo", "Dlouhé", "Krátké", "Celé", "Číslo",
                    "Cena", "Kdy", "Den", "Čas", "Poznámka", "Předpokládaná životnost", "Navíc"}
            .join(s),
        QStringList{"1", awkward, "00123", "True", "200", "60000", "4000000000", "-5", "-100000", "3,25",
                    "12,5", "31.1.2024 7:05:09", "29.2.2024", "7:05:09", "Dlouhá poznámka", "dvacet let", ""}
            .join(s),
        QStringList{"2", "\"\"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}.join(s)};
    // The last line ends with CR LF too. Only the awkward value has a bare LF inside its quotes,
    // so a blanket change of line ends would fail the comparison.
    return toCp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_P(TableExportFormats, TextAndCsvAreCp1250WithCrLfQuotedWhereNeeded) {
    exported(QStringLiteral("stroje.csv"));
    // Inner quotes are doubled and the whole value is quoted: "x" becomes ""x"". The tab-separated
    // file expects the same quoting, since the quotes and the line break need it even where the
    // semicolon does not.
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("stroje.csv"))),
              expectedText(";", QStringLiteral("\"Žluťoučký kůň; \"\"x\"\"\nřádek\"")));
    exported(QStringLiteral("stroje.txt"));
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("stroje.txt"))),
              expectedText("\t", QStringLiteral("\"Žluťoučký kůň; \"\"x\"\"\nřádek\"")));
}

// Values are turned into strings but an empty cell stays null, so the test can tell an empty cell
// from an empty text. The keys keep their order in the JSON, which lets one search string cover
// several neighbouring keys.
const char* kReadXlsx = R"(
import sys, json, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
rows = [[None if c.value is None else str(c.value) for c in row] for row in sheet.iter_rows()]
print(json.dumps({"rows": rows, "kod": sheet["C2"].data_type, "freeze": sheet.freeze_panes,
                  "bold": sheet["A1"].font.b, "shrink": sheet["B2"].alignment.shrink_to_fit,
                  "formats": [sheet.cell(2, c).number_format for c in (1, 11, 12, 13, 14)],
                  "width": sheet.column_dimensions["B"].width}, ensure_ascii=False))
)";

TEST_P(TableExportFormats, SpreadsheetKeepsKindsAndTextCells) {
    exported(QStringLiteral("stroje.xlsx"));
    const QString out = pythonOutput(kReadXlsx, folder.filePath(QStringLiteral("stroje.xlsx")));
    // Here the second row's name is null, unlike the quoted empty text in CSV. A date alone reads
    // back with midnight added, because the reader returns a date with time for it.
    EXPECT_TRUE(out.contains(QStringLiteral(
        R"("rows": [["ID", "Název", "Kód", "Aktivní", "Bajt", "Slovo", "Dlouhé", "Krátké", "Celé", "Číslo", "Cena", "Kdy", "Den", "Čas", "Poznámka", "Předpokládaná životnost", "Navíc"], ["1", "Žluťoučký kůň; \"x\"\nřádek", "00123", "True", "200", "60000", "4000000000", "-5", "-100000", "3.25", "12.5", "2024-01-31 07:05:09", "2024-02-29 00:00:00", "07:05:09", "Dlouhá poznámka", "dvacet let", null], ["2", null, null)")))
        << out.toStdString();
    // The code must be a text cell: as a number, 00123 would come back as 123.
    EXPECT_TRUE(out.contains(QStringLiteral(R"("kod": "s")"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(R"("freeze": "A2", "bold": true, "shrink": true)")))
        << out.toStdString();
    // The formats belong to columns 1 and 11 to 14: ID, Cena, Kdy, Den and Čas.
    EXPECT_TRUE(out.contains(
        QStringLiteral(R"("formats": ["0", "#0.00", "d.m.yyyy h:mm:ss", "d.m.yyyy", "h:mm:ss"])")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(R"("width": 25.71)"))) << out.toStdString();
}

// The reader is told the encoding, so correct letters prove nothing about the file's own code page
// mark. That is why byte 29 of the header is read separately.
const char* kReadDbf = R"(
import sys, json, dbfread
table = dbfread.DBF(sys.argv[1], encoding="cp1250")
with open(sys.argv[1], "rb") as f:
    mark = f.read(30)[29]
rows = [[None if v is None else str(v) for v in r.values()] for r in table]
print(json.dumps({"names": table.field_names, "rows": rows, "mark": mark}, ensure_ascii=False))
)";

TEST_P(TableExportFormats, DbaseCutsNamesAndTextAndMarksCp1250) {
    // The long name is cut to ten bytes. In CP1250 each of its letters takes one byte, so ten
    // letters remain.
    const gridkit::TableExportRequest request = exported(QStringLiteral("stroje.dbf"));
    // The dialog's row shows the name the table gave the field.
    EXPECT_EQ(request.columns[15].outputName.toStdString(), "Předpoklád");
    // The column keeps its name in the request although the file has no such field: the list of
    // names below closes after the sixteenth.
    EXPECT_EQ(request.columns[16].outputName.toStdString(), "Navíc");
    const QString out = pythonOutput(kReadDbf, folder.filePath(QStringLiteral("stroje.dbf")));
    EXPECT_TRUE(out.contains(QStringLiteral(
        R"("names": ["ID", "Název", "Kód", "Aktivní", "Bajt", "Slovo", "Dlouhé", "Krátké", "Celé", "Číslo", "Cena", "Kdy", "Den", "Čas", "Poznámka", "Předpoklád"])")))
        << out.toStdString();
    // A dBASE date holds no time, so Kdy and Čas come back as text and only Den as a real date.
    EXPECT_TRUE(out.contains(QStringLiteral(
        R"(["1", "Žluťoučký kůň; \"x\"\nřádek", "00123", "True", "200", "60000", "4000000000", "-5", "-100000", "3.25", "12.5", "31.1.2024 7:05:09", "2024-02-29", "7:05:09", "Dlouhá poznámka", "dvacet let"])")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(R"("mark": 200)"))) << out.toStdString();
}

// A cell may hold several paragraphs; they are joined with line breaks so that the awkward value
// compares as one text.
const char* kReadOdt = R"(
import sys, json, re
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf.text import P
from odf import teletype
table = load(sys.argv[1]).getElementsByType(Table)[0]
# The writer indents its XML; white space around a line break is not part of the text.
strip = lambda t: re.sub(r"\s*\n\s*", "\n", t).strip()
text = lambda cell: "\n".join(strip(teletype.extractText(p)) for p in cell.getElementsByType(P))
rows = [[text(c) for c in r.getElementsByType(TableCell)] for r in table.getElementsByType(TableRow)]
print(json.dumps(rows, ensure_ascii=False))
)";

TEST_P(TableExportFormats, DocumentHoldsOneTableHeaderFirst) {
    exported(QStringLiteral("stroje.odt"));
    const QString out = pythonOutput(kReadOdt, folder.filePath(QStringLiteral("stroje.odt")));
    EXPECT_TRUE(out.startsWith(QStringLiteral(R"([["ID", "Název", "Kód", "Aktivní")"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(R"(["1", "Žluťoučký kůň; \"x\"\nřádek", "00123", "True")")))
        << out.toStdString();
    // Numbers and dates appear as in the text files, with decimal commas. The seventeenth column
    // is kept here, as an empty text.
    EXPECT_TRUE(out.contains(QStringLiteral(
        R"("3,25", "12,5", "31.1.2024 7:05:09", "29.2.2024", "7:05:09", "Dlouhá poznámka", "dvacet let", ""], ["2", "", "")")))
        << out.toStdString();
}

TEST_P(TableExportFormats, ParadoxReadsBackTheValuesWritten) {
    // A name without an extension gives a Paradox table, stroje.db, with the memo file stroje.mb
    // beside it.
    const gridkit::TableExportRequest request = exported(QStringLiteral("stroje"));
    const QString path = folder.filePath(QStringLiteral("stroje.db"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("stroje.mb"))));
    // The name has 23 characters and fits Paradox's limit of 25, so it is not cut.
    EXPECT_EQ(request.columns[15].outputName.toStdString(), "Předpokládaná životnost");
    const gridkit::TableFileContents table = gridkit::readTableFile(path);
    // Navíc is left out, as in dBASE. The assertions on the counts stop the test before the
    // indexing below could run past the end.
    ASSERT_EQ(table.fields.size(), 16);
    EXPECT_EQ(table.fields[1].name.toStdString(), "Název");
    ASSERT_EQ(table.rows.size(), 2);
    const QVariantList& row = table.rows[0];
    EXPECT_EQ(row[0].toInt(), 1);
    EXPECT_EQ(row[1].toString(), kAwkwardText);
    EXPECT_EQ(row[2].toString().toStdString(), "00123");
    EXPECT_EQ(row[3].toBool(), true);
    EXPECT_EQ(row[4].toInt(), 200);
    // 4000000000 is above the 32-bit signed maximum of 2147483647, so it is read as a 64-bit
    // number.
    EXPECT_EQ(row[6].toLongLong(), 4000000000);
    EXPECT_EQ(row[7].toInt(), -5);
    EXPECT_EQ(row[9].toDouble(), 3.25);
    EXPECT_EQ(row[10].value<db::Currency>().toString().toStdString(), "12.5000");
    EXPECT_EQ(row[11].toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(7, 5, 9)));
    EXPECT_EQ(row[12].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(row[13].toTime(), QTime(7, 5, 9));
    EXPECT_EQ(row[14].toString().toStdString(), "Dlouhá poznámka");
    // Empty values must come back as null, not as an empty text or a zero date.
    EXPECT_TRUE(table.rows[1][2].isNull());
    EXPECT_TRUE(table.rows[1][11].isNull());
}

TEST_P(TableExportFormats, NoTemporaryFileIsLeft) {
    // Six exports leave seven files because the Paradox table brings its memo file. Hidden files
    // are listed too, so a leftover with a hidden name would also fail the test.
    for (const char* name : {"a.csv", "a.txt", "a.xlsx", "a.dbf", "a.db", "a.odt"})
        exported(QString::fromLatin1(name));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(),
              "a.csv a.db a.dbf a.mb a.odt a.txt a.xlsx");
}

VTX_INSTANTIATE_FOR_ENGINES(TableExportFormats);

} // namespace
