/*
 * Checks two layers of text handling: the conversion between strings and cp1250 or UTF-8 bytes,
 * and the INI files built on it. The INI tests write raw bytes to a temporary file, load it, look
 * up or change keys, and compare the saved bytes exactly, so line ends, encoding and the order of
 * lines all count. Changes are made on the loaded object and saved with a separate call. The
 * encoding found on loading is kept on saving, unless the text would not read back the same from
 * it.
 */
#include "vtx/platform/IniFile.h"

#include "vtx/platform/CodePage.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace vtx;

namespace {

// A file that cannot be opened gives an empty array, just like an empty file.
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

    // The euro sign is 0x80 in cp1250, while the arrow and the emoji have no place there and
    // become "?". The emoji takes two units in a QString but gives a single "?". The literal is
    // split because "\x80b" would be read as one longer hexadecimal escape.
    EXPECT_EQ(toCp1250(QStringLiteral("a€b→c😀"), &lossless), QByteArray("a\x80"
                                                                        "b?c?"));
    EXPECT_FALSE(lossless);
    EXPECT_EQ(fromCp1250(QByteArray("a\x81z")), QStringLiteral("a\uFFFDz")); // undefined in cp1250
}

// One rule, whatever wrote the bytes; and what is written in an encoding reads back as it was.
TEST(CodePage, EncodingIsReadOneWayAndWrittenToReadBackTheSame) {
    const QString czech = QStringLiteral("Žluťoučký kůň");
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
        TextEncoding encoding;
    } reads[] = {
        {"cp1250", toCp1250(czech), czech, TextEncoding::Cp1250},
        {"ASCII", "plain", QStringLiteral("plain"), TextEncoding::Cp1250},
        {"UTF-8", czech.toUtf8(), czech, TextEncoding::Utf8},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + czech.toUtf8(), czech, TextEncoding::Utf8WithBom},
        {"a stray cp1250 byte after the mark", "\xEF\xBB\xBF[A]\r\nx=\xC5\xBE\xE8",
         QStringLiteral("[A]\r\nx=žč"), TextEncoding::Utf8WithBom},
    };
    // Plain ASCII fits both encodings and is reported as cp1250. In the last row C5 BE is a valid
    // UTF-8 "ž", while the lone E8 is not valid and is taken as the cp1250 "č", so the fallback
    // works on single bytes and not on the whole text. The mark never becomes part of the text.
    for (const auto& r : reads) {
        TextEncoding found = TextEncoding::Cp1250;
        EXPECT_EQ(decodeUtf8OrCp1250(r.bytes, &found), r.text) << r.name;
        EXPECT_EQ(found, r.encoding) << r.name;
    }

    // "ČŠ" in cp1250 are the bytes of a valid UTF-8 character, and "東京" has no cp1250 form.
    const struct {
        QString text;
        TextEncoding asked;
        QByteArray bytes;
    } writes[] = {
        {czech, TextEncoding::Cp1250, toCp1250(czech)},
        {QStringLiteral("ČŠ"), TextEncoding::Cp1250, QStringLiteral("ČŠ").toUtf8()},
        {QStringLiteral("東京"), TextEncoding::Cp1250, QStringLiteral("東京").toUtf8()},
        {czech, TextEncoding::Utf8, czech.toUtf8()},
        {czech, TextEncoding::Utf8WithBom, "\xEF\xBB\xBF" + czech.toUtf8()},
    };
    for (const auto& w : writes) {
        // The asked encoding gives way when it would not read back. "ČŠ" is C8 8A in cp1250, which
        // a reader would take for one UTF-8 character, so UTF-8 is written instead.
        const QByteArray bytes = encodeUtf8OrCp1250(w.text, w.asked);
        EXPECT_EQ(bytes, w.bytes) << w.text.toStdString();
        EXPECT_EQ(decodeUtf8OrCp1250(bytes), w.text);
    }
}

