// Photos from the camera on their whole road: taken on a screen, saved with the report or the postponement,
// pushed at once or by the run into the report's folder under the central document folder; nothing stays in
// the camera's folder or in the terminal's photo folder. The central database on each engine.

#include "CameraTerminal.h"
#include "SynchFixture.h"
#include "vtx/fieldclient/FaultReportPush.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/PushRows.h"
#include "vtx/fieldclient/UploadSteps.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const db::TableDef& central(const char* table) {
    return db::Catalogue::central().require(QString::fromLatin1(table));
}

// The camera terminal with a central database of the test's engine: the tables the report push writes, the
// pending reports 100 and 101 and the document folder.
class CameraPush : public ::testing::TestWithParam<db::Engine> {
protected:
    test::CameraTerminal t;
    QTemporaryDir doc;
    test::ScratchDatabase centralDb{GetParam()};
    std::unique_ptr<db::Database> db = centralDb.connect();

    void SetUp() override {
        for (const char* table : {"Hlaseni", "DokumentyHla", "Stroje", "Param", "PushKeys", "PushKeyFiles"})
            db::createTable(*db, central(table));
        db::insertRecord(*db, central("Param"), {{S("DocPath"), doc.path()}});
        for (int porHlas : {100, 101})
            db::insertRecord(*db, central("Hlaseni"),
                             {{S("PorHlas"), porHlas},
                              {S("EvidCislo"), S("LIS-01")},
                              {S("Popis"), S("Únik oleje")},
                              {S("Kdy"), QDateTime(QDate(2026, 12, 17), QTime(8, 0))}});
    }

    void takePhoto(QPushButton* camera) {
        camera->click();
        ASSERT_TRUE(t.awaitPhoto());
    }
    // The postponement of pending report `porHlas` with one photo, saved; its local number.
    int postpone(int porHlas) {
        t.dm.tblNevyrHlas->locate({S("PorHlas")}, {porHlas});
        t.pending().btnOdsunoutHlasClick();
        takePhoto(t.pending().btnCameraNevyrHlas);
        t.boxes.answer({MessageButton::Yes});
        t.pending().LMDButton19Click();
        return t.rows("m_Hlaseni", {S("PorHlas")}).last().first().toInt();
    }
    QStringList centralPhotos(int porHlas) {
        QStringList paths;
        for (const QVariantMap& row : readRows(*db, central("DokumentyHla"), equals(S("PorHlas")), {porHlas}))
            paths << row.value(S("FilePath")).toString();
        return paths;
    }
    QString reportFolder(int porHlas) const { return doc.filePath(S("HLAS/HLAS_%1").arg(porHlas)); }
    void expectNothingLeftOnTheTerminal() {
        EXPECT_EQ(t.filesIn(t.cameraFiles.path()), QStringList());
        EXPECT_EQ(t.filesIn(t.photos.path()), QStringList());
        EXPECT_TRUE(t.rows("m_DokumentyHla", {S("PorHlas")}).isEmpty());
    }
};

TEST_P(CameraPush, AReportWithTwoPhotosGoesIntoItsFolder) {
    t.openEntry();
    t.entry().dbEvidCisloHlas->setText(S("LIS-01"));
    t.entry().dbTypHlas->setText(S("POR"));
    t.entry().MemoHlas->setPlainText(S("Praskla hadice"));
    takePhoto(t.entry().btnCameraHlas);
    takePhoto(t.entry().btnCameraHlas);
    const FotoSloty taken = t.hlaseni->fotky();
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton4->click();
    const int local = t.rows("m_Hlaseni", {S("PorHlas")}).first().first().toInt();

    ASSERT_TRUE(SynchHlaseni(t.local(), *db, t.prihlaseni, local));

    const int number = PosledniSynchHlaseni;
    ASSERT_GT(number, 0);
    const QStringList expected{reportFolder(number) + QLatin1Char('/') + QFileInfo(taken[0]).fileName(),
                               reportFolder(number) + QLatin1Char('/') + QFileInfo(taken[1]).fileName()};
    EXPECT_EQ(centralPhotos(number), expected);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(t.content(expected[i]).endsWith(i == 0 ? "0001" : "0002"));
    expectNothingLeftOnTheTerminal();
}

TEST_P(CameraPush, APostponementsPhotosGoAtOnceOrWithTheRun) {
    t.openPending();
    const int atOnce = postpone(100);
    ASSERT_TRUE(SynchHlaseni(t.local(), *db, t.prihlaseni, atOnce));
    EXPECT_EQ(centralPhotos(100).size(), 1);

    postpone(101);
    test::RecordedLog log;
    SynchSteps steps;
    addUploadSteps(steps);
    SynchContext ctx{t.local(), *db, log, t.prihlaseni, false, {}};
    (*steps.find(SynchKrok::Hlaseni))(ctx);

    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.value(0).endsWith(S("(1)"))) << log.lines.value(0).toStdString();
    for (int porHlas : {100, 101}) {
        SCOPED_TRACE(porHlas);
        const QStringList photos = centralPhotos(porHlas);
        ASSERT_EQ(photos.size(), 1);
        EXPECT_EQ(QFileInfo(photos[0]).path(), reportFolder(porHlas));
        EXPECT_TRUE(QFileInfo::exists(photos[0]));
    }
    EXPECT_TRUE(t.rows("m_Hlaseni", {S("PorHlas")}).isEmpty());
    expectNothingLeftOnTheTerminal();
}

VTX_INSTANTIATE_FOR_ENGINES(CameraPush);

} // namespace
