// Photos taken with the terminal's camera on the report entry, the work entry and a postponement: the slot
// each picture takes, what happens to the camera and the monitor, and where the picture file goes.

#include "CameraTerminal.h"
#include "vtx/fieldclient/FotoProhlizec.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/platform/Error.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Runs the step and returns the message of a vtx Error, or an empty string when nothing was
// thrown. Other exceptions pass through and fail the test.
QString errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

// The photo tabs of the report entry that are shown.
QList<int> shownTabs(const TabNoveHlas& e) {
    // The numbers are slots counted from 1, while TabHlasFoto counts from 0: a picture in the
    // first slot alone gives {1}.
    QList<int> shown;
    for (int i = 0; i < 3; ++i)
        if (e.PageControl4->isTabVisible(e.PageControl4->indexOf(e.TabHlasFoto[i])))
            shown << i + 1;
    return shown;
}

TEST(CameraPhotos, EachPictureTakesTheNextSlotOfTheReportEntryAndMovesIntoThePhotoFolder) {
    test::CameraTerminal t;
    t.openEntry();
    for (int shot = 1; shot <= 3; ++shot) {
        SCOPED_TRACE(shot);
        t.entry().btnCameraHlas->click();
        // The click returns before a picture is there; the folder monitor waits for it. The slot
        // may be read only after awaitPhoto.
        EXPECT_TRUE(t.form->FolderMon->IsMonitoring());
        ASSERT_TRUE(t.awaitPhoto());
        const QString photo = t.hlaseni->fotky()[shot - 1];
        EXPECT_EQ(QFileInfo(photo).path(), t.photos.path());
        // The name is the time and a three-digit number, so the second shot is
        // 20261217_093000_002.jpg. The time is the same for all three, and only the number keeps
        // them apart.
        EXPECT_EQ(QFileInfo(photo).fileName(),
                  S("20261217_093000_%1.jpg").arg(shot, 3, 10, QLatin1Char('0')));
        // The picture's content ends with the camera's own four-digit count, 0002 for the second
        // shot. This proves that the slot holds the right picture and not just some file.
        EXPECT_TRUE(
            t.content(photo).endsWith(QStringLiteral("%1").arg(shot, 4, 10, QLatin1Char('0')).toUtf8()));
        EXPECT_EQ(t.entry().PageControl4->currentWidget(), t.entry().TabHlasFoto[shot - 1]);
        EXPECT_FALSE(t.entry().ImageBoxHlas[shot - 1]->obrazek().isNull()) << "the viewer shows it";
    }
    EXPECT_EQ(t.filesIn(t.cameraFiles.path()), QStringList()) << "nothing stays in the camera's folder";
    EXPECT_EQ(t.filesIn(t.photos.path()).size(), 3);
    FotoProhlizec& viewer = *t.entry().ImageBoxHlas[0];
    viewer.resize(200, 100);
    // The scale is the smaller of 200/40 = 5 and 100/30 = 3.33, so the height fills 100 and the
    // width is 133. The 67 pixels left over are halved to 33 on the left.
    EXPECT_EQ(viewer.obdelnik(), QRect(33, 0, 133, 100)) << "the 40 x 30 picture fitted and centred";

    t.entry().btnCameraHlas->click();
    // The list holds every box shown so far, so this also proves that the first three pictures
    // raised none.
    ASSERT_EQ(t.boxTexts(), QStringList{S("KivoVTX: Max 3 foto!")});
    EXPECT_EQ(t.boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_FALSE(t.form->FolderMon->IsMonitoring());
    EXPECT_FALSE(t.camera->kameraBezi()) << "the fourth is refused before the camera starts";
}

TEST(CameraPhotos, ARemovedPhotoFreesItsSlotForTheNextPictureAndKeepsItsFile) {
    test::CameraTerminal t;
    t.openWork();
    // The picture goes to the screen shown when it arrives, so the work entry must be in front
    // before the first press.
    ASSERT_EQ(t.form->PageControl1->currentWidget(), &t.work());
    for (int shot = 0; shot < 3; ++shot) {
        t.work().btnCameraPrace->click();
        ASSERT_TRUE(t.awaitPhoto());
    }
    // Read before the removal, which empties the slot and with it the only path to the file.
    const QString second = t.hlaseni->fotky()[1];
    // The removal takes the photo of the current tab, so the second one is brought to the front
    // first.
    t.work().PageControl5->setCurrentWidget(t.work().TabPraceFoto[1]);
    t.work().OdstranitFotoPraceClick();
    EXPECT_EQ(t.work().PageControl5->currentWidget(), t.work().TabPracePopis);
    EXPECT_TRUE(t.hlaseni->fotky()[1].isEmpty());
    EXPECT_TRUE(QFileInfo::exists(second)) << "the file stays";

    t.work().btnCameraPrace->click();
    ASSERT_TRUE(t.awaitPhoto());
    // Slot and file number part here. The freed second slot takes the picture, but the name goes
    // on with 004, as the removed photo's file still holds 002. Three slots thus leave four files.
    EXPECT_EQ(QFileInfo(t.hlaseni->fotky()[1]).fileName(), S("20261217_093000_004.jpg"));
    EXPECT_EQ(t.work().PageControl5->currentWidget(), t.work().TabPraceFoto[1]);
    EXPECT_EQ(t.filesIn(t.photos.path()).size(), 4);
}

TEST(CameraPhotos, APictureWhileNoScreenTakesPhotosEndsTheCameraAndStaysInItsFolder) {
    test::CameraTerminal t;
    t.openEntry();
    t.entry().btnCameraHlas->click();
    // The screen changes between the press and the picture, so the photo arrives when no entry can
    // take it.
    t.form->PageControl1->showSheet(S("TabParametry"));
    ASSERT_NE(t.form->PageControl1->currentWidget(), &t.entry());
    // The wait succeeds although no slot is filled, so a true result alone does not prove that a
    // photo was stored.
    ASSERT_TRUE(t.awaitPhoto());
    EXPECT_EQ(shownTabs(t.entry()), QList<int>());
    EXPECT_EQ(t.hlaseni->fotky(), FotoSloty{});
    // The picture keeps the camera's own name, since only a photo that takes a slot is moved and
    // renamed.
    EXPECT_EQ(t.filesIn(t.cameraFiles.path()), QStringList{S("IMG_0001.jpg")});
    EXPECT_EQ(t.filesIn(t.photos.path()), QStringList());
}

TEST(CameraPhotos, ACameraFolderMissingOrChangedWhileWatchedStopsTheButton) {
    const struct {
        const char* name;
        QString folder;       // CameraFileDir at the press, "" the camera's own
        QString secondFolder; // at a second press while the first waits, "" none
        QString error;
    } cases[] = {
        {"unset", S("-"), {}, S("Please supply valid/existing folder")},
        {"missing", S("/nonexistent/fotky"), {}, S("Please supply valid/existing folder")},
        {"the same folder again", {}, S("="), {}},
        {"changed while watched",
         {},
         S("/tmp"),
         S("Currently still actively monitoring a folder. Please deactivate before changing monitored "
           "folder.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::CameraTerminal t;
        t.openEntry();
        const auto folder = [&t](const QString& f) {
            // "-" stands for an empty setting, and both "" and "=" for the camera's real folder.
            // The separate "=" is needed because an empty secondFolder already means that there is
            // no second press.
            return f == S("-") ? QString() : f.isEmpty() || f == S("=") ? t.cameraFiles.path() : f;
        };
        t.form->TabParametry->CameraFileDir->setPath(folder(c.folder));
        // The handler is called directly, not through click(), because Qt does not support
        // exceptions thrown through its signal delivery.
        QString error = errorOf([&] { t.entry().btnCameraHlasClick(); });
        if (!c.secondFolder.isEmpty()) {
            EXPECT_EQ(error, QString());
            t.form->TabParametry->CameraFileDir->setPath(folder(c.secondFolder));
            error = errorOf([&] { t.entry().btnCameraHlasClick(); });
        }
        EXPECT_EQ(error, c.error);
        if (c.secondFolder.isEmpty()) {
            EXPECT_FALSE(t.camera->kameraBezi()) << "no camera without its folder";
            // The missing count file is a second sign that the camera program was not started.
            EXPECT_FALSE(QFileInfo::exists(t.cameraApp.filePath(S("count"))));
            continue;
        }
        // A second press must neither end nor double the first wait, whether it passes quietly for
        // the same folder or throws for a changed one. The picture is still awaited in the folder
        // set at the first press.
        EXPECT_TRUE(t.form->FolderMon->IsMonitoring()) << "the first press still waits";
        ASSERT_TRUE(t.awaitPhoto());
        EXPECT_EQ(shownTabs(t.entry()), QList<int>{1}) << "one camera, one picture";
    }
}

TEST(CameraPhotos, ACameraThatReusesANameLeavesBothPhotosIntact) {
    test::CameraTerminal t;
    // Written before the first press, so that both shots arrive under the same name. They can only
    // be told apart by their content, which goes on counting to 0002.
    t.writeCamera(S("IMG_0001.jpg")); // its numbering starts again at every start
    t.openEntry();
    for (int shot = 0; shot < 2; ++shot) {
        t.entry().btnCameraHlas->click();
        ASSERT_TRUE(t.awaitPhoto());
    }
    const FotoSloty fotky = t.hlaseni->fotky();
    EXPECT_NE(fotky[0], fotky[1]);
    EXPECT_TRUE(t.content(fotky[0]).endsWith("0001"));
    EXPECT_TRUE(t.content(fotky[1]).endsWith("0002"));
    // The first picture must have left the folder, or the second could not come under the same
    // name without touching it.
    EXPECT_EQ(t.filesIn(t.cameraFiles.path()), QStringList());
}

TEST(CameraPhotos, APictureGoneBeforeItIsTakenIsSkippedAndTheNextCounts) {
    const struct {
        const char* name;
        bool pause; // the next picture comes after the gone one was given up
    } cases[] = {{"the next comes later", true}, {"the next comes at once", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::CameraTerminal t;
        QFile::remove(t.cameraApp.filePath(S("Fotoaparát"))); // pictures come by hand
        t.openEntry();
        t.entry().btnCameraHlas->click(); // no camera program: the monitor waits all the same
        EXPECT_TRUE(t.form->FolderMon->IsMonitoring());
        const QString gone = t.cameraFiles.filePath(S("IMG_0001.jpg"));
        QFile(t.cameraApp.filePath(S("shot.jpg"))).copy(gone);
        // The condition is never true, so this simply lets 50 ms pass: time for the monitor to
        // notice the file, but too short for it to be taken before the removal.
        test::CameraTerminal::await([] { return false; }, 50);
        QFile::remove(gone);
        if (c.pause) {
            // Long enough for the vanished picture to be given up. Without this pause the next one
            // arrives while the first is still being tried.
            test::CameraTerminal::await([] { return false; }, 1500);
            EXPECT_TRUE(t.form->FolderMon->IsMonitoring()) << "monitoring goes on";
            EXPECT_EQ(shownTabs(t.entry()), QList<int>());
        }
        QFile(t.cameraApp.filePath(S("shot.jpg"))).copy(t.cameraFiles.filePath(S("IMG_0002.jpg")));
        ASSERT_TRUE(t.awaitPhoto());
        // The vanished picture used up no slot, so IMG_0002.jpg lands in the first.
        EXPECT_EQ(shownTabs(t.entry()), QList<int>{1});
        EXPECT_EQ(t.filesIn(t.cameraFiles.path()), QStringList());
    }
}

TEST(CameraPhotos, APostponementTakesPicturesOnItsPanelAndSavesThemWithTheAction) {
    test::CameraTerminal t;
    t.openPending();
    t.dm.tblNevyrHlas->locate({S("PorHlas")}, {100});
    t.pending().btnPrevzitHlasClick();
    // isHidden asks for the widget's own flag. isVisible would also be false whenever a parent is
    // not shown.
    EXPECT_TRUE(t.pending().btnCameraNevyrHlas->isHidden()) << "only a postponement takes photos";
    t.pending().LMDButton20Click();

    t.pending().btnOdsunoutHlasClick();
    ASSERT_FALSE(t.pending().btnCameraNevyrHlas->isHidden());
    for (int shot = 0; shot < 2; ++shot) {
        t.pending().btnCameraNevyrHlas->click();
        ASSERT_TRUE(t.awaitPhoto());
    }
    EXPECT_FALSE(t.pending().ImageBoxNevyrHlas[1]->isHidden());
    EXPECT_FALSE(t.pending().ImageBoxNevyrHlas[1]->obrazek().isNull());
    // Two pictures fill the first two viewers, and the third stays hidden because its slot is
    // empty.
    EXPECT_TRUE(t.pending().ImageBoxNevyrHlas[2]->isHidden());
    t.pending().MemoOdsunutiHlas->setPlainText(S("Čeká na díl"));
    // The answer is queued first, because the question comes up inside the call that saves.
    t.boxes.answer({MessageButton::Yes});
    t.pending().LMDButton19Click();

    const QList<QVariantList> actions = t.rows("m_Hlaseni", {S("PorHlas"), S("IDalarmu")});
    ASSERT_EQ(actions.size(), 1);
    // The saved action has a PorHlas of its own, and IDalarmu points to the pending report 100.
    EXPECT_EQ(actions[0][1].toInt(), 100);
    const QList<QVariantList> photos = t.rows("m_DokumentyHla", {S("PorHlas"), S("FilePath"), S("FileName")});
    ASSERT_EQ(photos.size(), 2);
    for (const QVariantList& photo : photos) {
        // The photos hang on the action's own number, not on 100.
        EXPECT_EQ(photo[0], actions[0][0]);
        // FilePath holds the whole path in the terminal's photo folder, and FileName repeats its
        // last part.
        EXPECT_EQ(QFileInfo(photo[1].toString()).path(), t.photos.path());
        EXPECT_EQ(photo[2].toString(), QFileInfo(photo[1].toString()).fileName());
    }
    // Saving must empty the slots, or these two photos would also be stored with the next action.
    EXPECT_EQ(t.hlaseni->fotky(), FotoSloty{}) << "the next action starts without photos";
    EXPECT_TRUE(t.pending().ImageBoxNevyrHlas[0]->isHidden());
}

} // namespace
