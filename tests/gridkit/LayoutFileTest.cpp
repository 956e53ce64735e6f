/*
 * Drives a layout saver against layout files on disk and checks both directions. A test usually
 * puts a file in the fixture's folder, calls Loaded() to apply it to the grid and inspects the
 * grid; SaveColumns() or OwnerFormDestroy() then writes the grid back for a comparison of bytes.
 * Whatever the load has to see, such as the file, the variant or the active language, must be in
 * place before Loaded(). The fixture's grid is designed with three columns, and these show through
 * wherever nothing was restored. The last tests use grids that get their columns after Loaded(),
 * where the restore waits for the event loop.
 */
#include "GridFixture.h"
#include "vtx/gridkit/ColumnLine.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

// The four style letters go in through one arg() call that fills %5 to %8 together. A style that
// is off adds nothing, so a bold 8 point Tahoma reads "Tahoma 8pt cs238 c128B".
QString fontText(const core::GridFont& f) {
    return QStringLiteral("%1 %2pt cs%3 c%4%5%6%7%8")
        .arg(f.name)
        .arg(f.size)
        .arg(f.charset)
        .arg(f.color)
        .arg(f.bold ? "B" : "", f.italic ? "I" : "", f.underline ? "U" : "", f.strikeOut ? "S" : "");
}

// One line per column: what a user sees of it.
QStringList columnsTable(const core::DatasetGrid& grid) {
    QStringList rows;
    for (int i = 0; i < grid.columns().size(); ++i) {
        const core::GridColumn& c = grid.column(i);
        // In "EvidCislo|Evid.č.|125|1|0|0|0|grid" the numbers are width 125, visible, alignment 0,
        // not read-only and title alignment 0; "grid" stands for a column without a colour of its
        // own. The font is asked from the grid by index, not taken from the column.
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                    .arg(c.fieldName, c.caption)
                    .arg(c.width)
                    .arg(c.visible)
                    .arg(int(c.alignment))
                    .arg(c.readOnly)
                    .arg(int(c.titleAlignment))
                    .arg(c.color ? QString::number(*c.color) : QStringLiteral("grid"))
                    .arg(fontText(grid.columnFont(i)));
    }
    return rows;
}

// The design starts with EvidCislo, so Nazev in the first row shows that the file's order replaced
// the designed one, not just captions and widths.
TEST(LayoutFile, TerminalsFileGivesTheGridItsLayout) {
    test::GridFixture f;
    f.writeLayout(test::golden(QStringLiteral("TfrmMain.SMDBGridStroje.grd")));
    f.saver.Loaded();
    EXPECT_EQ(columnsTable(f.grid),
              (QStringList{
                  QStringLiteral("Nazev|Název, typ|200|1|0|0|2|-16777192|Arial, CE 10pt cs238 c255B"),
                  QStringLiteral("EvidCislo|Evid.č.|125|1|0|0|0|grid|MS Sans Serif 8pt cs1 c0"),
                  QStringLiteral("Umisteni|Umístění|80|0|1|1|1|16777215|MS Sans Serif 8pt cs1 c-16777208IUS"),
                  QStringLiteral("Poznamka|Poznámka|90|1|2|0|0|grid|MS Sans Serif 8pt cs1 c0")}));
    // Poznamka is not among the three designed columns, so the restore had to add it, at index 3.
    EXPECT_EQ(f.saver.insertedColumns(), QList<int>{3});
    EXPECT_TRUE(f.grid.options().testFlag(core::DatasetGrid::Titles));
    EXPECT_EQ(f.grid.fixedCols(), 1);
    EXPECT_TRUE(f.grid.fixedColumnsPainted());
    EXPECT_EQ(f.grid.color(), core::colour::clWindow);
    EXPECT_EQ(f.grid.fixedColor(), core::colour::clBtnFace);
    EXPECT_EQ(fontText(f.grid.gridFont()), QStringLiteral("Tahoma 8pt cs238 c-16777208"))
        << "Font.Size is not read";
    EXPECT_EQ(fontText(f.grid.titleFont()), QStringLiteral("Tahoma 8pt cs238 c128B"));
    // The model has to follow the new order: column 0 is now Nazev, and its first cell must show
    // that field's value.
    EXPECT_EQ(f.grid.model()->index(0, 0).data().toString(), QStringLiteral("Stroj 1"));
}

