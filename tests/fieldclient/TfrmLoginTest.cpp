/*
 * Drives the login dialog with synthetic key, mouse and process input and checks which name and
 * password it ends up with. A test first sets options and environment, then calls shown(), which
 * builds the dialog from them. Start parameters, typing, a hand scanner or a camera reader all
 * lead to the same outcome: the dialog is accepted and entry() holds the user's name as listed
 * plus the password. Remembering the user is a separate step that the caller makes with
 * storeLastUser(), and the last test replaces the user list from a second database.
 */
#include "vtx/fieldclient/TfrmLogin.h"

#include "LocalUsers.h"
#include "vtx/fieldclient/CameraReaderWindow.h"
#include "vtx/platform/KeyboardLayouts.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// A display whose only layout is Czech.
class CzechOnly final : public KeyboardLayouts {
public:
    QString activeLanguage() const override { return QStringLiteral("Czech"); }
    // Leaves the language as it is, so an attempt to switch away from Czech has no effect.
    void activateNext() override {}
};

// Holds what a dialog is built from. The dialogs are locals of the test bodies and so are
// destroyed before these members, which they and the callbacks refer to.
class LoginDialog : public ::testing::Test {
protected:
    test::LocalUsers users;
    test::ScriptedMessageBoxes boxes;
    StartupOptions options;
    LoginEnvironment environment;
    // Counts the calls of playBarcode, one expected for each code that is taken.
    int sounds = 0;

    void SetUp() override {
        // The remembered user is kept outside the test, so a name stored by an earlier test would
        // be preselected here and break the test that expects an empty box.
        RegistryKey storage(kKlicFrmLogin);
        storage.remove(QStringLiteral("JmenoUISreg_Text"));
        storage.remove(QStringLiteral("JmenoUIS_EditValue"));
        environment.playBarcode = [this] { ++sounds; };
        environment.layouts = std::make_shared<CzechOnly>();
    }

    // The window is activated and pending events are processed before it is returned, because
    // several tests check the keyboard focus.
    std::unique_ptr<TfrmLogin> shown() {
        auto dialog = std::make_unique<TfrmLogin>(*users.local, options, environment);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QApplication::processEvents();
        return dialog;
    }

    // Runs the event loop until the dialog closes itself; false when it stays open.
    static bool closesByItself(TfrmLogin& dialog) {
        // A dialog that has already closed will not emit finished again; waiting for it would only
        // use up the whole time limit.
        if (dialog.isVisible()) {
            QEventLoop loop;
            QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
            // Upper limit of 5 seconds, so a dialog that stays open gives false instead of hanging
            // the test run.
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return !dialog.isVisible();
    }

    // Sends one key press per character straight to the widget, whether or not it has the focus.
    // The key code is 0 and only the text counts, so letters such as "ř" need no matching keyboard
    // layout.
    static void type(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(widget, &key);
        }
    }
    static void pressReturn(QWidget* widget) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(widget, &key);
    }
};

// The parameters are in lower case: the name comes back as the listed "NOVAK", the password
// exactly as given. The second dialog gets no parameters, so its preselected name can only come
// from storeLastUser().
TEST_F(LoginDialog, ParametersLogInWithoutAClickAndTheNameIsPreselectedNextTime) {
    options.parameter2 = QStringLiteral("novak");
    options.parameter3 = QStringLiteral("novak");
    auto dialog = shown();
    EXPECT_EQ(dialog->JmenoUIS->count(), 3);
    // The drop-down list shows the names the box shows.
    const auto* list = qobject_cast<QListView*>(dialog->JmenoUIS->view());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->modelColumn(), dialog->JmenoUIS->modelColumn());
    EXPECT_EQ(dialog->Password->text(), QStringLiteral("novak"));
    ASSERT_TRUE(closesByItself(*dialog));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(dialog->entry(), (LoginEntry{QStringLiteral("NOVAK"), QStringLiteral("novak")}));
    EXPECT_TRUE(checkCredentials(*users.local, dialog->entry()));
    dialog->storeLastUser(); // as the main form does after a login that succeeded

    options = {};
    auto next = shown();
    EXPECT_EQ(next->JmenoUIS->currentText(), QStringLiteral("NOVAK"));
    EXPECT_TRUE(next->Password->text().isEmpty());
    next->btnZpet->click();
    EXPECT_EQ(next->result(), QDialog::Rejected);
}

