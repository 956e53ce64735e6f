// The receipts import of the business system on both engines: each file one unit, posted through the stock
// posting core without row checks, deleted once committed; refused files post nothing and go to "\err\".

#include "InterfaceJobSite.h"
#include "vtx/appserver/ZubraInterface.h"

using namespace vtx;
using namespace vtx::appserver;

namespace {

const QByteArray kTitles = "CISOBJ;EANKOD;NAZEV;JEDNOTKA;MNOZ;CENA;SKLAD;LOKACE;DATUM;CAS;UZIVATEL\r\n";

// A receipt line: order, material, name, quantity, price, store, location, date, in the file's forms.
QByteArray receiptLine(const char* order, const char* material, const char* name, const char* quantity,
                       const char* price, const char* store = "S1", const char* date = "2019-03-05",
                       const char* location = "A1") {
    // The date argument comes before the location, but the line is written with the location
    // first. Unit, time and user are the same for all lines. Name and price are read as UTF-8
    // because they may hold accents or a no-break space; the whole line is then turned into code
    // page 1250.
    return toCp1250(QStringList{QString::fromLatin1(order), QString::fromLatin1(material),
                                QString::fromUtf8(name), QStringLiteral("ks"), QString::fromLatin1(quantity),
                                QString::fromUtf8(price), QString::fromLatin1(store),
                                QString::fromLatin1(location), QString::fromLatin1(date),
                                QStringLiteral("8:15"), QStringLiteral("SKLAD")}
                        .join(QLatin1Char(';'))) +
           "\r\n";
}

class ZubraReceiptsTest : public test::InterfaceJobSite {
protected:
    // The callbacks record into the fixture's lists, which the tests compare after the run; the
    // last one does nothing.
    ZubraInterface job() {
        return {db(),
                *settings,
                journal,
                clock,
                [this](const QString& text) { notices << text; },
                [this](bool posting) { registrations << posting; },
                [this](const QString& step) { steps << step; },
                [] {}};
    }

    // Posted receipts: number, order, kind, date, Zapsal, store, total.
    std::string headers() {
        // Fields are joined with "|" and rows with a line break; a database null shows as "null"
        // and a table without rows gives an empty string.
        return test::rowsText(
            test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("SklDokH")),
                            {QStringLiteral("CDokl"), QStringLiteral("Dim2"), QStringLiteral("DrP"),
                             QStringLiteral("DatumPoh"), QStringLiteral("Zapsal"), QStringLiteral("Sklad"),
                             QStringLiteral("SumFakCena")}));
    }
    // Posted rows: staged row, number, material, quantity, price, location.
    std::string rows() {
        // Dim4 holds the number of the staged row, so a posted row can be traced back to its line
        // in the file.
        return test::rowsText(test::tableRows(
            db(), db::Catalogue::central().require(QStringLiteral("SklDokR")),
            {QStringLiteral("Dim4"), QStringLiteral("CDokl"), QStringLiteral("KodPol"),
             QStringLiteral("Prijem"), QStringLiteral("FakCena"), QStringLiteral("Umisteni")}));
    }
    // M1 and M2 are there before any import, with quantity 0, so a refused file must leave exactly
    // these two.
    std::string materials() {
        return test::rowsText(test::tableRows(db(),
                                              db::Catalogue::central().require(QStringLiteral("MatCis")),
                                              {QStringLiteral("KodMat"), QStringLiteral("NazevMat"),
                                               QStringLiteral("Jednotka"), QStringLiteral("Mnozstvi")}));
    }
    // Must be empty after a run whether the file was posted or refused: staged rows are removed
    // either way.
    std::string staged() {
        return test::rowsText(test::tableRows(
            db(), db::Catalogue::central().require(QStringLiteral("Pohyby")), {QStringLiteral("CISLO")}));
    }

    // The callback's arguments in call order: true before a receipt is posted, false when the
    // plain name is set again.
    QList<bool> registrations;
};