TEST(LayoutFile, SavedWithoutChangeKeepsItsBytes) {
    // Both inputs must come out as the same golden bytes. For the first this is a plain round
    // trip, for the second the surplus line has to vanish on the way.
    for (const char* input : {"TfrmMain.SMDBGridStroje.grd", "surplus-line.grd"}) {
        SCOPED_TRACE(input);
        test::GridFixture f;
        f.writeLayout(test::golden(QLatin1String(input)));
        f.saver.Loaded();
        f.saver.OwnerFormDestroy();
        EXPECT_EQ(f.readLayout(), test::golden(QStringLiteral("TfrmMain.SMDBGridStroje.grd")))
            << "surplus lines go, everything else stays byte for byte";
        // Closing also switches the saver off.
        EXPECT_FALSE(f.saver.Enabled);
    }
}

TEST(LayoutFile, TitleOutsideCp1250IsWrittenInUtf8AndReadBack) {
    const QString title = QStringLiteral("Ωmega ≠ Název");
    test::GridFixture f;
    f.writeLayout(test::golden(QStringLiteral("TfrmMain.SMDBGridStroje.grd")));
    f.saver.Loaded();
    // This is a copy, so the new caption reaches the grid only through setColumn().
    core::GridColumn column = f.grid.column(1);
    column.caption = title;
    f.grid.setColumn(1, column);
    f.saver.SaveColumns();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(f.readLayout());
    // decode() does its work when its result is turned into a QString, so the error flag means
    // something only after the line above.
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(text.contains(QStringLiteral("Column=") + title + QStringLiteral(", Width=")));

    // A second fixture starts from the designed captions, so the title it shows can only come from
    // the bytes just written.
    test::GridFixture again;
    again.writeLayout(f.readLayout());
    again.saver.Loaded();
    EXPECT_EQ(again.grid.column(1).caption, title);
}

// A column line without font parts is complete enough to load, yet saving writes the font out in
// full. Font_Height agrees with Font_Size at 96 dpi: 8 * 96 / 72 is 10.67, rounded to 11 and
// negated.
TEST(LayoutFile, ColumnWithoutFontPartsWritesTheGridFontWithCharsetOne) {
    test::GridFixture f;
    f.writeLayout(
        "Column000= Field=EvidCislo, ID=0, Column=Číslo, Width=60, Visible=1, AlignMent=0, ReadOnly=0, "
        "Title_AlignMent=0\r\n");
    f.saver.Loaded();
    EXPECT_EQ(f.grid.column(0).caption, QStringLiteral("Číslo"));
    f.saver.SaveColumns();
    EXPECT_TRUE(
        f.readLayout().contains(", Font_Charset=1, Font_Color=-16777208, Font_Size=8, Font_Height=-11, "
                                "Font_Name=MS Sans Serif,"));
}

// One run of RestoreCases: `file` is written first, `before` changes the fixture ahead of
// Loaded(), and `check` looks at the result. An empty `file` means that no file is written at all,
// and an empty `before` is skipped.
struct RestoreCase {
    const char* name;
    QByteArray file;
    std::function<void(test::GridFixture&)> before;
    std::function<void(test::GridFixture&)> check;
};

// The three lines differ from the design in caption and in order: ID is the designed index, so
// Nazev with ID=1 comes first here and EvidCislo with ID=0 second. Restored in full, the captions
// read Jméno, Číslo, Kde, and the third column is hidden by Visible=0.
const QByteArray kLine0 =
    "Column000= Field=Nazev, ID=1, Column=Jméno, Width=210, Visible=1, AlignMent=0, ReadOnly=0, "
    "Title_AlignMent=0\r\n";
const QByteArray kLine1 = "Column001= Field=EvidCislo, ID=0, Column=Číslo, Width=70, Visible=1, AlignMent=1, "
                          "ReadOnly=0, Title_AlignMent=0\r\n";
const QByteArray kLine2 =
    "Column002= Field=Umisteni, ID=2, Column=Kde, Width=50, Visible=0, AlignMent=0, ReadOnly=0, "
    "Title_AlignMent=0\r\n";

