// The site's semicolon files: value forms read and written the same on every machine, records split,
// and the writer's files byte for byte.

#include "vtx/core/CsvReader.h"
#include "vtx/core/CsvValues.h"
#include "vtx/core/CsvWriter.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx::core;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QVariantList formatTable() {
    return {QDate(2019, 3, 5),
            QTime(7, 4, 9),
            QDateTime(QDate(2019, 3, 5), QTime(7, 4, 9)),
            0.2,
            1234.5,
            3.0,
            0.00001,
            -2.5,
            true,
            false,
            QVariant(),
            QStringLiteral("Šroubovák"),
            QString(QChar(0x2192)),
            QStringLiteral("a;b"),
            QStringLiteral("say \"x\""),
            QStringLiteral("ř\r\nx"),
            42};
}

} // namespace

TEST(Csv, WriterFilesMatchTheirGoldenFilesWhateverTheLocale) {
    // A machine whose own forms differ in every point.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir folder;
    for (const auto& [form, golden] :
         {std::pair{CsvDateForm::Short, "csv-short.csv"}, std::pair{CsvDateForm::Padded, "csv-padded.csv"}}) {
        const QString path = folder.filePath(QString::fromLatin1(golden));
        CsvWriter writer(path, form);
        writer.writeRecord(formatTable());
        EXPECT_FALSE(QFile::exists(path)) << "a peer must not see the file before it is whole";
        writer.commit();
        EXPECT_EQ(bytesOf(path),
                  bytesOf(QStringLiteral(VTX_CORE_GOLDEN_DIR "/") + QString::fromLatin1(golden)))
            << golden;
    }
    QLocale::setDefault(previous);
}

TEST(Csv, NumbersAreTheShortestPlainDecimalThatReadsBack) {
    for (const double value : {0.1 + 0.2, 1e-7, 123456789012345678.0, -0.0, 1.0 / 3, 1e21}) {
        const QString text = csvNumber(value);
        EXPECT_FALSE(text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('.')))
            << text.toStdString();
        EXPECT_EQ(readCsvNumber(text), value == 0 ? 0.0 : value) << text.toStdString();
    }
    EXPECT_EQ(csvNumber(0.1 + 0.2), QStringLiteral("0,30000000000000004"));
}

TEST(Csv, ValuesReadOnlyInTheSiteForms) {
    const QString nbsp(QChar(0xA0));
    const struct {
        QString text;
        std::optional<double> number;
    } numbers[] = {
        {QStringLiteral("1234,5"), 1234.5},
        {QStringLiteral("1") + nbsp + QStringLiteral("234,5"), 1234.5},
        {QStringLiteral("-2,5"), -2.5},
        {QStringLiteral("12,50 Kč"), 12.5},
        {QStringLiteral("7"), 7.0},
        {QStringLiteral("1.5"), std::nullopt},
        {QStringLiteral("1,5e3"), std::nullopt},
        {QStringLiteral("12") + nbsp + QStringLiteral("34"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(readCsvNumber(c.text), c.number) << c.text.toStdString();

    EXPECT_EQ(readCsvInteger(QStringLiteral("40000")), 40000);
    EXPECT_EQ(readCsvInteger(QStringLiteral("0042")), 42);
    EXPECT_EQ(readCsvInteger(QStringLiteral("1,5")), std::nullopt);

    EXPECT_EQ(readCsvDate(QStringLiteral("5.3.2019")), QDate(2019, 3, 5));
    EXPECT_EQ(readCsvDate(QStringLiteral("05.03.2019")), QDate(2019, 3, 5));
    EXPECT_EQ(readCsvDate(QStringLiteral("31.2.2019")), std::nullopt);
    EXPECT_EQ(readCsvDate(QStringLiteral("5.3.19")), std::nullopt);
    EXPECT_EQ(readCsvDate(QStringLiteral("2019-03-05")), std::nullopt);

    EXPECT_EQ(readCsvTime(QStringLiteral("7:04")), QTime(7, 4));
    EXPECT_EQ(readCsvTime(QStringLiteral("07:04:09")), QTime(7, 4, 9));
    EXPECT_EQ(readCsvTime(QStringLiteral("25:00")), std::nullopt);
    EXPECT_EQ(readCsvTime(QStringLiteral("7.04")), std::nullopt);

    EXPECT_EQ(readCsvDateTime(QStringLiteral("5.3.2019 7:04:09")),
              QDateTime(QDate(2019, 3, 5), QTime(7, 4, 9)));
    EXPECT_EQ(readCsvDateTime(QStringLiteral("5.3.2019")), QDateTime(QDate(2019, 3, 5), QTime(0, 0)));
    EXPECT_EQ(readCsvDateTime(QStringLiteral("5.3.2019 25:00")), std::nullopt);

    EXPECT_EQ(readCsvBoolean(QStringLiteral("True")), true);
    EXPECT_EQ(readCsvBoolean(QStringLiteral("False")), false);
    EXPECT_EQ(readCsvBoolean(QStringLiteral("1")), std::nullopt);
}

TEST(Csv, RecordsSplitOnCrLfAndLoneLfAndKeepQuotedValuesWhole) {
    const QList<CsvRecord> records =
        readCsvRecords(QStringLiteral("a;b\r\n\r\n\"c;d\";\"say \"\"x\"\"\"\nlast;\"two\r\nlines\";\r\nend"));
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[0].fields, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[1].fields, (QStringList{QStringLiteral("c;d"), QStringLiteral("say \"x\"")}));
    EXPECT_EQ(records[2].line, 4);
    EXPECT_EQ(records[2].fields,
              (QStringList{QStringLiteral("last"), QStringLiteral("two\r\nlines"), QString()}));
    EXPECT_EQ(records[3].line, 6);
    EXPECT_EQ(records[3].fields, QStringList{QStringLiteral("end")});
}

TEST(Csv, InterfaceTextIsReadAsUtf8OrCp1250AndABadByteIsSeenInItsValue) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList values;
        QList<bool> undefined;
    };
    const QList<Case> cases = {
        {"cp1250 letter", QByteArrayLiteral("ok;\x8a\r\n"), {"ok", "Š"}, {false, false}},
        {"undefined in cp1250", QByteArrayLiteral("ok;x\x98y\r\n"), {"ok", "x\uFFFDy"}, {false, true}},
        {"NUL", QByteArray("ok;a\0b\r\n", 8), {"ok", "a\uFFFDb"}, {false, true}},
        {"UTF-8", QByteArrayLiteral("ok;\xc5\xa0\xc5\xbeluťoučký\r\n"), {"ok", "Šžluťoučký"}, {false, false}},
    };
    for (const Case& c : cases) {
        const QList<CsvRecord> records = readCsvRecords(readInterfaceText(c.bytes));
        ASSERT_EQ(records.size(), 1) << c.name;
        EXPECT_EQ(records[0].fields, c.values) << c.name;
        for (int i = 0; i < c.undefined.size(); ++i)
            EXPECT_EQ(hasUndefinedByte(records[0].fields[i]), c.undefined[i]) << c.name << " " << i;
    }
}