TEST_F(LoginDialog, EnterInThePasswordPressesOk) {
    auto dialog = shown();
    EXPECT_TRUE(dialog->JmenoUIS->currentText().isEmpty()) << "no last user: nothing preselected";
    dialog->JmenoUIS->setCurrentText(QStringLiteral("dvorak"));
    type(dialog->Password, QStringLiteral("Dvořák1"));
    // "Dvořák1" has seven characters, hence seven asterisks; a count of UTF-8 bytes would give
    // more.
    EXPECT_EQ(dialog->Password->displayText(), QStringLiteral("*******"));
    pressReturn(dialog->Password);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->entry(), (LoginEntry{QStringLiteral("DVORAK"), QStringLiteral("Dvořák1")}))
        << "the typed name completes to the user's";
}

// A code with a slash is split into name and password: "černá/sklad" gives ČERNÁ and "sklad".
// Without a slash the whole code is the password and the name already in the box is kept, here the
// one stored by the first dialog.
TEST_F(LoginDialog, HandScannerCodeFillsBothFieldsOrOnlyThePasswordAndPressesOk) {
    environment.reader.paramCtecka = BarcodeReaderSettings::Scanner;
    auto dialog = shown();
    dialog->btnBarcode->click();
    EXPECT_TRUE(dialog->MemoSnimac->hasFocus());
    type(dialog->MemoSnimac, QStringLiteral("černá/sklad"));
    pressReturn(dialog->MemoSnimac);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->entry(), (LoginEntry{QStringLiteral("ČERNÁ"), QStringLiteral("sklad")}));
    // The code contains the password, so it must not remain readable in the memo.
    EXPECT_TRUE(dialog->MemoSnimac->toPlainText().isEmpty());
    EXPECT_EQ(sounds, 1);
    dialog->storeLastUser(); // as the main form does after a login that succeeded

    auto next = shown();
    // No click on btnBarcode this time: the memo takes a code without it.
    type(next->MemoSnimac, QStringLiteral("heslo"));
    // Tab ends a code just as Return does.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(next->MemoSnimac, &tab);
    EXPECT_EQ(next->result(), QDialog::Accepted);
    EXPECT_EQ(next->entry(), (LoginEntry{QStringLiteral("ČERNÁ"), QStringLiteral("heslo")}));
}