// Lists the captions from left to right, so one comparison covers both the order of the columns
// and which of them took a stored caption.
QStringList captions(const core::DatasetGrid& grid) {
    QStringList out;
    for (const core::GridColumn& c : grid.columns())
        out << c.caption;
    return out;
}

TEST(LayoutFile, RestoreCases) {
    const RestoreCase cases[] = {
        {"missing file leaves the design",
         {},
         {},
         [](test::GridFixture& f) {
             // Loading must not create the file either; that is left to a save or a close.
             EXPECT_EQ(captions(f.grid), (QStringList{"Evid. číslo", "Název", "Umístění"}));
             EXPECT_FALSE(QFile::exists(f.layoutPath()));
         }},
        {"title=0 hides the titles",
         "title=0\r\n",
         {},
         [](test::GridFixture& f) { EXPECT_FALSE(f.grid.options().testFlag(core::DatasetGrid::Titles)); }},
        {"a number that does not convert is skipped, the file kept aside and written back without it",
         "FixedCols=abc\r\nIndicator=0\r\nColor=255\r\n",
         {},
         [](test::GridFixture& f) {
             // The bad line costs only itself: FixedCols stays at 0, while Indicator and Color
             // from the lines after it are applied.
             EXPECT_EQ(f.grid.fixedCols(), 0);
             EXPECT_FALSE(f.grid.options().testFlag(core::DatasetGrid::Indicator));
             EXPECT_EQ(f.grid.color(), 255);
             EXPECT_EQ(test::GridFixture::readFile(f.layoutPath() + ".bad"),
                       "FixedCols=abc\r\nIndicator=0\r\nColor=255\r\n");
             // No save or close has happened yet, so it is Loaded() that already wrote the file
             // back without the bad line.
             EXPECT_EQ(f.readLayout(), "Indicator=0\r\nColor=255\r\n");
             // The next start finds nothing to keep aside.
             QFile::remove(f.layoutPath() + ".bad");
             test::GridFixture next;
             next.writeLayout(f.readLayout());
             next.saver.Loaded();
             EXPECT_FALSE(QFile::exists(next.layoutPath() + ".bad"));
         }},
        {"lines up to a bad one are restored, the rest keep their design",
         kLine0 + kLine1 +
             "Column002= Field=Umisteni, ID=2, Column=Kde, Width=abc, Visible=1, AlignMent=0, "
             "ReadOnly=0, Title_AlignMent=0\r\n",
         {},
         [](test::GridFixture& f) {
             EXPECT_EQ(captions(f.grid), (QStringList{"Jméno", "Číslo", "Umístění"}));
             // Here the layout file still equals its .bad copy after loading. Closing is what
             // rewrites it, and the third column then goes out with its designed caption Umístění
             // instead of Kde.
             const QByteArray original = f.readLayout();
             EXPECT_EQ(test::GridFixture::readFile(f.layoutPath() + ".bad"), original);
             f.saver.OwnerFormDestroy();
             EXPECT_TRUE(f.readLayout().contains("Column002= Field=Umisteni, ID=2, Column=Umístění, Width="));
             EXPECT_EQ(test::GridFixture::readFile(f.layoutPath() + ".bad"), original) << "the copy stays";
         }},
        {"a line without Color= follows the grid's colour",
         kLine0 + kLine1,
         {},
         [](test::GridFixture& f) {
             // The colour is changed after the load, which shows that the column looks up the
             // grid's colour when asked and did not get a copy of it during the restore.
             f.grid.setColor(0x00FF00);
             EXPECT_EQ(f.grid.columnColor(1), 0x00FF00);
         }},
        {"width only keeps the designed order", kLine0 + kLine1 + kLine2,
         [](test::GridFixture& f) { f.saver.SaveWidthOnly = true; },
         [](test::GridFixture& f) {
             // Nazev stays at its designed index 1 although its line comes first in the file, so
             // the stored width of 210 is looked for there and not at index 0.
             EXPECT_EQ(captions(f.grid), (QStringList{"Evid. číslo", "Jméno", "Kde"}));
             EXPECT_EQ(f.grid.column(1).width, 210);
             EXPECT_FALSE(f.grid.column(2).visible);
         }},
        {"a grid designed read-only stays read-only", "ReadOnly=0\r\n",
         [](test::GridFixture& f) { f.grid.setReadOnly(true); },
         [](test::GridFixture& f) {
             // Neither ReadOnly=0 in the file nor setting the key later may lift what the design
             // has fixed.
             EXPECT_TRUE(f.grid.isReadOnly());
             f.saver.set(GridKey::ReadOnly, false);
             EXPECT_TRUE(f.grid.isReadOnly());
         }},
        {"a field the grid lacks is skipped unless inserted",
         "Column000= Field=Zruseno, ID=7, Column=Zrušeno, Width=30, Visible=1, AlignMent=0, ReadOnly=0, "
         "Title_AlignMent=0\r\n",
         {},
         [](test::GridFixture& f) { EXPECT_EQ(f.grid.columns().size(), 3); }},
        {"By default deletes the file and closing does not write it again",
         kLine0,
         {},
         [](test::GridFixture& f) {
             f.saver.DeleteLayout();
             f.saver.OwnerFormDestroy();
             EXPECT_FALSE(QFile::exists(f.layoutPath()));
         }},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::GridFixture f;
        // Writing an empty array would leave an empty file behind, which is not the missing file
        // that the first case is about.
        if (!c.file.isEmpty())
            f.writeLayout(c.file);
        if (c.before)
            c.before(f);
        // `before` has to run ahead of this call, because the load already depends on
        // SaveWidthOnly and on the grid's designed read-only state.
        f.saver.Loaded();
        c.check(f);
    }
}

