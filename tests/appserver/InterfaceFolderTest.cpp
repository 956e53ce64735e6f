// What the file-interface jobs share in their folder: names, logs, the order of input files and the move of
// a processed file that never loses it.

#include "vtx/appserver/InterfaceFolder.h"

#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::appserver;

namespace {

// A file that cannot be opened reads as empty bytes, so this helper does not tell a missing file
// from an empty one. Tests that care check QFile::exists as well.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Returns void because the ASSERT macros need it; a failed open is recorded and leaves only this
// helper. The mode parameter lets a test append to a file instead of replacing it.
void writeFile(const QString& path, const QByteArray& bytes,
               QIODevice::OpenMode mode = QIODevice::WriteOnly) {
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    file.write(bytes);
}

} // namespace

TEST(InterfaceFolder, PrefixAndTestFailureText) {
    // Seconds are cut off, not rounded: 14:07:59 gives 1407. Hours and minutes are padded, so 0:05
    // gives 0005 and the names sort by time.
    EXPECT_EQ(archivePrefix(QDateTime(QDate(2019, 3, 5), QTime(14, 7, 59))),
              QStringLiteral("20190305_1407_"));
    EXPECT_EQ(archivePrefix(QDateTime(QDate(2019, 12, 31), QTime(0, 5))), QStringLiteral("20191231_0005_"));
    EXPECT_EQ(testFailureText(QStringLiteral("Import neproběhl v pořádku!"), QStringLiteral("/srv/if"),
                              QStringLiteral("boom")),
              QStringLiteral("Import neproběhl v pořádku!\n\rCesta: /srv/if\n\rboom"));
    EXPECT_EQ(kTestFailureCaption, QStringLiteral("VORTANEX"));
}

TEST(InterfaceFolder, InputFilesMatchWhateverTheCaseInNameOrder) {
    QTemporaryDir dir;
    for (const char* name : {"b.CSV", "a.csv", "C.Csv", "x.txt", "y.csvx", "Z.TXT"})
        writeFile(dir.filePath(QString::fromLatin1(name)), "x");
    // A folder whose name matches the mask must not be listed as an input file.
    QDir(dir.path()).mkdir(QStringLiteral("d.csv"));
    const InterfaceFolder folder(dir.path());
    // The mask ignores case but the order does not: capitals sort before small letters, so C.Csv
    // comes ahead of a.csv. The mask covers the whole name, which leaves out y.csvx.
    EXPECT_EQ(folder.inputFiles(QStringLiteral("*.csv")).join(' ').toStdString(), "C.Csv a.csv b.CSV");
    // Several masks give one list sorted as a whole, not one group after another: Z.TXT stands
    // between two CSV files.
    EXPECT_EQ(folder.inputFiles(QStringLiteral("*.txt;*.csv")).join(' ').toStdString(),
              "C.Csv Z.TXT a.csv b.CSV x.txt");
}

TEST(InterfaceFolder, AppendInterfaceLogWritesCp1250LinesAndCreatesNoFolder) {
    QTemporaryDir dir;
    const InterfaceFolder folder(dir.path());
    folder.AppendInterfaceLog(QStringLiteral("Řádek 1"), QStringLiteral("\\error.log"));
    folder.AppendInterfaceLog(QStringLiteral("2"), QStringLiteral("\\error.log"));
    // Ř and á are the single bytes D8 and E1 in code page 1250. The letters d and e are written as
    // escapes too, since a hex escape would otherwise take them in as further digits.
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("error.log"))), QByteArray("\xd8\xe1\x64\x65k 1\r\n2\r\n"));
    // A log in a subfolder that does not exist raises an Error, and the folder is still absent
    // afterwards.
    EXPECT_THROW(folder.AppendInterfaceLog(QStringLiteral("x"), QStringLiteral("\\err\\ERR.txt")), Error);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("err"))).exists());
}

TEST(InterfaceFolder, MovedFilesTakeTheNextFreeNameAndAreNeverLost) {
    QTemporaryDir dir;
    const InterfaceFolder folder(dir.path());
    const QString input = dir.filePath(QStringLiteral("batch.csv"));
    const QString prefix = QStringLiteral("20190305_1407_");

    writeFile(input, "first");
    // The zal folder does not exist yet, so the move has to create it.
    MovedFile moved = folder.moveProcessedFile(input, QStringLiteral("\\zal\\"), prefix);
    EXPECT_TRUE(moved.moved);
    EXPECT_EQ(moved.copyPath, dir.filePath(QStringLiteral("zal/20190305_1407_batch.csv")));
    EXPECT_FALSE(QFile::exists(input));

    // The same name within the same minute: the first copy stays, the second takes the next free name.
    for (const char* expected : {"zal/20190305_1407_2_batch.csv", "zal/20190305_1407_3_batch.csv"}) {
        // The counter goes between the prefix and the name and starts at 2, so the free names are
        // tried as batch, 2_batch, 3_batch. The first copy is compared again after the loop to
        // prove that nothing overwrote it.
        writeFile(input, "again");
        moved = folder.moveProcessedFile(input, QStringLiteral("\\zal\\"), prefix);
        EXPECT_TRUE(moved.moved);
        EXPECT_EQ(moved.copyPath, dir.filePath(QString::fromLatin1(expected)));
        EXPECT_EQ(bytesOf(moved.copyPath), QByteArray("again"));
    }
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("zal/20190305_1407_batch.csv"))), QByteArray("first"));

    // Without a prefix, where the folder cannot be made: no copy, and the input stays.
    writeFile(input, "kept");
    // An ordinary file called err keeps a folder of that name from being created.
    writeFile(dir.filePath(QStringLiteral("err")), "a file where the folder should be");
    moved = folder.moveProcessedFile(input, QStringLiteral("\\err\\"), QString());
    EXPECT_FALSE(moved.moved);
    EXPECT_TRUE(moved.copyPath.isEmpty());
    EXPECT_FALSE(moved.failure.isEmpty());
    EXPECT_EQ(bytesOf(input), QByteArray("kept"));
}

TEST(InterfaceFolder, AFileStillBeingWrittenIsNotSettled) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("growing.csv"));
    writeFile(path, "1;2");
    EXPECT_TRUE(isFileSettled(path, [] {}));
    // isFileSettled calls the function it is given while it watches the file. Here that call
    // appends five bytes, the file grows from 3 to 8, and the answer is false. A file that does
    // not exist is not settled either.
    EXPECT_FALSE(isFileSettled(path, [&] { writeFile(path, "\r\n3;4", QIODevice::Append); }));
    EXPECT_FALSE(isFileSettled(dir.filePath(QStringLiteral("gone.csv")), [] {}));
}
