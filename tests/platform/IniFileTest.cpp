#include "vtx/platform/IniFile.h"

#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CodePage, Cp1250RoundTripAndWhatItCannotHold) {
    const QString czech = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy");
    bool lossless = false;
    const QByteArray bytes = toCp1250(czech, &lossless);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(bytes.size(), czech.size()); // one byte a character
    EXPECT_EQ(fromCp1250(bytes), czech);

    EXPECT_EQ(toCp1250(QStringLiteral("a€b→c😀"), &lossless), QByteArray("a\x80"
                                                                        "b?c?"));
    EXPECT_FALSE(lossless);
    EXPECT_EQ(fromCp1250(QByteArray("a\x81z")), QStringLiteral("a\uFFFDz")); // undefined in cp1250

    bool wasUtf8 = false;
    EXPECT_EQ(decodeUtf8OrCp1250(bytes, &wasUtf8), czech);
    EXPECT_FALSE(wasUtf8);
    EXPECT_EQ(decodeUtf8OrCp1250("\xEF\xBB\xBF" + czech.toUtf8(), &wasUtf8), czech);
    EXPECT_TRUE(wasUtf8);
}

TEST(IniFile, ReadsTheWayWindowsDoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    writeAll(path,
             toCp1250(QStringLiteral("Orphan=1\n; comment\r\n[Main]\r\n  Server Name = \"Sklad č.1\" \r\n"
                                     "Port=abc\r\nport=99\r\nnot a key line\r\nžáš=x\r\n[Other]\n"
                                     "Server Name=second\n")));
    const IniFile ini = IniFile::load(path);
    EXPECT_TRUE(ini.exists());
    EXPECT_TRUE(ini.hasSection(QStringLiteral("MAIN")));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("Mai")));
    EXPECT_EQ(ini.readString(QStringLiteral("main"), QStringLiteral("SERVER NAME"), {}),
              QStringLiteral("Sklad č.1"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Port"), 16000),
              16000); // first key counts
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("žáš"), {}), QStringLiteral("x"));
    EXPECT_FALSE(ini.value(QStringLiteral("Main"), QStringLiteral("Orphan")));
    EXPECT_FALSE(ini.value(QStringLiteral("Main"), QStringLiteral("not a key line")));
    EXPECT_EQ(ini.readString(QStringLiteral("Other"), QStringLiteral("Server Name"), {}),
              QStringLiteral("second"));

    const IniFile missing = IniFile::load(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.readInteger(QStringLiteral("MAIN"), QStringLiteral("Port"), 16000), 16000);
    EXPECT_THROW(IniFile::load(dir.path()), Error); // exists, cannot be read as a file
}

TEST(IniFile, WritingKeepsEveryOtherLineInWindowsForm) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    writeAll(path, "; kept\n[MAIN]\nAliasName=Old\n\n[ZALOHA]\nPassword=x\n");
    IniFile ini = IniFile::load(path);
    ini.writeString(QStringLiteral("main"), QStringLiteral("ALIASNAME"), QStringLiteral("Nová"));
    ini.writeInteger(QStringLiteral("MAIN"), QStringLiteral("Port"), 5432);
    ini.writeString(QStringLiteral("Třetí"), QStringLiteral("Key"), QStringLiteral("v"));
    ini.save();
    EXPECT_EQ(readAll(path), toCp1250(QStringLiteral("; kept\r\n[MAIN]\r\nALIASNAME=Nová\r\nPort=5432\r\n\r\n"
                                                     "[ZALOHA]\r\nPassword=x\r\n\r\n[Třetí]\r\nKey=v\r\n")));

    // A UTF-8 file stays UTF-8, and so does text that cp1250 cannot hold.
    writeAll(path, QStringLiteral("[MAIN]\r\nAliasName=Ürümqi\r\n").toUtf8());
    ini = IniFile::load(path);
    ini.writeString(QStringLiteral("MAIN"), QStringLiteral("Port"), QStringLiteral("1"));
    ini.save();
    EXPECT_EQ(readAll(path), QStringLiteral("[MAIN]\r\nAliasName=Ürümqi\r\nPort=1\r\n").toUtf8());
    ini = IniFile::load(dir.filePath(QStringLiteral("new.ini")));
    ini.writeString(QStringLiteral("MAIN"), QStringLiteral("AliasName"), QStringLiteral("東京"));
    ini.save();
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("new.ini"))),
              QStringLiteral("[MAIN]\r\nAliasName=東京\r\n").toUtf8());
}

} // namespace