TEST_P(ZubraReceiptsTest, TwoOrdersOfNewMaterialsBecomeTwoReceiptsAndTheFileIsDeleted) {
    // The prices come in three forms: a bare number, one with a currency sign, and one that also
    // has a no-break space between the thousands.
    test::writeBytes(path(QStringLiteral("prijem.csv")),
                     kTitles + receiptLine("501", "N1", "Šroub M8", "10", "2,5") +
                         receiptLine("501", "N2", "Matice", "4", "1\u00a0250,00 Kč") +
                         receiptLine("502", "M1", "Ložisko", "2", "12,50 Kč", "S2", "2019-03-06", "B1"));
    test::writeBytes(path(QStringLiteral("notes.txt")), "left alone");

    ImportZubraReceipts(job());

    // 10 × 2.5 + 4 × 1250 = 5025 for the first order, 2 × 12.5 = 25 for the second. Numbers are
    // given in the order of the file, from 100 up.
    EXPECT_EQ(headers(), "100|501|PN|2019-03-05T00:00:00.000|SKLAD|S1|5025.0000\n"
                         "101|502|PN|2019-03-06T00:00:00.000|SKLAD|S2|25.0000");
    // Staged rows are numbered through the whole file and do not start again with the second
    // receipt.
    EXPECT_EQ(rows(), "1|100|N1|10|2.5000|A1\n2|100|N2|4|1250.0000|A1\n3|101|M1|2|12.5000|B1");
    // M1 was known before, so it keeps its null unit although the file says "ks"; the new N1 and
    // N2 take name and unit from their lines.
    EXPECT_EQ(materials(), "M1|Ložisko|null|2\nM2|Těsnění|null|0\nN1|Šroub M8|ks|10\nN2|Matice|ks|4");
    // The counter holds the next number to give: 100 and 101 are used up.
    EXPECT_EQ(counter(), 102);
    EXPECT_EQ(staged(), "");
    // Only the receipt file is taken; the text file beside it stays.
    EXPECT_EQ(test::folderEntries(Cesta).toStdString(), "notes.txt");
    EXPECT_FALSE(QDir(path(QStringLiteral("err"))).exists());
    EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();
    EXPECT_EQ(registrations, (QList<bool>{true, true, false}))
        << "SKLAD before each receipt, then the plain name";
}

// A receipt is one store's document; a UTF-8 file is read as UTF-8.
TEST_P(ZubraReceiptsTest, AnOrderOverTwoStoresIsOneReceiptPerStoreWithItsLocations) {
    // The dialect turns true into the form this engine stores for the field, so the same statement
    // serves both engines.
    db().exec(QStringLiteral("UPDATE \"Param\" SET \"SledSkladLokace\" = ?"),
              {db().dialect().toStorage(*db::Catalogue::central()
                                             .require(QStringLiteral("Param"))
                                             .field(QStringLiteral("SledSkladLokace")),
                                        true)});
    // The two S1 lines of order 501 are parted by an S2 line: lines must be grouped by order and
    // store, not by being neighbours.
    const QByteArray lines = kTitles + receiptLine("501", "N1", "Šroub – M8", "10", "2,5") +
                             receiptLine("501", "M1", "Ložisko", "2", "4", "S2", "2019-03-05", "B1") +
                             receiptLine("501", "N1", "Šroub – M8", "1", "2,5") +
                             receiptLine("502", "M1", "Ložisko", "3", "4");
    // The same text re-encoded. The dash in the name exists in code page 1250, so it survives the
    // way there and back and would show a wrong guess of the encoding.
    test::writeBytes(path(QStringLiteral("prijem.csv")), fromCp1250(lines).toUtf8());

    ImportZubraReceipts(job());

    // Order 501 splits into 10 × 2.5 + 1 × 2.5 = 27.5 for S1 and 2 × 4 = 8 for S2; order 502 gives
    // 3 × 4 = 12.
    EXPECT_EQ(headers(), "100|501|PN|2019-03-05T00:00:00.000|SKLAD|S1|27.5000\n"
                         "101|501|PN|2019-03-05T00:00:00.000|SKLAD|S2|8.0000\n"
                         "102|502|PN|2019-03-05T00:00:00.000|SKLAD|S1|12.0000");
    // The third line of the file belongs to receipt 100, although receipt 101 was opened by the
    // second.
    EXPECT_EQ(rows(), "1|100|N1|10|2.5000|A1\n2|101|M1|2|4.0000|B1\n3|100|N1|1|2.5000|A1\n"
                      "4|102|M1|3|4.0000|A1");
    const auto locations =
        test::tableRows(db(), db::Catalogue::central().require(QStringLiteral("SkladStavUmist")),
                        {QStringLiteral("CisSklad"), QStringLiteral("KodMat"), QStringLiteral("Umisteni"),
                         QStringLiteral("Mnozstvi")});
    // N1 in S1 adds up to 10 + 1 = 11. M1 is kept per store, 3 and 2, while the material's own
    // quantity below is their sum, 5.
    EXPECT_EQ(test::rowsText(locations), "S1|N1|A1|11\nS1|M1|A1|3\nS2|M1|B1|2");
    EXPECT_EQ(materials(), "M1|Ložisko|null|5\nM2|Těsnění|null|0\nN1|Šroub – M8|ks|11");
    EXPECT_EQ(counter(), 103);
    EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();
}

