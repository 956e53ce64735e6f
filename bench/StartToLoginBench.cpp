// The field client's start up to its login dialog on a one-file default installation (working copy and
// central tables in the same SQLite file), as the program starts: the data modules, the main form with its
// screens, the table check, the copy of the users and their parameters, and the login dialog with its user
// list. The same start on a site of 5 users and on one of 500 users, run in turns; the central passwords are
// in clear text, the case in which every start used to hash each of them again. The working copies have
// copied these users once before, as any start after the first has.
//
// A second measure takes only the steps that read the users (connect, table check, both copies and the login
// dialog), without the forms around them, where the number of users weighs the most.

#include "BenchSupport.h"
#include "vtx/core/ProgramSetup.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/DetectionChooser.h"
#include "vtx/fieldclient/FieldClient.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmLogin.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/fieldclient/UsersCopy.h"
#include "vtx/platform/KeyboardLayouts.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/platform/SecretKey.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <thread>

using namespace vtx;
using namespace vtx::bench;
using namespace vtx::fieldclient;

namespace {

const db::TableDef& centralTable(const char* name) {
    return db::Catalogue::central().require(QString::fromLatin1(name));
}

class EnglishLayout final : public KeyboardLayouts {
public:
    QString activeLanguage() const override { return QStringLiteral("English (US)"); }
    void activateNext() override {}
};

// A start that needed the detection dialog would wait for a choice: it fails instead.
class NoChoice final : public DetectionChooser {
public:
    void detect(Variant, const NastaveniSpojeni&) override {}
    std::optional<NastaveniSpojeni> choose() override { qFatal("the start asked for the detection dialog"); }
};

// HESLO of each user as an earlier copy left it, made on all cores: hashing is what the start must not do.
QStringList formerPasswords(const QStringList& passwords) {
    QStringList made(passwords.size());
    const DigestKey key(userSecretKey(QStringLiteral("KivoVTX")));
    const int workers = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (qsizetype i = w; i < passwords.size(); i += workers)
                made[i] = protectedPassword(passwords[i], {}, key);
        });
    for (std::thread& t : threads)
        t.join();
    return made;
}

struct Site {
    QTemporaryDir dir;
    int users;
    db::ConnectionSettings settings = NastaveniSpojeni{}.toConnectionSettings(); // the default installation
    TfrmVypis frmVypis;
    StartupOptions options;
    NoChoice chooser;

