#pragma once

#include "NoDetectionDialog.h"
#include "vtx/fieldclient/FieldClient.h"
#include "vtx/fieldclient/MainMenuPanel.h"
#include "vtx/fieldclient/StartupOptions.h"
#include "vtx/fieldclient/SynchronizacePage.h"
#include "vtx/fieldclient/TfrmLogin.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace vtx::test {

// Processes events until `done` holds or the time is up; whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 15000) {
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Who logs in, on which installation.
struct WiredSetup {
    QString user = QStringLiteral("NOVAK");
    QString installationCode = {}; // empty: the demo plant's own
    // Without a user: the gestures on the login dialog, given when it shows.
    std::function<void(fieldclient::TfrmLogin&)> login = {};
};

// The field client as `main` makes it (FieldClient::create, the main form shown, the automatic login of the
// command line) on the demo plant of the embedded default database, as `./run.sh` sets it up. The listing of
// the first start is closed as a person closes it; message boxes are scripted.
class WiredTerminal {
public:
    explicit WiredTerminal(const WiredSetup& setup = WiredSetup()) {
        QDir().mkpath(dataFolder());
        vtxdb::initCentralDatabase(
            vtxdb::Target{vtxdb::parseConnection(QStringLiteral("Vortanex")), {}, dataFolder()},
            {.force = true,
             .demo = vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate::currentDate(), files.filePath("doc"),
                                      setup.installationCode}});
        options.parameter1 = QStringLiteral("Vortanex");
        options.parameter2 = setup.user;
        options.parameter3 = setup.user;
        // The listing of the first start is closed as a person closes it.
        answerModal([](QWidget* modal) {
            auto* vypis = qobject_cast<fieldclient::TfrmVypis*>(modal);
            if (vypis)
                QTest::mouseClick(vypis->BitBtn2, Qt::LeftButton);
            return vypis != nullptr;
        });
        if (setup.login)
            answerModal([login = setup.login, done = false](QWidget* modal) mutable {
                auto* dialog = qobject_cast<fieldclient::TfrmLogin*>(modal);
                if (!dialog || done)
                    return false;
                done = true;
                QApplication::setActiveWindow(dialog);
                login(*dialog);
                return true;
            });
        QObject::connect(&modals_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
                for (const auto& answer : modalAnswers_)
                    if (answer(modal))
                        return;
        });
        modals_.start(20);
        client.create(options, chooser);
        form().resize(1280, 800);
        form().show();
        form().activateWindow();
        waitUntil([this] { return form().Panel->isVisible() || form().terminated(); });
    }

    fieldclient::TfrmMain& form() const { return *client.mainForm(); }

    // Answers a modal window that the program opens, as a person would; true when it took the window.
    void answerModal(std::function<bool(QWidget*)> answer) { modalAnswers_.append(std::move(answer)); }

    // A click on a menu button, as the user gives it.
    void clickMenu(const char* button) const {
        QPushButton* b = form().Panel->button(QString::fromLatin1(button));
        b->ensurePolished();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // A click on an item of the popup menu that is open.
    static void clickPopupItem(const char* action) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "no popup menu is open";
        QAction* item = menu->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_TRUE(item) << action;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QCoreApplication::processEvents();
    }

    // "Synchronizace", every box ticked, "SYNCHRONIZOVAT": the total run a new terminal starts with.
    void synchroniseAll() const {
        clickMenu("btnSynchronizace");
        fieldclient::SynchronizacePage& page = *form().TabSynchronizace;
        for (QCheckBox* box : {page.cbSynchCiselniky, page.cbSynchStroje, page.cbSynchMat, page.cbSynchHlas,
                               page.cbSynchPrevence})
            if (box->isVisible() && !box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::mouseClick(page.btnSynchronizaceStart, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // One tick of the automatic synchronisation, as the timer set on the settings page gives it. The run is
    // over when the spy sees the tick: the form's handler was connected first.
    void automaticTick() const {
        QTimer& timer = *form().TimerAutoSynch;
        QSignalSpy tick(&timer, &QTimer::timeout);
        timer.start(1);
        waitUntil([&] { return !tick.isEmpty(); });
        timer.stop();
    }

    // The view paints every visible row, as the screen does.
    static void paint(QAbstractItemView& view) {
        view.viewport()->grab();
        QCoreApplication::processEvents();
    }

    // A code read by the keyboard-wedge scanner: the reader button, the code typed, Enter.
    void scan(QPushButton* reader, const QString& code) const {
        QTest::mouseClick(reader, Qt::LeftButton);
        QTest::keyClicks(form().MemoSnimac, code);
        QTest::keyClick(form().MemoSnimac, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    QTemporaryDir files;
    ScriptedMessageBoxes boxes;
    NoDetectionDialog chooser;
    fieldclient::StartupOptions options;
    fieldclient::FieldClient client;

private:
    QTimer modals_;
    QList<std::function<bool(QWidget*)>> modalAnswers_;
};

} // namespace vtx::test
