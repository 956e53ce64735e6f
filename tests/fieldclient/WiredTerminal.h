#pragma once

#include "NoDetectionDialog.h"
#include "vtx/fieldclient/FieldClient.h"
#include "vtx/fieldclient/StartupOptions.h"
#include "vtx/fieldclient/TfrmLogin.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/vtxdbcore/CentralDatabase.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace vtx::test {

// The field client as `main` builds it, on the demo plant of the embedded default in a temporary data
// folder, with no stored settings of its own; message boxes are scripted.
struct WiredTerminal {
    QTemporaryDir data;
    RegistryKey databases{QStringLiteral("\\Software\\Qorv\\Databases")};
    ScriptedMessageBoxes boxes;
    NoDetectionDialog chooser;
    fieldclient::StartupOptions options;
    std::unique_ptr<fieldclient::FieldClient> client;

    explicit WiredTerminal(const QString& installationCode = {}) {
        clearSettings();
        databases.writeString(QStringLiteral("DataDir"), data.path());
        const vtxdb::Target target{vtxdb::parseConnection(QStringLiteral("Vortanex")), {}, data.path()};
        vtxdb::initCentralDatabase(
            target, {false, vtxdb::DemoPlant{vtxdb::builtInDemoData(), QDate::currentDate(),
                                             data.filePath(QStringLiteral("doc")), installationCode,
                                             data.filePath(QStringLiteral("interface"))}});
    }
    ~WiredTerminal() {
        client.reset();
        clearSettings();
        databases.remove(QStringLiteral("DataDir"));
    }

    // Started with the automatic login of NOVAK; returns once the menu is shown.
    void start() {
        options.parameter2 = options.parameter3 = QStringLiteral("NOVAK");
        launch();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form()->Panel->isVisible(); }, 20000));
    }
    // Started without the automatic login: `gestures` act on the login dialog; returns once it has closed.
    void startWithLogin(std::function<void(fieldclient::TfrmLogin&)> gestures) {
        loginGestures_ = std::move(gestures);
        launch();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !loginGestures_ && !QApplication::activeModalWidget(); }, 20000));
    }
    fieldclient::TfrmMain* form() const { return client->mainForm(); }
    db::Database& local() const { return *form()->connections().NxDbMain(); }

private:
    QTimer modal_;
    std::function<void(fieldclient::TfrmLogin&)> loginGestures_;
    void launch() {
        // The listing of the new working copy's tables is read and closed; the login is left to its gestures.
        QObject::connect(&modal_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* login = qobject_cast<fieldclient::TfrmLogin*>(modal); login && loginGestures_) {
                QApplication::setActiveWindow(login);
                std::exchange(loginGestures_, {})(*login);
            } else if (auto* listing = qobject_cast<fieldclient::TfrmVypis*>(modal))
                listing->accept();
        });
        modal_.start(20);
        client = std::make_unique<fieldclient::FieldClient>();
        client->create(options, chooser);
        form()->show();
    }
    static void clearSettings() {
        QSettings settings(QStringLiteral("Qorv"), QStringLiteral("KivoVTX"));
        settings.clear();
        settings.sync();
    }
};

} // namespace vtx::test