// The variant goes between the grid's name and ".grd". A variant of blanks counts as none, so "  "
// leads to the same file as the empty one.
TEST(LayoutFile, VariantHasAFileOfItsOwn) {
    const struct {
        const char* variant;
        const char* file;
    } cases[] = {{"", "TfrmMain.SMDBGridStroje.grd"},
                 {"  ", "TfrmMain.SMDBGridStroje.grd"},
                 {"Tisk", "TfrmMain.SMDBGridStroje.Tisk.grd"}};
    for (const auto& c : cases) {
        test::GridFixture f;
        f.saver.ThVariant = QLatin1String(c.variant);
        EXPECT_EQ(f.saver.LayoutFileName(), f.folder.filePath(QLatin1String(c.file))) << c.variant;
        // There is nothing to load here, and still the close writes a file under the variant's
        // name.
        f.saver.Loaded();
        f.saver.OwnerFormDestroy();
        EXPECT_TRUE(QFile::exists(f.folder.filePath(QLatin1String(c.file)))) << c.variant;
    }
    // A name passed in replaces the form and grid names altogether and only gets ".grd" added.
    test::GridFixture f;
    EXPECT_EQ(f.saver.LayoutFileName(QStringLiteral("Vlastni")),
              f.folder.filePath(QStringLiteral("Vlastni.grd")));
}

TEST(LayoutFile, AnotherGridTakesTheEditorItemAlong) {
    test::GridFixture f;
    f.saver.Loaded();
    // The grid had no menu that the test gave it, so this one is the saver's own.
    ASSERT_TRUE(f.grid.popupMenu());
    core::DatasetGrid other;
    QMenu own;
    own.addAction(QStringLiteral("Tisk"));
    other.setPopupMenu(&own);
    f.saver.SetThisGrid(&other);
    EXPECT_EQ(f.grid.popupMenu(), nullptr) << "the saver's own menu went with its items";
    // Tisk, which was there before, then the separator and the editor item that the saver appends.
    ASSERT_EQ(own.actions().size(), 3);
    EXPECT_TRUE(own.actions()[1]->isSeparator());
    EXPECT_EQ(own.actions()[2]->text(), QStringLiteral("Grid editor"));
    // `own` and `other` are destroyed before the fixture and its saver, so the saver is made to
    // let go of them first.
    f.saver.SetThisGrid(nullptr);
    EXPECT_EQ(f.saver.ThisGrid(), nullptr);
}

// Positions are padded to at least three digits and never cut: 7 becomes 007, while 1000 keeps its
// four digits.
TEST(LayoutFile, FourDigitPositions) {
    EXPECT_EQ(columnKey(7), QStringLiteral("Column007"));
    EXPECT_EQ(columnKey(999), QStringLiteral("Column999"));
    EXPECT_EQ(columnKey(1000), QStringLiteral("Column1000"));
}

