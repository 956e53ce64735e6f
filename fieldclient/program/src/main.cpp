#include "vtx/core/ProgramSetup.h"
#include "vtx/fieldclient/DetectionDialogChooser.h"
#include "vtx/fieldclient/FieldClient.h"
#include "vtx/fieldclient/KivoApplication.h"
#include "vtx/fieldclient/StartupOptions.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/TfrmSplash.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/KeyboardState.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/platform/SingleInstance.h"

#include <QFile>
#include <QTextStream>
#include <cstdlib>
#include <memory>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// F10 at start: pick the local database before anything connects; only an explicit choice is stored.
void VybratLokalniDB(DetectionChooser& chooser, const StartupOptions& options) {
    NastaveniSpojeni set;
    NacistNastaveni(kKlicKivoVTX, set, options.parameter1);
    chooser.detect(DetectionChooser::Variant::Local, set);
    if (const std::optional<NastaveniSpojeni> choice = chooser.choose()) {
        set.Protocol = choice->Protocol;
        set.ServerName = choice->ServerName;
        set.AliasName = choice->AliasName;
        set.Port = choice->Port;
        UlozitNastaveni(kKlicKivoVTX, set);
    }
}

// --help needs no display: it is answered before the application starts. A command line that does not parse
// is left to the guarded parse below, which shows why.
bool printedUsage(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    try {
        if (!StartupOptions::parse(arguments).help)
            return false;
    } catch (const Error&) {
        return false;
    }
    QTextStream(stdout) << startupUsage();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (printedUsage(argc, argv))
        return EXIT_SUCCESS;
    restrictNewFilesToOwner();
    KivoApplication app(argc, argv);
    core::setUpProgram(app, QStringLiteral("KivoVTX"));
    StartupOptions options;
    QFile standardInput;
    if (!app.guarded([&] {
            options = StartupOptions::parse(app.arguments().mid(1));
            if (options.passwordFromStdin && !standardInput.open(stdin, QIODevice::ReadOnly))
                throw Error(ErrorCode::Io, QStringLiteral("cannot read standard input"));
            readAutoLoginPassword(options, standardInput);
        }))
        return EXIT_FAILURE;
    DetectionDialogChooser chooser(dataFolder(), sessionCredentials(kKlicKivoVTX));
    if (options.selectLocalDatabase || isF10Held())
        VybratLokalniDB(chooser, options);

    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    app.processEvents();

    // A second instance ends silently after the splash; the one already running serves the user, so this is
    // no failure.
    SingleInstance appMutex(QStringLiteral("AppMutex"));
    if (!appMutex.acquire())
        return EXIT_SUCCESS;

    FieldClient client;
    const bool created = app.guarded([&] {
        client.create(options, chooser, [&app](TfrmMain& form) {
            app.setErrorHandler([&form](const std::exception& e) { form.AplikaceChybaNx(e); });
        });
    });
    TfrmMain* frmMain = client.mainForm();
    if (!frmMain) // without a main form the message loop would end at once
        return EXIT_FAILURE;
    if (!frmMain->terminated()) {
        frmMain->setSplash(std::move(splash));
        frmMain->show();
    }
    const int exitCode = app.exec();
    return created ? exitCode : EXIT_FAILURE;
}
