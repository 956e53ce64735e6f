// How a failed terminal row is told: its ERR.txt line over every kind of Pohyby field, byte for byte, and the
// notice text exactly.

#include "vtx/appserver/TerminalRowReport.h"

#include "vtx/appserver/InterfaceFolder.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx::appserver;

namespace {

// The values cover the forms a field can take: integers, text with a semicolon inside ("a;b"),
// accented text, an empty string, decimals, a boolean, dates, times and a date with time.
// QVariantMap keeps its entries sorted by key, so the order written here is lost and a report
// cannot rely on it.
QVariantMap failedRow() {
    return {{QStringLiteral("CISLO"), 17},
            {QStringLiteral("DOCID"), 7},
            {QStringLiteral("TYPPOH"), 2},
            {QStringLiteral("DATPOH"), QDate(2019, 3, 5)},
            {QStringLiteral("CASPOH"), QTime(7, 4, 9)},
            {QStringLiteral("KODUZV"), QStringLiteral("42")},
            {QStringLiteral("KODFRM"), QString()},
            {QStringLiteral("CISOBJ"), 123},
            {QStringLiteral("KODOBJ"), QStringLiteral("a;b")},
            {QStringLiteral("VP1SDH"), QStringLiteral("Šroubovák")},
            {QStringLiteral("VP3SDH"), QStringLiteral("NS")},
            {QStringLiteral("EANKOD"), QStringLiteral("MAT-1")},
            {QStringLiteral("MNOZ"), 2.5},
            {QStringLiteral("JEDSKK"), QStringLiteral("ks")},
            {QStringLiteral("KODSKL"), QStringLiteral("S9")},
            {QStringLiteral("KODLOK"), QStringLiteral("L1")},
            {QStringLiteral("DATVYR"), QDate(2019, 1, 1)},
            {QStringLiteral("CISBAL"), 9},
            {QStringLiteral("VAHBAL"), 1234.5},
            {QStringLiteral("CISRAD"), QStringLiteral("11")},
            {QStringLiteral("SKKDATPOH"), QDate(2019, 3, 5)},
            {QStringLiteral("SKKCASPOH"), QTime(7, 4, 9)},
            {QStringLiteral("DATUMCAS2"), QDateTime(QDate(2019, 3, 5), QTime(7, 4))},
            {QStringLiteral("Error"), true},
            {QStringLiteral("ErrorMemo"), QStringLiteral("not written")},
            {QStringLiteral("Cena"), 5.0}};
}

// Opened without the Text flag, so line ends are compared exactly as they lie on disk.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(TerminalRowReport, ErrorLineMatchesItsGoldenFile) {
    QTemporaryDir dir;
    const InterfaceFolder folder(dir.path());
    // The name is given with a leading backslash, yet the file is read back as ERR.txt directly
    // inside the temporary folder.
    folder.AppendInterfaceLog(terminalErrorLine(failedRow(), QStringLiteral("Sklad neexistuje.")),
                              QStringLiteral("\\ERR.txt"));
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("ERR.txt"))),
              bytesOf(QStringLiteral(VTX_APPSERVER_GOLDEN_DIR "/ERR.txt")));
}

TEST(TerminalRowReport, NoticeText) {
    // The notice breaks lines with "\n\r", in that order. The hour has no leading zero (7:04:09),
    // and 2.5 is told with a decimal comma. The row holds no SklKam or UmisteniKam, but their
    // labels still appear with nothing after them. The closing message is passed on as given, both
    // sentences run together.
    EXPECT_EQ(terminalErrorNotice(failedRow(), QStringLiteral("Jan Novák"), QStringLiteral("Šroub M8"),
                                  QStringLiteral("Sklad neexistuje.Pracovník neexistuje."))
                  .toStdString(),
              "DocId:7\n\rŘádek:17\n\rPohyb:2\n\rDatPoh CasPoh:5.3.2019 7:04:09\n\rKodUzv:42 Jan Novák\n\r"
              "Sklad:S9\n\rKodMat:MAT-1\n\rNazevMat:Šroub M8\n\rUmisteni:L1\n\rSklKam:\n\rUmisteniKam:\n\r"
              "Pocet:2,5\n\rSklad neexistuje.Pracovník neexistuje.");
}