TEST(LayoutFile, OtherLanguageHasItsOwnFolder) {
    test::GridFixture f;
    f.writeLayout(kLine0);
    // The file above was written while Czech was active. Switching before Loaded() makes the saver
    // look in the folder of the other language, where there is no file yet.
    translations::LanguageDispatcher::instance().setActiveLanguage(translations::English);
    f.saver.Loaded();
    EXPECT_EQ(f.grid.column(0).caption, QStringLiteral("Evid. číslo")) << "the Czech layout is not read";
    f.saver.OwnerFormDestroy();
    // The dispatcher is shared by the whole process, so Czech has to be set again for the tests
    // that follow. Only EXPECT checks stand before this line, and these do not end the test early.
    translations::LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
    EXPECT_TRUE(QFile::exists(f.folder.filePath(QStringLiteral("2/TfrmMain.SMDBGridStroje.grd"))));
    EXPECT_EQ(f.readLayout(), kLine0) << "the Czech layout stays untouched";
}

TEST(LayoutFile, BadFileTouchesNoOtherFile) {
    test::GridFixture f;
    const QString other = f.folder.filePath(QStringLiteral("TfrmMain.SMDBGridPlan.grd"));
    // QFile does not create missing folders, so the language folder has to exist before the file
    // in it is opened.
    QDir().mkpath(f.folder.filePath(QStringLiteral("2")));
    const QString english = f.folder.filePath(QStringLiteral("2/TfrmMain.SMDBGridStroje.grd"));
    for (const QString& path : {other, english}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(kLine0);
    }
    // Bad in two ways, around one good line: a number that does not convert and a column without a
    // field name.
    f.writeLayout("FixedCols=x\r\n" + kLine0 + "Column001= Field=\r\n");
    f.saver.Loaded();
    f.saver.OwnerFormDestroy();
    EXPECT_EQ(test::GridFixture::readFile(other), kLine0);
    EXPECT_EQ(test::GridFixture::readFile(english), kLine0);
    // Only files are listed, sorted by name, so folder "2" does not appear. The .bad copy is the
    // one addition allowed.
    EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::Files),
              (QStringList{"TfrmMain.SMDBGridPlan.grd", "TfrmMain.SMDBGridStroje.grd",
                           "TfrmMain.SMDBGridStroje.grd.bad"}));
}

// A write the system refuses (a full disk, here a file size limit that binds root too).
TEST(LayoutFile, FailedWriteKeepsTheOldFileAndSaysSoOnce) {
    test::ScriptedMessageBoxes boxes;
    test::GridFixture f;
    f.writeLayout(kLine0);
    f.saver.Loaded();
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write just fails with an error that the saver can report.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    // Only the soft limit is lowered, so it can be raised again without privileges. 16 bytes are
    // far less than one column line, so the layout cannot be written in full.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    f.saver.OwnerFormDestroy();
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // go to a file as well.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(f.readLayout(), kLine0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(boxes.shown()[0].text.contains(f.layoutPath()));
    EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::Files), QStringList{"TfrmMain.SMDBGridStroje.grd"})
        << "no temporary file stays behind";
}

// Here a folder in the file's place, which exists but cannot be read as a file.
TEST(LayoutFile, UnreadableFileIsMovedAsideBeforeItIsOverwritten) {
    test::GridFixture f;
    // Creates a folder under the very name of the layout file.
    QDir().mkpath(f.layoutPath());
    f.saver.Loaded();
    // The folder is moved during loading, which leaves the name free for the file that the close
    // writes.
    EXPECT_TRUE(QFileInfo(f.layoutPath() + ".bad").isDir());
    EXPECT_EQ(f.grid.column(0).caption, QStringLiteral("Evid. číslo"));
    f.saver.OwnerFormDestroy();
    EXPECT_TRUE(f.readLayout().startsWith("Column000= Field=EvidCislo")) << "a new file in its place";
}

