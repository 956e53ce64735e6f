// The one text table writer: quoting, code page, line ends, and the target replaced only by a whole file.

#include "vtx/core/TextTableFile.h"

#include "vtx/core/StagedFiles.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/testsupport/FileModes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::core;

namespace {

// Opened without text mode, so line ends and code page bytes are compared as they stand on disk.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Truncates an existing file. The file is closed on return, so the bytes are written out before a
// staged file is committed.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

TEST(TextTableFile, QuoteCsvValueQuotesOnlyWhatNeedsIt) {
    // A value is quoted when it holds a quote or the separator in use, so a semicolon passes
    // unquoted in a table parted by tabs. Line breaks call for quotes only when lineBreaks is set,
    // and a lone carriage return counts as one. Quotes inside are doubled.
    const struct {
        const char* value;
        char separator;
        bool lineBreaks;
        const char* quoted;
    } cases[] = {
        {"plain", ';', false, "plain"},
        {"a;b", ';', false, "\"a;b\""},
        {"a;b", '\t', false, "a;b"},
        {"say \"hi\"", ';', false, "\"say \"\"hi\"\"\""},
        {"two\nlines", ';', false, "two\nlines"},
        {"two\nlines", ';', true, "\"two\nlines\""},
        {"cr\ronly", '\t', true, "\"cr\ronly\""},
        {"", ';', true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            QuoteCsvValue(QString::fromLatin1(c.value), QLatin1Char(c.separator), c.lineBreaks).toStdString(),
            c.quoted);
}

TEST(TextTableFile, WritesCp1250WithCrLfAndReplacesTheTargetOnCommit) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.csv"));
    writeFile(path, "old");
    {
        // Naming just the separator leaves encoding and line end at their defaults, which the
        // bytes below show to be CP1250 (á is E1) and CR LF.
        TextTableFile file(path, {QLatin1Char(';')});
        file.writeLine({QStringLiteral("Název"), file.quote(QStringLiteral("a;b"))});
        // The line is already handed over, yet a reader of the target still sees the former
        // content until commit.
        EXPECT_EQ(bytesOf(path), QByteArray("old"));
        file.commit();
    }
    EXPECT_EQ(bytesOf(path), QByteArray("N\xe1zev;\"a;b\"\r\n"));
    {
        // Goes out of scope without a commit, so its UTF-8 line must not reach the target.
        TextTableFile unfinished(path, {QLatin1Char(';'), TextEncoding::Utf8, "\n"});
        unfinished.writeLine({QStringLiteral("Název")});
    }
    EXPECT_EQ(bytesOf(path), QByteArray("N\xe1zev;\"a;b\"\r\n"));
    // Hidden files are listed too, so a temporary file left under a dotted name would be noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "out.csv");
}

TEST(StagedFiles, TargetsChangeOnlyOnCommitAndNothingIsLeftBehind) {
    QTemporaryDir folder;
    const QString table = folder.filePath(QStringLiteral("t.db"));
    const QString memo = folder.filePath(QStringLiteral("t.mb"));
    writeFile(table, "old table");
    {
        StagedFiles staged;
        // The content goes to the path that stage returns, not to the target itself.
        writeFile(staged.stage(table), "new table");
        writeFile(staged.stageCompanion(memo), "new memo");
    }
    EXPECT_EQ(bytesOf(table), QByteArray("old table"));
    // The companion had no earlier version, so dropping the stage must not create it.
    EXPECT_FALSE(QFile::exists(memo));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "t.db");
    {
        StagedFiles staged;
        // The second argument sets the extension of the temporary file; the target keeps its own
        // name, t.db.
        const QString temporary = staged.stage(table, QStringLiteral("dbf"));
        EXPECT_TRUE(temporary.endsWith(QStringLiteral(".dbf")));
        writeFile(temporary, "new table");
        writeFile(staged.stageCompanion(memo), "new memo");
        staged.commit();
    }
    EXPECT_EQ(bytesOf(table), QByteArray("new table"));
    EXPECT_EQ(bytesOf(memo), QByteArray("new memo"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "t.db t.mb");
}

// The program works under an owner-only umask; the tables it writes for others take the mode the site gives
// new files, whether written whole or staged.
TEST(TextTableFile, WrittenTablesTakeTheSitesMode) {
    // Has to be in force before the restriction below, so that 0644 stands for the site's mode.
    const test::PermissiveUmask site;
    restrictNewFilesToOwner();
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("out.csv"));
    TextTableFile file(csv, {QLatin1Char(';')});
    file.writeLine({QStringLiteral("a")});
    file.commit();
    const QString table = folder.filePath(QStringLiteral("t.db"));
    StagedFiles staged;
    writeFile(staged.stage(table), "table");
    writeFile(staged.stageCompanion(folder.filePath(QStringLiteral("t.mb"))), "memo");
    staged.commit();
    for (const char* name : {"out.csv", "t.db", "t.mb"})
        EXPECT_EQ(test::fileMode(folder.filePath(QLatin1String(name))), 0644) << name;
    // An ordinary file written after both commits still gets 0600, which shows that the wider mode
    // was confined to the written tables.
    writeFile(folder.filePath(QStringLiteral("own")), "x");
    EXPECT_EQ(test::fileMode(folder.filePath(QStringLiteral("own"))), 0600);
}

} // namespace
