// The field client's start up to the login dialog on a one-file default installation (working copy and
// central tables in the same SQLite file): connect both databases, check the local tables, copy the users
// and their parameters, and fill the login dialog's user list. The same start on a site of 5 users and on
// one of 500 users, run in turns; the central passwords are in clear text, the case in which every start used
// to hash each of them again. The working copies have copied these users once before, as any start after the
// first has.

#include "BenchSupport.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmLogin.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/fieldclient/UsersCopy.h"
#include "vtx/platform/KeyboardLayouts.h"
#include "vtx/platform/SecretKey.h"

#include <QApplication>
#include <QComboBox>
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

// HESLO of each user as an earlier copy left it, made on all cores: hashing is what the start must not do.
QStringList formerPasswords(const QStringList& passwords) {
    QStringList made(passwords.size());
    const QByteArray key = userSecretKey(QStringLiteral("KivoVTX"));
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
    db::ConnectionSettings settings{2, QStringLiteral("local server"), QStringLiteral("Vortanex"), 16000};
    TfrmVypis frmVypis;

    explicit Site(int userCount) : users(userCount) {
        auto db = db::Database::open(settings, {}, dir.path());
        for (const db::TableDef& t : db::Catalogue::local().tables())
            db::createTable(*db, t);
        for (const char* table : {"Uis", "UisParam", "Pracovnici"})
            db::createTable(*db, centralTable(table));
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

    // Everything the start does before the login dialog shows; the connection closes at the end.
    void start() {
        auto local = db::Database::open(settings, {}, dir.path());
        auto central = db::Database::open(settings, {}, dir.path());
        TDMcheckTableNX3 check(
            frmVypis, TableCheckOptions{QStringLiteral("\\Software\\Qorv\\KivoVTXBench\\frmMain\\TfrmMain"),
                                        dir.path()});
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

TimedPair timing; // the 5-user start against the 500-user one

// Each iteration starts both sites in turns; the time reported is the 500-user start's, the 5-user start's
// and the ratio are counters.
void BM_StartToLogin(benchmark::State& state) {
    static Site small(5);
    static Site large(500);
    small.start(); // the first start after a copy of the files settles the engine's caches
    large.start();
    for (auto _ : state)
        state.SetIterationTime(timing.run([] { return secondsOf([] { small.start(); }); },
                                          [] { return secondsOf([] { large.start(); }); }));
    timing.addCounters(state, "start_5_ms", "start_500_ms", "500_over_5");
}

BENCHMARK(BM_StartToLogin)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Settings, key file and listings of the run go to a folder of its own, never to the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    useOffscreenPlatform();
    QApplication app(argc, argv);
    if (const int failed = runBenchmarks(argc, argv))
        return failed;
    std::printf(
        "500 users/5 users: %.3f (start to login %.1f ms with 500 users, %.1f ms with 5, mean of %d)\n",
        timing.ratio(), timing.measuredMs(), timing.baselineMs(), timing.runs);
    return 0;
}