// A list screen makes its grid's columns when it is first shown, after the saver was loaded, and may go on
// adjusting them by position: the stored layout is applied once the screen returns to the event loop, and
// until the columns are made a close leaves the file as it is.
TEST(LayoutFile, ColumnsMadeAfterLoadingAreRestoredOnceTheScreenIsDone) {
    QTemporaryDir folder;
    db::Dataset dataset(QList<db::FieldDef>{
        {QStringLiteral("EvidCislo"), db::FieldType::ShortString, 15, 0, false, {}, {}, false},
        {QStringLiteral("Nazev"), db::FieldType::ShortString, 40, 0, false, {}, {}, false},
        {QStringLiteral("Umisteni"), db::FieldType::ShortString, 20, 0, false, {}, {}, false}});
    dataset.open();
    const QByteArray stored = kLine0 + kLine1 + kLine2;
    const QString path = folder.filePath(QStringLiteral("TfrmMain.SMDBGridStroje.grd"));
    // The names come before Loaded() because the file name is made of them: TfrmMain, a dot,
    // SMDBGridStroje and ".grd".
    const auto start = [&](core::DatasetGrid& grid, TDBGridSaver& saver) {
        grid.setObjectName(QStringLiteral("SMDBGridStroje"));
        saver.OwnerClassName = QStringLiteral("TfrmMain");
        saver.Folder = folder.path();
        saver.SetThisGrid(&grid);
        saver.Loaded();
    };
    {
        // The block closes the file, and so flushes it, before a saver reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    {
        // A first run in which the grid never gets a column. Saving now would replace the stored
        // layout with an empty one.
        core::DatasetGrid grid;
        TDBGridSaver saver;
        start(grid, saver);
        saver.OwnerFormDestroy();
        EXPECT_EQ(test::GridFixture::readFile(path), stored) << "never shown";
    }
    core::DatasetGrid grid;
    TDBGridSaver saver;
    start(grid, saver);
    // The screen's first show: two columns, then one more hidden by its position.
    grid.setDataset(dataset, {{QStringLiteral("EvidCislo"), QStringLiteral("Evid. číslo")},
                              {QStringLiteral("Nazev"), QStringLiteral("Název")}});
    core::GridColumn place = grid.column(grid.addColumn(QStringLiteral("Umisteni")));
    place.caption = QStringLiteral("Umístění");
    grid.setColumn(2, place);
    EXPECT_EQ(captions(grid), (QStringList{"Evid. číslo", "Název", "Umístění"})) << "the screen's turn";
    // Runs the restore that was queued when the columns were made; until here the screen's own
    // captions had to stand.
    QCoreApplication::processEvents();
    EXPECT_EQ(captions(grid), (QStringList{"Jméno", "Číslo", "Kde"}));
    EXPECT_FALSE(grid.column(2).visible);
    saver.OwnerFormDestroy();
    // The text stops at "Jm", before the é, so the check does not depend on the encoding the file
    // is written in.
    EXPECT_TRUE(test::GridFixture::readFile(path).startsWith("Column000= Field=Nazev, ID=1, Column=Jm"));
    EXPECT_TRUE(test::GridFixture::readFile(path).contains("Column002= Field=Umisteni, ID=2, Column=Kde, "
                                                           "Width=50, Visible=0"));
}

// A close right after the screen made the columns, before the event loop turned: the user has seen nothing
// of the layout yet, and the file stays as it is.
TEST(LayoutFile, AClosingBeforeTheQueuedRestoreLeavesTheFile) {
    test::GridFixture f;
    const QByteArray stored = kLine0 + kLine1 + kLine2;
    f.writeLayout(stored);
    core::DatasetGrid grid;
    grid.setObjectName(QStringLiteral("SMDBGridStroje"));
    // The saver moves from the fixture's grid to an empty one of the same object name, so it still
    // works on the same file.
    f.saver.SetThisGrid(&grid);
    f.saver.Loaded();
    grid.setDataset(*f.dataset, {{QStringLiteral("EvidCislo"), QStringLiteral("Evid. číslo")},
                                 {QStringLiteral("Nazev"), QStringLiteral("Název")},
                                 {QStringLiteral("Umisteni"), QStringLiteral("Umístění")}});
    // Events are deliberately not processed before this call, so the restore is still waiting when
    // the close comes.
    f.saver.OwnerFormDestroy();
    EXPECT_EQ(f.readLayout(), stored);
}

} // namespace
