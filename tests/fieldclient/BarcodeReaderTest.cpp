/*
 * Checks the way from an external barcode reader to a usable code: picking the reader from its
 * folder name, building its command line, running it and reducing its output to the code. The
 * string functions are tried on plain text. The process tests run small shell scripts from a
 * temporary folder, so they need /bin/sh but no camera.
 */
#include "vtx/fieldclient/ConsoleProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx::fieldclient;

namespace {

TEST(BarcodeReader, LineEndsCutTheTextAtTheFirstPairOrSingleEnd) {
    struct Case {
        QString text;
        const char* line;
    };
    // The kind of line end counts before its position. In "ab\rcd\n\ref" the pair \n\r wins over
    // the earlier \r, and in "ab\ncd\r" the \r wins over the earlier \n. A lone \n cuts when
    // neither is there. The zero character is dropped without cutting.
    for (const Case& c :
         {Case{QStringLiteral("abc"), "abc"}, Case{QString(), ""}, Case{QStringLiteral("ab\r\ncd\n\r"), "ab"},
          Case{QStringLiteral("ab\rcd\n\ref"), "ab\rcd"}, Case{QStringLiteral("ab\ncd\r"), "ab\ncd"},
          Case{QStringLiteral("ab\ncd"), "ab"},
          Case{QStringLiteral("a") + QChar(0) + QStringLiteral("b\r"), "ab"}})
        EXPECT_EQ(OdstranitKonceRadku(c.text), QString::fromUtf8(c.line)) << c.text.toStdString();
}

TEST(BarcodeReader, ReaderOutputLosesTheSymbologyName) {
    // The line end stays on the code; SpustitKonzolovyProgram returns it as well.
    EXPECT_EQ(codeFromReaderOutput(QStringLiteral("EAN-13:8594001234567\n")),
              QStringLiteral("8594001234567\n"));
    // The first colon alone separates the name, so a code may hold further colons.
    EXPECT_EQ(codeFromReaderOutput(QStringLiteral("QR-Code:novak/heslo:1")), QStringLiteral("novak/heslo:1"));
    EXPECT_EQ(codeFromReaderOutput(QStringLiteral("novak/heslo")), QStringLiteral("novak/heslo"));
    // A colon is not enough to make a code: an error text gives an empty string.
    EXPECT_EQ(codeFromReaderOutput(QStringLiteral("error: libtbd missing")), QString());
}

TEST(BarcodeReader, TheFolderNameTellsTheCameraReader) {
    EXPECT_EQ(cameraReaderIn(QStringLiteral("/opt/Katanshi")), CameraReader::Katanshi);
    // Case is ignored. Where two names occur, katanshi wins over zbar here and zbar over bcWebCam
    // below.
    EXPECT_EQ(cameraReaderIn(QStringLiteral("/opt/katanshi-zbar")), CameraReader::Katanshi);
    EXPECT_EQ(cameraReaderIn(QStringLiteral("/usr/local/ZBar/bin")), CameraReader::ZBar);
    EXPECT_EQ(cameraReaderIn(QStringLiteral("/opt/zbar-bcWebCam")), CameraReader::ZBar);
    EXPECT_EQ(cameraReaderIn(QStringLiteral("/opt/bcWebCam")), CameraReader::BcWebCam);
    EXPECT_EQ(cameraReaderIn(QStringLiteral("/opt/fun2d")), CameraReader::Fun2D);
    EXPECT_EQ(cameraReaderIn(QStringLiteral("/opt/reader")), CameraReader::None);
}

// A stand-in reader program: a shell script in a temp folder.
QString writeScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    // Closed before it is run, since Linux refuses to execute a file still open for writing.
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(BarcodeReader, ZbarcamComesFromTheReaderFolderElseFromThePath) {
    QTemporaryDir dir;
    BarcodeReaderSettings settings{BarcodeReaderSettings::Webcam, dir.path(), false};
    // The folder is still empty, so the bare name is left to the search path. The script written
    // below changes the answer of the next call.
    EXPECT_EQ(zbarcamCall(settings).program, QStringLiteral("zbarcam"));
    EXPECT_EQ(zbarcamCall(settings).arguments, QStringList{QStringLiteral("/dev/video1")});
    const QString own = writeScript(dir, QStringLiteral("zbarcam"), "exit 0\n");
    settings.video0 = true;
    EXPECT_EQ(zbarcamCall(settings).program, own);
    EXPECT_EQ(zbarcamCall(settings).arguments, QStringList{QStringLiteral("/dev/video0")});
}

TEST(BarcodeReader, ConsoleReaderGivesItsFirstCodeAndIsEndedWhileStillRunning) {
    QTemporaryDir dir;
    // The script notes its working directory beside itself. With exec, sleep replaces the shell,
    // so ending the process leaves no sleep behind.
    const QString reader = writeScript(dir, QStringLiteral("zbarcam"),
                                       "pwd > \"$0.dir\"\necho \"QR-Code:sklad/sklad\"\nexec sleep 60\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SpustitKonzolovyProgram({reader, {QStringLiteral("/dev/video1")}}, QDir::rootPath()),
              QStringLiteral("sklad/sklad\n"));
    EXPECT_LT(clock.elapsed(), 10000) << "the reader is ended, not waited for";
    QFile dirFile(reader + QStringLiteral(".dir"));
    ASSERT_TRUE(dirFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(dirFile.readAll().trimmed(), QByteArray("/"));
}

TEST(BarcodeReader, ConsoleReaderWithoutACodeGivesNothing) {
    // Three ways to get no code: an exit without output, text on standard error alone, and a
    // program that cannot be started.
    QTemporaryDir dir;
    EXPECT_EQ(
        SpustitKonzolovyProgram({writeScript(dir, QStringLiteral("closed"), "exit 0\n"), {}}, dir.path()),
        QString());
    EXPECT_EQ(
        SpustitKonzolovyProgram(
            {writeScript(dir, QStringLiteral("broken"), "echo 'libtbd: no camera' >&2\n"), {}}, dir.path()),
        QString());
    EXPECT_EQ(SpustitKonzolovyProgram({QDir(dir.path()).filePath(QStringLiteral("missing")), {}}, dir.path()),
              QString());
}

// Debian's zbarcam without a camera explains the failure on standard error; that is no code.
TEST(BarcodeReader, TheRealZbarcamWithoutACameraGivesNothing) {
    // The folder does not exist, so zbarcam is sought on the path. Where it is not installed, the
    // failed start gives the same empty result.
    const BarcodeReaderSettings settings{BarcodeReaderSettings::Webcam, QStringLiteral("/nonexistent/zbar"),
                                         false};
    const ProgramCall call = zbarcamCall(settings);
    if (QFile::exists(call.arguments.first()))
        GTEST_SKIP() << "this machine has a camera there";
    EXPECT_EQ(SpustitKonzolovyProgram(call, QDir::rootPath()), QString());
}

} // namespace