    explicit Site(int userCount) : users(userCount) {
        auto db = db::Database::open(settings, {}, dir.path());
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*db, t);
        for (const db::TableDef& t : db::Catalogue::central().tables())
            db::createTable(*db, t);
        QStringList passwords;
        for (int kod = 1; kod <= users; ++kod)
            passwords << QStringLiteral("heslo%1").arg(kod);
        const QStringList former = formerPasswords(passwords);
        db::TransactionGuard transaction(*db);
        db::RowInserter uis(*db, centralTable("Uis"),
                            {QStringLiteral("KODUIS"), QStringLiteral("JMENOUIS"),
                             QStringLiteral("CELEJMENO"), QStringLiteral("HESLO"), QStringLiteral("OsCis"),
                             QStringLiteral("JeKivo")});
        db::RowInserter local(
            *db, db::Catalogue::local().require(QStringLiteral("m_Uis")),
            {QStringLiteral("KODUIS"), QStringLiteral("JMENOUIS"), QStringLiteral("HESLO")});
        db::RowInserter params(*db, centralTable("UisParam"),
                               {QStringLiteral("KodUIS"), QStringLiteral("Mail")});
        db::RowInserter workers(*db, centralTable("Pracovnici"),
                                {QStringLiteral("OsobniCislo"), QStringLiteral("Prijmeni"),
                                 QStringLiteral("Jmeno"), QStringLiteral("KodProfs")});
        for (int kod = 1; kod <= users; ++kod) {
            const QString name = QStringLiteral("USER%1").arg(kod);
            uis.insert(
                {kod, name, QStringLiteral("Uživatel %1").arg(kod), passwords[kod - 1], 1000 + kod, true});
            local.insert({kod, name, former[kod - 1]});
            params.insert({kod, name.toLower() + QStringLiteral("@vortanex.example")});
            workers.insert({1000 + kod, QStringLiteral("Příjmení %1").arg(kod), QStringLiteral("Jméno"),
                            QStringLiteral("MECH")});
        }
        transaction.commit();
    }

    // The program's start up to its login dialog: the seconds it takes, without the end of the run.
    double start() {
        RegistryKey(QStringLiteral("\\Software\\Qorv\\Databases"))
            .writeString(QStringLiteral("DataDir"), dir.path());
        QElapsedTimer timer;
        timer.start();
        FieldClient client;
        client.create(options, chooser);
        TfrmMain* form = client.mainForm();
        if (!form || form->terminated())
            qFatal("the start ended the program");
        TfrmLogin login(*form->connections().NxDbMain(), options, form->loginEnvironment(), form);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (login.JmenoUIS->count() != users)
            qFatal("the login dialog lists %d users instead of %d", login.JmenoUIS->count(), users);
        return seconds;
    }

    // The steps of the start that read the users; the connections close at the end.
    void readUsers() {
        auto local = db::Database::open(settings, {}, dir.path());
        auto central = db::Database::open(settings, {}, dir.path());
        TDMcheckTableNX3 check(frmVypis, TableCheckOptions{kKlicTfrmMain, dir.path()});
        check.setDatabase(local.get());
        frmVypis.MemoHlaseni->clear();
        if (!check.KontrolaTabulek(true))
            qFatal("an up-to-date working copy failed the check");
        KopirovatUzivatele(*central, *local);
        KopirovatParametryUzivatelu(*central, *local);
        LoginEnvironment environment;
        environment.layouts = std::make_shared<EnglishLayout>();
        TfrmLogin login(*local, StartupOptions{}, environment);
        if (login.JmenoUIS->count() != users)
            qFatal("the login dialog lists %d users instead of %d", login.JmenoUIS->count(), users);
    }
};

TimedPair startTiming; // the 5-user start against the 500-user one
TimedPair usersTiming; // the same for the steps that read the users

Site& smallSite() {
    static Site site(5);
    return site;
}

Site& largeSite() {
    static Site site(500);
    return site;
}

// Each iteration starts both sites in turns; the time reported is the 500-user start's, the 5-user start's
// and the ratio are counters.
void BM_StartToLogin(benchmark::State& state) {
    smallSite().start(); // the first start after a copy of the files settles the engine's caches
    largeSite().start();
    for (auto _ : state)
        state.SetIterationTime(
            startTiming.run([] { return smallSite().start(); }, [] { return largeSite().start(); }));
    startTiming.addCounters(state, "start_5_ms", "start_500_ms", "500_over_5");
}

void BM_ReadUsers(benchmark::State& state) {
    smallSite().readUsers();
    largeSite().readUsers();
    for (auto _ : state)
        state.SetIterationTime(usersTiming.run([] { return secondsOf([] { smallSite().readUsers(); }); },
                                               [] { return secondsOf([] { largeSite().readUsers(); }); }));
    usersTiming.addCounters(state, "users_5_ms", "users_500_ms", "500_over_5");
}

BENCHMARK(BM_StartToLogin)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUsers)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Settings, key file and listings of the run go to a folder of its own, never to the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    useOffscreenPlatform();
    QApplication app(argc, argv);
    core::setUpProgram(app, QStringLiteral("KivoVTX"));
    ulozitVerziDat(kKlicTfrmMain, verzeProgramu()); // both working copies are up to date
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    const auto report = [](const char* what, const TimedPair& timing) {
        if (timing.runs)
            std::printf("%s, 500 users/5 users: %.3f (%.1f ms with 500 users, %.1f ms with 5, mean of %d)\n",
                        what, timing.ratio(), timing.measuredMs(), timing.baselineMs(), timing.runs);
    };
    report("Start to login", startTiming);
    report("Steps reading the users", usersTiming);
    return 0;
}