TEST_F(LoginDialog, CameraReaderStartsWithTheDialogAndItsCodeLogsIn) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("ZBar"));
    QDir().mkpath(folder);
    const QString reader = QDir(folder).filePath(QStringLiteral("zbarcam"));
    QFile script(reader);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Stands in for the reader program. It records its first argument beside itself, prints one
    // decoded line with the type prefix that the dialog has to strip, and keeps running as a real
    // reader would. With exec the sleep replaces the shell, so ending the process leaves no child
    // behind.
    script.write("#!/bin/sh\necho \"$1\" > \"$0.args\"\necho 'QR-Code:dvorak/Dvořák1'\nexec sleep 60\n");
    // Closing writes the text out before the dialog starts the script, which also needs the
    // execute permission set next.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    // With this set the reader starts together with the dialog, so the test clicks nothing.
    environment.ParamPrihlCtecka = true;
    environment.reader = {BarcodeReaderSettings::Webcam, folder, false};

    auto dialog = shown();
    ASSERT_TRUE(closesByItself(*dialog));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->entry(), (LoginEntry{QStringLiteral("DVORAK"), QStringLiteral("Dvořák1")}));
    EXPECT_EQ(sounds, 1);
    QFile args(reader + QStringLiteral(".args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // echo ends its output with a newline, which has to be trimmed before comparing.
    EXPECT_EQ(args.readAll().trimmed(), QByteArray("/dev/video1"));
}

TEST_F(LoginDialog, KatanshiFolderOpensTheCameraReaderOverTheDialogAndTheLineItTypesClosesIt) {
    // Here the folder name leads to the built-in reader window, where the previous test's "ZBar"
    // folder led to an external program.
    environment.reader = {BarcodeReaderSettings::Webcam, QStringLiteral("/opt/Katanshi"), true};
    auto dialog = shown();
    dialog->btnBarcode->click();
    // Becomes null if the window is deleted, so the last check can accept a reader that is hidden
    // as well as one that is gone.
    const QPointer<CameraReaderWindow> reader = dialog->findChild<CameraReaderWindow*>();
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->isVisible());
    // The reader window is on top, but the focus has to stay in the memo or the typed line would
    // go elsewhere.
    EXPECT_EQ(dialog->MemoSnimac, QApplication::focusWidget()) << "the reader types into the memo";

    type(dialog->MemoSnimac, QStringLiteral("dvorak/Dvořák1"));
    pressReturn(dialog->MemoSnimac);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->entry(), (LoginEntry{QStringLiteral("DVORAK"), QStringLiteral("Dvořák1")}));
    EXPECT_TRUE(!reader || !reader->isVisible());
}

// CzechOnly ignores the switch, so the dialog has to warn. The warning must not cost the memo its
// focus, since the scanner types there.
TEST_F(LoginDialog, BluetoothScannerWarnsWhenTheLayoutStaysCzechAndStillTakesTheCode) {
    environment.reader.paramCtecka = BarcodeReaderSettings::BluetoothScanner;
    auto dialog = shown();
    dialog->btnBarcode->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("KivoVTX"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nepodařilo se přepnout klávesnici na EN!"));
    EXPECT_TRUE(dialog->MemoSnimac->hasFocus());
}

TEST_F(LoginDialog, DoubleClickOnTheNameLabelRefreshesTheUsersFromTheCentralDatabase) {
    test::ScratchDatabase centralScratch(db::Engine::Sqlite);
    std::unique_ptr<db::Database> central = centralScratch.connect();
    for (const char* table : {"Uis", "Pracovnici", "UisParam"})
        db::createTable(*central, db::Catalogue::central().require(QString::fromUtf8(table)));
    db::insertRecord(*central, db::Catalogue::central().require(QStringLiteral("Uis")),
                     {{QStringLiteral("KODUIS"), 7},
                      {QStringLiteral("JMENOUIS"), QStringLiteral("NOVY")},
                      {QStringLiteral("HESLO"), QStringLiteral("novy")},
                      {QStringLiteral("JeKivo"), true}});
    db::createTable(*users.local, db::Catalogue::local().require(QStringLiteral("m_UisParam")));
    // The callback captures this variable by reference, so assigning it later makes the server
    // reachable for the dialog that is already open.
    db::Database* reachable = nullptr;
    environment.serverForRefresh = [&] { return reachable; };
    auto dialog = shown();
    auto doubleClickLabel = [&] {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog->Label1, &click);
    };

    doubleClickLabel();
    EXPECT_EQ(dialog->JmenoUIS->count(), 3) << "pre-check failed: nothing copied";
    EXPECT_TRUE(boxes.shown().isEmpty())
        << "the pre-check reports its failure itself, the dialog adds nothing";

    reachable = central.get();
    doubleClickLabel();
    // The refresh replaces the list instead of adding to it: three local users become the single
    // central one.
    ASSERT_EQ(dialog->JmenoUIS->count(), 1);
    EXPECT_EQ(dialog->JmenoUIS->itemText(0), QStringLiteral("NOVY"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Information);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("KivoVTX"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Refresh UIS OK"));
    // The password has come across with the name, and the name is matched without regard to case.
    EXPECT_TRUE(checkCredentials(*users.local, {QStringLiteral("novy"), QStringLiteral("novy")}));
}

} // namespace
