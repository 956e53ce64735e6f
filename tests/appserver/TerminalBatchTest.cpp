// A terminal batch is converted whole before anything is staged: a line that does not convert refuses the
// file with a line that says where.

#include "vtx/appserver/TerminalBatch.h"

#include "TerminalBatchLines.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace vtx::appserver;

using vtx::test::terminalLine;

TEST(TerminalBatch, AGoodLineFillsEveryStoredField) {
    const TerminalBatch batch =
        parseTerminalBatch(QStringLiteral("a.csv"), terminalLine() + "\r\n\r\n" + terminalLine() + ";\n");
    ASSERT_TRUE(batch.failure.isEmpty()) << batch.failure.toStdString();
    ASSERT_EQ(batch.rows.size(), 2);
    // Columns count from 0, so field 6 of the line is row[5].
    const QVariantList& row = batch.rows.first();
    EXPECT_EQ(row[0], QVariant(QStringLiteral("11")));
    EXPECT_EQ(row[1].toInt(), 7);
    EXPECT_EQ(row[3].toDate(), QDate(2019, 3, 5));
    EXPECT_EQ(row[4].toTime(), QTime(7, 4));
    // The line holds "0042"; the leading zeros are dropped.
    EXPECT_EQ(row[5], QVariant(QStringLiteral("42")));
    EXPECT_TRUE(row[6].isNull());
    EXPECT_EQ(row[14].toDouble(), 2.5);
    // Field 28 is "1", a no-break space and "234,5": the space is ignored and the comma is the
    // decimal point.
    EXPECT_EQ(row[27].toDouble(), 1234.5);
    EXPECT_TRUE(row[31].isNull()) << "field 32 is never stored";
    EXPECT_EQ(row[34].toDateTime(), QDateTime(QDate(2019, 3, 5), QTime(7, 4)));
}

TEST(TerminalBatch, MalformedLinesRefuseTheWholeFile) {
    const QByteArray good = terminalLine() + "\r\n";
    // The 36-field case needs its extra semicolon, because 36 fields with an empty last one look
    // just like a good line with a closing semicolon. 40000 is above the signed 16-bit limit of
    // 32767, byte 0x98 has no character in cp1250 and is reported as U+FFFD, and field 32 is
    // checked although it is not stored.
    const struct {
        QByteArray text;
        const char* failure; // empty: accepted
    } cases[] = {
        {good + terminalLine({}, 34), "Soubor b.csv, řádek 2: 34 polí místo 35."},
        {good + terminalLine({}, 36) + ";", "Soubor b.csv, řádek 2: 37 polí místo 35."},
        {good + terminalLine({{15, "1.5"}}),
         "Soubor b.csv, řádek 2, pole 15 MNOZ: neplatná hodnota \"1.5\"."},
        {good + terminalLine({{15, "1\xa0"
                                   "234,5"}}),
         ""},
        {good + terminalLine({{4, "31.2.2019"}}),
         "Soubor b.csv, řádek 2, pole 4 DATPOH: neplatná hodnota \"31.2.2019\"."},
        {good + terminalLine({{5, "25:00"}}),
         "Soubor b.csv, řádek 2, pole 5 CASPOH: neplatná hodnota \"25:00\"."},
        {good + terminalLine({{2, "40000"}}),
         "Soubor b.csv, řádek 2, pole 2 DOCID: neplatná hodnota \"40000\"."},
        {good + terminalLine({{3, "-1"}}), "Soubor b.csv, řádek 2, pole 3 TYPPOH: neplatná hodnota \"-1\"."},
        {good + terminalLine({{13, "x\x98y"}}),
         "Soubor b.csv, řádek 2, pole 13 EANKOD: neplatná hodnota \"x\xef\xbf\xbdy\"."},
        {good + terminalLine({{32, "x\x98y"}}),
         "Soubor b.csv, řádek 2, pole 32 CISRAD: neplatná hodnota \"x\xef\xbf\xbdy\"."},
        {good + terminalLine({{1, "12345678901"}}),
         "Soubor b.csv, řádek 2, pole 1 CISRAD: neplatná hodnota \"12345678901\"."},
        {terminalLine() + "\n" + terminalLine() + "\n", ""},
        {good + terminalLine({{6, "ABC"}, {3, "3"}, {7, "X1"}}), ""},
    };
    for (const auto& c : cases) {
        const TerminalBatch batch = parseTerminalBatch(QStringLiteral("b.csv"), c.text);
        EXPECT_EQ(batch.failure.toStdString(), c.failure);
        // All or nothing: two rows when accepted, none when refused, never just the good first
        // line.
        EXPECT_EQ(batch.rows.size(), batch.failure.isEmpty() ? 2 : 0) << c.failure;
    }
    const TerminalBatch codes = parseTerminalBatch(QStringLiteral("c.csv"), terminalLine({{6, "ABC"}}));
    ASSERT_EQ(codes.rows.size(), 1);
    // A code that is not a number does not refuse the file; it is stored as "0".
    EXPECT_EQ(codes.rows[0][5], QVariant(QStringLiteral("0")));
}
