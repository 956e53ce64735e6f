/*
 * Runs the download of central reports into the terminal's working copy and checks which reports
 * arrive with which attachments. The set-up seeds five central reports and one older local
 * download, which a successful step replaces and a failed one keeps. The choice of reports depends
 * on the code in m_Param, so that code must be set before the step runs.
 */
#include "vtx/fieldclient/PendingReportsDownload.h"

#include "SynchFixture.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// One seeded report; its number also goes into EvidCislo, the text and the file names, so a result
// line shows where it came from.
struct Report {
    int porHlas;
    bool vyrizeno;
    bool odsunuto;
    bool prevzato;
    int attachments;
};

// Central reports in every state, with attachments, and a working copy that holds an earlier download.
class PendingReports : public test::SynchTest {
protected:
    void SetUp() override {
        SynchTest::SetUp();
        createCentral({S("Hlaseni"), S("DokumentyHla")});
        for (const Report& r : {Report{10, false, false, false, 3}, Report{11, true, false, false, 0},
                                Report{12, false, false, true, 1}, Report{13, true, true, false, 1},
                                Report{14, true, false, true, 2}})
            seedReport(r);
        // Number 5 exists here and not on the central side, so finding it after a run means the
        // old copy was kept.
        localRow(S("m_HlaseniVTX"), {{S("EvidCislo"), S("S9")}, {S("PorHlas"), 5}});
        localRow(S("m_DokumentyVTXHla"), {{S("PorHlas"), 5}, {S("FileName"), S("stare.jpg")}});
    }

    void seedReport(const Report& r) {
        centralRow(S("Hlaseni"), {{S("EvidCislo"), S("S%1").arg(r.porHlas)},
                                  {S("PorHlas"), r.porHlas},
                                  {S("Popis"), S("Únik oleje %1").arg(r.porHlas)},
                                  {S("Vyrizeno"), r.vyrizeno},
                                  {S("Odsunuto"), r.odsunuto},
                                  {S("Prevzato"), r.prevzato}});
        // Numbering starts at 1, so report 10 gets f10_1.jpg to f10_3.jpg and a count of 0 writes
        // no row.
        for (int i = 1; i <= r.attachments; ++i)
            centralRow(S("DokumentyHla"), {{S("PorHlas"), r.porHlas},
                                           {S("FileName"), S("f%1_%2.jpg").arg(r.porHlas).arg(i)},
                                           {S("FilePopis"), S("foto %1").arg(i)},
                                           {S("FilePath"), S("HLAS\\HLAS_%1").arg(r.porHlas)}});
    }

    void setInstallation(const char* adrKod) { localRow(S("m_Param"), {{S("AdrKod"), S(adrKod)}}); }

    std::string reports() { return localRows(S("m_HlaseniVTX"), {S("PorHlas"), S("EvidCislo"), S("Popis")}); }
    std::string attachments() {
        return localRows(S("m_DokumentyVTXHla"),
                         {S("FileName"), S("PorHlas"), S("FilePopis"), S("FilePath")});
    }
};

// Of the five seeded reports the first rule drops 12 and 14, which are taken over; the second
// drops 11 and 14, which are resolved and not postponed. Report 13 is resolved and postponed, so
// it passes both.
TEST_P(PendingReports, FilterPerInstallationCodeGroup) {
    // Plants that take reports over: pending until taken over, resolved or not.
    const std::string notTakenOver = "10|S10|Únik oleje 10\n11|S11|Únik oleje 11\n13|S13|Únik oleje 13";
    const std::string theirAttachments =
        "f10_1.jpg|10|foto 1|HLAS\\HLAS_10\nf10_2.jpg|10|foto 2|HLAS\\HLAS_10\n"
        "f10_3.jpg|10|foto 3|HLAS\\HLAS_10\nf13_1.jpg|13|foto 1|HLAS\\HLAS_13";
    // Elsewhere: not resolved, or postponed even when resolved.
    const std::string openOrPostponed = "10|S10|Únik oleje 10\n12|S12|Únik oleje 12\n13|S13|Únik oleje 13";
    const std::string attachmentsOfThose =
        "f10_1.jpg|10|foto 1|HLAS\\HLAS_10\nf10_2.jpg|10|foto 2|HLAS\\HLAS_10\n"
        "f10_3.jpg|10|foto 3|HLAS\\HLAS_10\nf12_1.jpg|12|foto 1|HLAS\\HLAS_12\n"
        "f13_1.jpg|13|foto 1|HLAS\\HLAS_13";
    const struct {
        const char* adrKod;
        const std::string& reports;
        const std::string& attachments;
    } cases[] = {
        {"150884", notTakenOver, theirAttachments}, {"200010", notTakenOver, theirAttachments},
        {"150814", notTakenOver, theirAttachments}, {"100200", openOrPostponed, attachmentsOfThose},
        {"", openOrPostponed, attachmentsOfThose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adrKod);
        // setInstallation adds a row and replaces none, so the code of the previous case has to go
        // first.
        local->exec(S("DELETE FROM \"m_Param\"")).finish();
        setInstallation(c.adrKod);
        log.lines.clear();
        log.replaced.clear();
        run(SynchKrok::NevyrizenaHlaseni);
        EXPECT_EQ(reports(), c.reports);
        EXPECT_EQ(attachments(), c.attachments) << "three, one or none as the report has them";
        // The 3 counts reports; the attachments in the same step number four or five and are not
        // counted in the line.
        EXPECT_EQ(log.lines, QStringList{S("Hlášení - nevyřízená (3)")});
        EXPECT_EQ(log.replaced, (QStringList{S("m_HlaseniVTX"), S("m_DokumentyVTXHla")}));
    }
}

TEST_P(PendingReports, AFailedDownloadKeepsTheReportsWithTheirAttachments) {
    setInstallation("100200");
    // The failure ends the step and is reported in the log; the older report and its file must
    // both remain, and no table may be listed as replaced.
    log.failAt(S("Hlášení - nevyřízená"), 2);
    run(SynchKrok::NevyrizenaHlaseni);
    EXPECT_EQ(reports(), "5|S9|null");
    EXPECT_EQ(attachments(), "stare.jpg|5|null|null") << "the attachments stay with their reports";
    EXPECT_EQ(log.lines, QStringList{S("Hlášení - nevyřízená (error :spojení přerušeno)")});
    EXPECT_TRUE(log.replaced.isEmpty());
}

VTX_INSTANTIATE_FOR_ENGINES(PendingReports);

} // namespace