// A file that is refused or fails posts nothing, leaves nothing staged and goes to "\err\" under its name.
struct Refused {
    // Names the case in the output when a check fails.
    const char* what;
    // The data lines only; the loop puts the titles in front.
    QByteArray lines;
    const char* journal; // after "Import příjemek neproběhl v pořádku!" or the posting's line; "" for none
    // The full text of the one notice expected.
    const char* notice;
};

TEST_P(ZubraReceiptsTest, ARefusedFilePostsNothingAndGoesToErr) {
    const QList<Refused> cases = {
        {"negative quantity",
         receiptLine("501", "N1", "a", "1", "1") + receiptLine("502", "M1", "b", "-1", "1"), "",
         "Mínusové množství v příjemce č.502"},
        {"a date in the site's form",
         receiptLine("501", "N1", "a", "1", "1") + receiptLine("502", "M1", "b", "1", "1", "S1", "5.3.2019"),
         "Soubor r.csv, řádek 3, pole 9: neplatná hodnota \"5.3.2019\".",
         "Soubor r.csv, řádek 3, pole 9: neplatná hodnota \"5.3.2019\"."},
        {"a price in another form", receiptLine("501", "N1", "a", "1", "12.50 EUR"),
         "Soubor r.csv, řádek 2, pole 6: neplatná hodnota \"12.50 EUR\".",
         "Soubor r.csv, řádek 2, pole 6: neplatná hodnota \"12.50 EUR\"."},
        {"four fields", QByteArray("501;N1;a;ks\r\n"), "Soubor r.csv, řádek 2: 4 polí místo 11.",
         "Soubor r.csv, řádek 2: 4 polí místo 11."},
        {"unknown store",
         receiptLine("501", "N1", "a", "1", "1") + receiptLine("502", "M1", "b", "1", "1", "S9"),
         "Neexistující sklad v příjemce č.502", "Neexistující sklad v příjemce č.502"},
        {"a material code longer than its field",
         receiptLine("501", "N1", "a", "1", "1") +
             receiptLine("502", "M123456789M123456789M123456789M123456789M", "b", "1", "1"),
         "Příjemka č.502: Hodnota \"M123456789M123456789M123456789M123456789M\" se nevejde do pole KodPol.",
         "Příjemka č.502: Hodnota \"M123456789M123456789M123456789M123456789M\" se nevejde do pole KodPol."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses the same file name, so what the last one left must go: with r.csv still
        // in "\err\" the next file would be moved under another name. Notices are compared as a
        // whole and the journal is searched for text, so old entries would falsify both. The
        // database needs no reset, as a refusal leaves nothing in it.
        QDir(path(QStringLiteral("err"))).removeRecursively();
        notices.clear();
        QFile::remove(journal.path());
        const QByteArray content = kTitles + c.lines;
        test::writeBytes(path(QStringLiteral("r.csv")), content);

        ImportZubraReceipts(job());

        EXPECT_EQ(headers(), "");
        EXPECT_EQ(materials(), "M1|Ložisko|null|0\nM2|Těsnění|null|0");
        EXPECT_EQ(staged(), "");
        // The "err" subfolder exists by now but is not listed, so an empty result means that no
        // file is left.
        EXPECT_EQ(test::folderEntries(Cesta).toStdString(), "");
        // Moved unchanged, titles included, so the file can be corrected and put back.
        EXPECT_EQ(test::fileBytes(path(QStringLiteral("err/r.csv"))), content);
        EXPECT_EQ(notices, QStringList{QString::fromUtf8(c.notice)});
        const QString journalLines = journalText();
        // The negative quantity is told by notice alone; its journal text is empty and the failure
        // line must be absent.
        if (*c.journal)
            EXPECT_TRUE(journalLines.contains(QStringLiteral("Import příjemek neproběhl v pořádku!\r\n") +
                                              QString::fromUtf8(c.journal) + QStringLiteral("\r\n")))
                << journalLines.toStdString();
        else
            EXPECT_FALSE(journalLines.contains(QStringLiteral("neproběhl"))) << journalLines.toStdString();
    }
}

TEST_P(ZubraReceiptsTest, ASecondOrderThatCannotBePostedTakesTheWholeFileBack) {
    // A document already under the number the second receipt would take.
    test::StockPostingSite::insert(db(), "SklDokH", {{"CDokl", 101}, {"Zn", "P"}, {"Sklad", "S1"}});
    // The first order gets 100 and can be posted; the second needs 101, which is taken.
    const QByteArray content =
        kTitles + receiptLine("501", "N1", "a", "1", "1") + receiptLine("502", "N2", "b", "1", "1");
    test::writeBytes(path(QStringLiteral("r.csv")), content);
    // The same name is taken in "\err\" by an earlier file: this one takes a free name.
    QDir().mkpath(path(QStringLiteral("err")));
    test::writeBytes(path(QStringLiteral("err/r.csv")), "earlier");

    ImportZubraReceipts(job());

    // Just the document inserted above is left, with null in the fields it was not given. Receipt
    // 100 was undone together with the failed one.
    EXPECT_EQ(headers(), "101|null|null|null|null|S1|null");
    EXPECT_EQ(materials(), "M1|Ložisko|null|0\nM2|Těsnění|null|0");
    // The number taken for the first receipt is given back too, so no gap remains.
    EXPECT_EQ(counter(), 100);
    EXPECT_EQ(staged(), "");
    EXPECT_EQ(test::fileBytes(path(QStringLiteral("err/r.csv"))), "earlier");
    // The earlier file is not overwritten; the new one gets "2_" before its name.
    EXPECT_EQ(test::fileBytes(path(QStringLiteral("err/2_r.csv"))), content);
    // A number already in use is reported as someone else posting at the same time. The notice and
    // the journal share this text but differ in the line before it and in the order of the
    // line-break characters.
    const QString busy = QStringLiteral("(někdo jiný právě pořizuje skladový doklad)");
    EXPECT_EQ(notices, QStringList{QStringLiteral("Chyba při fixaci příjemky č.502\n\r") + busy});
    EXPECT_TRUE(journalText().contains(QStringLiteral("Chyba při fixaci! Zkuste znovu.\r\n") + busy))
        << journalText().toStdString();
    EXPECT_EQ(registrations.last(), false) << "the plain name again";
}

TEST_P(ZubraReceiptsTest, ATitleLineAloneIsDeletedAndAPostedFileFoundAgainIsOnlyDeleted) {
    test::writeBytes(path(QStringLiteral("a.csv")), kTitles);
    const QByteArray content = kTitles + receiptLine("501", "N1", "a", "1", "1");
    test::writeBytes(path(QStringLiteral("b.csv")), content);
    // Both files are handled in one run. A file without data lines is no error: it uses no number
    // and raises no notice.
    ImportZubraReceipts(job());
    EXPECT_EQ(test::folderEntries(Cesta).toStdString(), "");
    EXPECT_EQ(counter(), 101);
    EXPECT_TRUE(notices.isEmpty());

    // The same file back, as after a crash between the commit and the delete: not posted twice.
    test::writeBytes(path(QStringLiteral("b.csv")), content);
    // The order is recognised as posted, so the file is deleted and the counter stays at 101.
    ImportZubraReceipts(job());
    EXPECT_EQ(test::folderEntries(Cesta).toStdString(), "");
    EXPECT_EQ(counter(), 101);
}

TEST_P(ZubraReceiptsTest, WithLocationTrackingAnUnknownLocationRefusesTheFile) {
    db().exec(QStringLiteral("UPDATE \"Param\" SET \"SledSkladLokace\" = ?"),
              {db().dialect().toStorage(*db::Catalogue::central()
                                             .require(QStringLiteral("Param"))
                                             .field(QStringLiteral("SledSkladLokace")),
                                        true)});
    // Store and material form are fine here; Z9 is the one value that cannot be found.
    test::writeBytes(path(QStringLiteral("r.csv")),
                     kTitles + receiptLine("501", "N1", "a", "1", "1", "S1", "2019-03-05", "Z9"));
    ImportZubraReceipts(job());
    EXPECT_EQ(headers(), "");
    EXPECT_EQ(notices, QStringList{QStringLiteral("Neexistující umístění v příjemce č.501")});
    // With no earlier file in the way, it keeps its own name.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("err/r.csv"))));
}

VTX_INSTANTIATE_FOR_ENGINES(ZubraReceiptsTest);

} // namespace
