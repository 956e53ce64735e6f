// The issue-slip export of the receipts exchange on both engines: one file per slip above the stored
// number, and a slip whose file fails is written again by the next run.

#include "InterfaceJobSite.h"
#include "vtx/appserver/ZubraInterface.h"

using namespace vtx;
using namespace vtx::appserver;

namespace {

class ZubraIssueSlipsTest : public test::InterfaceJobSite {
protected:
    // The stored number starts at 100, so 99 lies below it and must not be exported. 103 is of
    // kind "P" and 104 does not exist, so a run has to pass over both to reach 105.
    void SetUp() override {
        InterfaceJobSite::SetUp();
        slips = path(QStringLiteral("VTXvydejky"));
        // Made here because the export does not create the folder itself.
        QDir().mkpath(slips);
        // Slip 101 gets this moment, the others are shifted by their distance from 101: 105 is
        // four days later, on 9 March.
        const QDateTime posted(QDate(2019, 3, 5), QTime(8, 5, 9));
        for (const auto& [number, zn] :
             QList<std::pair<int, const char*>>{{99, "V"}, {101, "V"}, {102, "V"}, {103, "P"}, {105, "V"}})
            test::StockPostingSite::insert(db(), "SklDokH",
                                           {{"CDokl", number},
                                            {"Zn", zn},
                                            {"Sklad", "S1"},
                                            {"Zapsal", QStringLiteral("NOVÁK")},
                                            {"DatCasFixace", posted.addDays(number - 101)}});
        // The quantity goes to Vydej for kind "V" and to Prijem for any other kind.
        const auto row = [&](int number, const char* zn, int por, const char* material, double quantity) {
            test::StockPostingSite::insert(
                db(), "SklDokR",
                {{"CDokl", number},
                 {"Zn", zn},
                 {"Sklad", "S1"},
                 {"Por", por},
                 {"KodPol", material},
                 {QString::fromLatin1(*zn == 'V' ? "Vydej" : "Prijem"), quantity}});
        };
        // Row 2 is inserted before row 1, so the order of insertion and the order by Por differ
        // for this slip.
        row(101, "V", 2, "M2", 1);
        row(101, "V", 1, "M1", 2.5);
        row(102, "V", 1, "M1", 1);
        row(103, "P", 1, "M1", 7);
        row(105, "V", 1, "M2", 3);
    }

    // The last three callbacks stay empty; the import and the export must both run without them.
    ZubraInterface job() {
        return {db(), *settings, journal, clock, [this](const QString& text) { notices << text; },
                {},   {},        {}};
    }

    QString slips;
};

TEST_P(ZubraIssueSlipsTest, EverySlipAboveTheStoredNumberGetsItsFile) {
    ExportZubraIssueSlips(job());

    EXPECT_EQ(test::folderEntries(slips).toStdString(), "Vydej_101.CSV Vydej_102.CSV Vydej_105.CSV");
    EXPECT_EQ(test::fileBytes(slips + QStringLiteral("/Vydej_101.CSV")), test::goldenFile("Vydej_101.CSV"));
    // 0xC1 is Á in code page 1250. The leading line break in the expected text proves that the row
    // starts its own line.
    EXPECT_TRUE(test::fileBytes(slips + QStringLiteral("/Vydej_105.CSV"))
                    .endsWith("\r\n105;M2;3;09.03.2019;08:05:09;NOV\xc1K\r\n"));
    // The number kept is that of the last slip written.
    EXPECT_EQ(stored("CDokl").toInt(), 105);
    EXPECT_TRUE(notices.isEmpty());

    // Nothing new: nothing written, the number stays.
    QFile::remove(slips + QStringLiteral("/Vydej_105.CSV"));
    // The file just deleted would come back if this run started from a lower number than 105.
    ExportZubraIssueSlips(job());
    EXPECT_FALSE(QFile::exists(slips + QStringLiteral("/Vydej_105.CSV")));
    EXPECT_EQ(stored("CDokl").toInt(), 105);
}

TEST_P(ZubraIssueSlipsTest, TheFirstSlipThatCannotBeWrittenStopsTheRunAndIsWrittenNextTime) {
    // A folder where the slip's file should go.
    QDir().mkpath(slips + QStringLiteral("/Vydej_102.CSV"));
    ExportZubraIssueSlips(job());
    // A folder of the same name keeps the file from being opened for writing, and this is told
    // once, with the slip's number.
    EXPECT_EQ(notices, QStringList{QStringLiteral("Chyba při exportu výdejky č.102")});
    // 101 was written before the failure, so its number is kept. 105 must wait although its file
    // could be written: storing 105 would put 102 below the stored number for good.
    EXPECT_EQ(stored("CDokl").toInt(), 101);
    EXPECT_FALSE(QFile::exists(slips + QStringLiteral("/Vydej_105.CSV")));

    QDir(slips + QStringLiteral("/Vydej_102.CSV")).removeRecursively();
    // Starts again above 101, so 102 and 105 are both written now.
    ExportZubraIssueSlips(job());
    EXPECT_EQ(test::folderEntries(slips).toStdString(), "Vydej_101.CSV Vydej_102.CSV Vydej_105.CSV");
    EXPECT_EQ(stored("CDokl").toInt(), 105);
}

TEST_P(ZubraIssueSlipsTest, WithoutTheSlipFolderNothingIsWrittenAndTheNumberStays) {
    QDir(slips).removeRecursively();
    ExportZubraIssueSlips(job());
    // The run stops at the first slip, so there is one notice and not one per slip.
    EXPECT_EQ(notices, QStringList{QStringLiteral("Chyba při exportu výdejky č.101")});
    EXPECT_EQ(stored("CDokl").toInt(), 100);
    EXPECT_FALSE(QDir(slips).exists()) << "the folder must exist; it is not made";
}

TEST_P(ZubraIssueSlipsTest, TheJobImportsReceiptsThenExportsSlips) {
    // 0xE1 is á in code page 1250, the encoding of this receipt file.
    test::writeBytes(path(QStringLiteral("r.csv")),
                     "titles\r\n501;N1;Nov\xe1;ks;1;1;S1;A1;2019-03-05;8:15;SKLAD\r\n");
    // Moves the next document number past the slips already inserted, so the receipt becomes 106
    // and meets none of them.
    db().exec(QStringLiteral("UPDATE \"Param\" SET \"CisSkladDokl\" = 106"));

    RunZubraInterface(job());

    QSqlQuery receipt = db().exec(QStringLiteral("SELECT \"Dim2\" FROM \"SklDokH\" WHERE \"CDokl\" = 106"));
    ASSERT_TRUE(receipt.next());
    EXPECT_EQ(receipt.value(0).toString(), QStringLiteral("501"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("r.csv"))));
    // Receipt 106 is also above the stored number but gets no slip file, and the stored number
    // ends at 105.
    EXPECT_EQ(test::folderEntries(slips).toStdString(), "Vydej_101.CSV Vydej_102.CSV Vydej_105.CSV");
    EXPECT_EQ(stored("CDokl").toInt(), 105);
    EXPECT_FALSE(journalText().contains(QStringLiteral("neproběhl"))) << journalText().toStdString();
}

// A TEST_P suite runs only where it is instantiated; without this line none of the tests above
// would run.
VTX_INSTANTIATE_FOR_ENGINES(ZubraIssueSlipsTest);

} // namespace