TEST(IniFile, ReadsTheWayWindowsDoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // The lines mix both line ends and include a key before the first section, a comment, blanks
    // around a name and a quoted value, and a line without "=".
    writeAll(path,
             toCp1250(QStringLiteral("Orphan=1\n; comment\r\n[Main]\r\n  Server Name = \"Sklad č.1\" \r\n"
                                     "Port=abc\r\nport=99\r\nnot a key line\r\nžáš=x\r\n[Other]\n"
                                     "Server Name=second\n")));
    const IniFile ini = IniFile::load(path);
    EXPECT_TRUE(ini.exists());
    EXPECT_TRUE(ini.hasSection(QStringLiteral("MAIN")));
    // A section name must match in full, whatever its letter case; a beginning of it is not
    // enough.
    EXPECT_FALSE(ini.hasSection(QStringLiteral("Mai")));
    // The blanks around the key and the value are dropped, and so are the quotes.
    EXPECT_EQ(ini.readString(QStringLiteral("main"), QStringLiteral("SERVER NAME"), {}),
              QStringLiteral("Sklad č.1"));
    // "Port=abc" comes first and is no number, so the default 16000 is returned; the later
    // "port=99" is not used in its place.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Port"), 16000),
              16000); // first key counts
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("žáš"), {}), QStringLiteral("x"));
    EXPECT_FALSE(ini.value(QStringLiteral("Main"), QStringLiteral("Orphan")));
    EXPECT_FALSE(ini.value(QStringLiteral("Main"), QStringLiteral("not a key line")));
    EXPECT_EQ(ini.readString(QStringLiteral("Other"), QStringLiteral("Server Name"), {}),
              QStringLiteral("second"));

    // A file that does not exist loads without an error and answers with the defaults, unlike the
    // folder below, which exists but cannot be read.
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
    // The existing line is replaced where it stands and takes the spelling of the key from this
    // call, while the section header keeps its own.
    ini.writeString(QStringLiteral("main"), QStringLiteral("ALIASNAME"), QStringLiteral("Nová"));
    // A new key goes after the last key of its section, before the blank line that separates the
    // next one.
    ini.writeInteger(QStringLiteral("MAIN"), QStringLiteral("Port"), 5432);
    // An unknown section is appended at the end, after a blank line.
    ini.writeString(QStringLiteral("Třetí"), QStringLiteral("Key"), QStringLiteral("v"));
    ini.save();
    EXPECT_EQ(readAll(path), toCp1250(QStringLiteral("; kept\r\n[MAIN]\r\nALIASNAME=Nová\r\nPort=5432\r\n\r\n"
                                                     "[ZALOHA]\r\nPassword=x\r\n\r\n[Třetí]\r\nKey=v\r\n")));

    // A UTF-8 file stays UTF-8, and so does text that cp1250 cannot hold.
    writeAll(path, QStringLiteral("[MAIN]\r\nAliasName=Ürümqi\r\n").toUtf8());
    // Every letter of this name exists in cp1250, so it is the encoding found on loading that
    // keeps the file in UTF-8, not a lack of room for the text.
    ini = IniFile::load(path);
    ini.writeString(QStringLiteral("MAIN"), QStringLiteral("Port"), QStringLiteral("1"));
    ini.save();
    EXPECT_EQ(readAll(path), QStringLiteral("[MAIN]\r\nAliasName=Ürümqi\r\nPort=1\r\n").toUtf8());
    // The file does not exist yet and is created by the save. It has no encoding to keep, and as
    // cp1250 cannot hold the text it is written in UTF-8, without a mark.
    ini = IniFile::load(dir.filePath(QStringLiteral("new.ini")));
    ini.writeString(QStringLiteral("MAIN"), QStringLiteral("AliasName"), QStringLiteral("東京"));
    ini.save();
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("new.ini"))),
              QStringLiteral("[MAIN]\r\nAliasName=東京\r\n").toUtf8());
}

TEST(IniFile, FileWithAByteOrderMarkKeepsItsFirstSectionAndItsMark) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // A mark left in the text would stand before "[MAIN]" and hide the section. The E8 in the last
    // value is a stray cp1250 byte.
    writeAll(path, "\xEF\xBB\xBF[MAIN]\r\nAliasName=Nov\xC3\xA1\r\nPozn=\xE8\r\n");
    IniFile ini = IniFile::load(path);
    EXPECT_EQ(ini.readString(QStringLiteral("MAIN"), QStringLiteral("AliasName"), {}),
              QStringLiteral("Nová"));
    EXPECT_EQ(ini.readString(QStringLiteral("MAIN"), QStringLiteral("Pozn"), {}), QStringLiteral("č"));
    ini.writeInteger(QStringLiteral("MAIN"), QStringLiteral("Port"), 1);
    ini.save();
    // The mark is written again, and the stray byte comes out as a proper UTF-8 "č", so the saved
    // file has one encoding throughout.
    EXPECT_EQ(readAll(path),
              "\xEF\xBB\xBF" + QStringLiteral("[MAIN]\r\nAliasName=Nová\r\nPozn=č\r\nPort=1\r\n").toUtf8());
}

// A line break in a written name or value would start a line of its own, a key that was never written.
TEST(IniFile, LineBreaksInWhatIsWrittenAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    writeAll(path, "[MAIN]\r\nAliasName=Vortanex\r\nPort=16000\r\n");
    const QString main = QStringLiteral("MAIN");
    const QString alias = QStringLiteral("AliasName");
    const QString injected = QStringLiteral("Vortanex\r\nPort=1");
    const std::tuple<QString, QString, QString> writes[] = {
        {main, alias, injected},
        {main, alias, QStringLiteral("Vortanex\nPort=1")},
        {main, alias, QStringLiteral("Vortanex\rPort=1")},
        {main, QStringLiteral("Port=1\nAliasName"), QStringLiteral("x")},
        {QStringLiteral("MAIN]\r\nPort=1\r\n[X"), alias, QStringLiteral("x")},
    };
    IniFile ini = IniFile::load(path);
    // The rows try both kinds of line break and a lone carriage return in the value, then a break
    // in the key and one in the section name.
    for (const auto& [section, key, value] : writes) {
        try {
            ini.writeString(section, key, value);
            ADD_FAILURE() << "written: " << section.toStdString() << " " << key.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("cannot be written, it holds a line break")))
                << e.message().toStdString();
        }
    }
    // Saving after the refusals shows that none of them left a part behind. Had the first value
    // been written, "Port=1" would stand above "Port=16000", and as the first key counts, the port
    // would read as 1.
    ini.save();
    const IniFile reread = IniFile::load(path);
    EXPECT_EQ(reread.readInteger(main, QStringLiteral("Port"), 0), 16000);
    EXPECT_EQ(reread.readString(main, alias, {}), QStringLiteral("Vortanex"));
}

} // namespace
