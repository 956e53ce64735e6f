/*
 * Starts the built program as a child process and judges it from outside: by its exit code,
 * standard error, journal, unit file and the messages on its notify socket. The service tests
 * share a fixture that gives each test its own program, configuration and runtime folders and a
 * SQLite database, and whose start() adds the switches of service mode. Failed starts, the control
 * code in window mode and the installation are tables of cases run through one test body each. The
 * install and uninstall switches go through a helper that returns the exit code, with a fake
 * systemctl on PATH where the state of the service matters. A test that sends SIGTERM must first
 * see that the child is ready for it.
 */
#include "AppServerTestSupport.h"
#include "vtx/appserver/ConnectionIni.h"
#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/ExitCodes.h"
#include "vtx/appserver/ServerIni.h"
#include "vtx/appserver/ServiceUnit.h"
#include "vtx/platform/CodePage.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/PasswordHash.h"
#include "vtx/testsupport/FileModes.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vtx;
using namespace vtx::appserver;

// The real VtxAppServ as a child process, in service mode unless a test says otherwise.

namespace {

const QString kProgram = QStringLiteral(VTX_VTXAPPSERV);

// Without any display: neither the service nor the install switches may need one.
QProcessEnvironment headless() {
    // Starts from a copy of the whole environment, since the child still needs the rest of it,
    // PATH for example, and takes out the variables that could lead it to a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

// The socket a notify-type service reports to; what systemd would read.
class NotifySocket {
public:
    // Binds the socket at once, so it exists before a child is given its path. Datagrams keep
    // their borders: "READY=1" and "STOPPING=1" arrive as two messages even when both wait in the
    // queue.
    NotifySocket() : path_(QDir(dir_.path()).filePath(QStringLiteral("notify"))) {
        // SOCK_CLOEXEC closes the descriptor in the started program, so the child reaches the
        // socket through its path and not through an inherited handle.
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // The address is zeroed first, so the path copied in without its terminator still ends in
        // a null byte.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path_.toLocal8Bit();
        std::memcpy(address.sun_path, bytes.constData(), bytes.size());
        bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~NotifySocket() { close(fd_); }
    QString path() const { return path_; }
    // Waits at most timeoutMs for one message. A timeout, an error and an empty message all give
    // an empty array, so a silent service fails the caller's comparison and does not hang the
    // test.
    QByteArray receive(int timeoutMs) const {
        pollfd wanted{fd_, POLLIN, 0};
        // With one descriptor watched, poll returns 1 when it has something to tell, 0 on a
        // timeout and -1 on an error.
        if (poll(&wanted, 1, timeoutMs) != 1)
            return {};
        char buffer[256];
        const ssize_t size = recv(fd_, buffer, sizeof buffer, 0);
        return size > 0 ? QByteArray(buffer, size) : QByteArray();
    }

private:
    // Has to stay ahead of path_, which is built from it in the initialiser list; members are
    // initialised in the order of their declaration.
    QTemporaryDir dir_;
    QString path_;
    int fd_ = -1;
};

// A program folder and a journal folder of its own, and a central database in the data folder.
class ServiceRun : public ::testing::Test {
protected:
    // The configuration folder is switched to the temporary one before the body first asks for
    // dataFolder(). No argument of start() names that folder, so the child learns of it through
    // the environment that start() copies.
    ServiceRun() : configDir(config.path()) {
        // The name is "c_" and the first 12 of the 32 hexadecimal digits of a new UUID, so runs
        // side by side do not meet in one database.
        alias = QStringLiteral("c_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QDir().mkpath(dataFolder());
        // The connection is local to the constructor and closes at its end, before any child opens
        // the same file.
        auto db = db::Database::openSqliteFile(QDir(dataFolder()).filePath(alias + QStringLiteral(".db")));
        test::createCentralTables(*db);
        test::writeFile(programFile(kVtxAppServIni),
                        test::serverIni({2, QStringLiteral("local server"), alias, 16000}));
    }
    QString programFile(const QString& name) const { return QDir(program.path()).filePath(name); }
    QString journalPath() const { return QDir(config.path()).filePath(QStringLiteral("VtxAppServ.txt")); }
    // The journal is written in code page 1250; it is decoded here so that Czech texts can be
    // compared as strings.
    QString journalText() const { return fromCp1250(test::readFile(journalPath())); }

    // Standard error is kept for the test to read, as systemd keeps it. The runtime folder, and with it the
    // single-instance lock, is the test's own.
    void start(QProcess& child, const QStringList& parameters, const QString& notifySocket = {}) {
        QProcessEnvironment environment = headless();
        // Set even when no socket is wanted: the empty value replaces one inherited from whatever
        // runs the tests, which would otherwise get the child's messages.
        environment.insert(QStringLiteral("NOTIFY_SOCKET"), notifySocket);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        child.setProcessEnvironment(environment);
        child.start(kProgram,
                    QStringList{QStringLiteral("--service"), QStringLiteral("--ini-dir"), program.path()} +
                        parameters);
        // An assertion that fails here leaves start() alone; the calling test goes on to its own
        // next check.
        ASSERT_TRUE(child.waitForStarted());
    }

    QTemporaryDir program;
    // Must be declared before configDir, whose initialiser takes its path.
    QTemporaryDir config;
    QTemporaryDir runtime;
    test::ConfigDirSetting configDir;
    QString alias;
};

// The journal stamps have no fraction of a second. A start at 10:00:05.300 and a line written at
// 10:00:05.700 would give the stamp 10:00:05, which is earlier than the start; cutting the start
// to 10:00:05.000 keeps the comparison true.
QDateTime nowToTheSecond() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

TEST_F(ServiceRun, StartAndSigtermWriteTheJournalLinesAndTheSettingsRow) {
    NotifySocket notify;
    const QDateTime before = nowToTheSecond();
    QProcess child;
    start(child, {}, notify.path());
    // SIGTERM may be sent only after this message; before the program has set up its handling, the
    // signal would kill it without a closing line in the journal.
    ASSERT_EQ(notify.receive(30000), QByteArray("READY=1"));
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    // Read after the child has ended: a datagram stays in the receiver's queue when its sender is
    // gone.
    EXPECT_EQ(notify.receive(1000), QByteArray("STOPPING=1"));
    const QDateTime after = QDateTime::currentDateTime();

    // The stamps are the child's clock; each must lie within the run, and the rest byte for byte.
    const QByteArray journal = test::readFile(journalPath());
    // Captures the date and time between the square brackets, in the form 16.12.2026 06:30:00.
    static const QRegularExpression stamp(
        QStringLiteral("\\[(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d)\\]"));
    QStringList stamps;
    for (const QRegularExpressionMatch& m : stamp.globalMatch(fromCp1250(journal))) {
        const QDateTime moment = QDateTime::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        // Each stamp has to fall between the second of the start and the moment after the end,
        // which rules out a wrong clock or a wrong time zone.
        EXPECT_TRUE(moment >= before && moment <= after) << m.captured(1).toStdString();
        stamps << m.captured(1);
    }
    // One stamp for the start and one for the end; the expected text below uses both by index.
    ASSERT_EQ(stamps.size(), 2);
    const QString rule = QString(53, QLatin1Char('*'));
    // The stamps already checked are put into the expected text, so everything else is compared
    // byte for byte. All arguments go in with one call of arg(), which fills the markers in a
    // single pass: %4 may stand twice, and a percent sign in the path is not taken for a marker.
    EXPECT_EQ(journal,
              toCp1250(QStringLiteral("Soubor %1\r\n\r\nSpuštění programu - služba [%2] DB:%3\r\n%4\r\n"
                                      "Ukončení programu [%5]\r\n%4\r\n")
                           .arg(journalPath(), stamps[0], alias, rule, stamps[1])));

    // Opened once the child has ended, so the single row counted here is what its whole run left
    // behind.
    auto db = db::Database::openSqliteFile(QDir(dataFolder()).filePath(alias + QStringLiteral(".db")));
    QSqlQuery rows = db->exec(QStringLiteral("SELECT count(*) FROM \"VtxAppServ\""));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
}

// The program creates its journal itself: the journal's mode is the umask that the program sets at its start.
TEST_F(ServiceRun, JournalIsTheOwnersOnlyWhateverTheUmask) {
    // In force before the child starts, as a process inherits the umask of its parent; a program
    // that kept it would create a journal that others may read.
    const test::PermissiveUmask umask;
    // No database belongs to the alias "Gone", so the service writes its journal and ends by
    // itself, with no signal needed.
    test::writeFile(programFile(kVtxAppServIni), "[MAIN]\r\nServerName=local server\r\nAliasName=Gone\r\n");
    QProcess child;
    start(child, {});
    ASSERT_TRUE(child.waitForFinished(20000)) << "the service hangs";
    EXPECT_EQ(test::fileMode(journalPath()), 0600);
}

struct BadStart {
    const char* name;
    QByteArray telvaDb; // "TelvaDB.INI"; empty: none
    // What stands at the path of the server settings: the fixture's own file, nothing, a file with
    // an alias that has no database, a folder in place of the file, or a file whose section
    // [Druha] lacks the alias that [MAIN] has.
    enum { Kept, Missing, Unreachable, Unreadable, WithoutAlias } serverIni;
    QStringList parameters;
    QString firstLine; // the first journal line after the file header starts with it
    QString cause;     // a later line of the journal, "{ini}" standing for the path of "VtxAppServ.INI"
    bool endLines;     // the main form existed: "Ukončení programu" and the rule close the journal
    int exitCode;      // 1: systemd tries again; others: a person has to mend the start
};

// GoogleTest finds this by the namespace of the type and prints the case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BadStart& c, std::ostream* os) {
    *os << c.name;
}

class ServiceBadStart : public ServiceRun, public ::testing::WithParamInterface<BadStart> {};

TEST_P(ServiceBadStart, JournalsWhyAndEndsWithoutWaitingForAnyone) {
    const BadStart& c = GetParam();
    // The parameter is constant, so the text is copied before "{hash}" is filled in. The hash is
    // made at run time by the same function that the control code switch is checked against.
    QByteArray telvaDb = c.telvaDb;
    telvaDb.replace("{hash}", hashPassword(QStringLiteral("Kód-7"), 1000).toLatin1());
    if (!telvaDb.isEmpty())
        test::writeFile(programFile(kTelvaDbIni), telvaDb);
    const QString ini = programFile(kVtxAppServIni);
    // Each kind except Kept begins with the removal of the fixture's file. Missing stops there;
    // the others then put their own file, or a folder, in the free place.
    if (c.serverIni != BadStart::Kept)
        QFile::remove(ini);
    if (c.serverIni == BadStart::Unreachable)
        test::writeFile(ini, "[MAIN]\r\nServerName=local server\r\nAliasName=Gone\r\n");
    if (c.serverIni == BadStart::Unreadable)
        QDir().mkpath(ini);
    if (c.serverIni == BadStart::WithoutAlias)
        test::writeFile(ini, "[MAIN]\r\nAliasName=Hlavni\r\n[Druha]\r\nServerName=local server\r\n");

    QProcess child;
    start(child, c.parameters);
    ASSERT_TRUE(child.waitForFinished(20000)) << "the service hangs";
    EXPECT_EQ(child.exitCode(), c.exitCode);
    const QString journal = journalText();
    // "Soubor X", an empty line and one message split into four parts, as the closing line end
    // adds an empty last one. So index 2 is the first message, and four parts are the least that a
    // journal with a message can have.
    const QStringList lines = journal.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[2].startsWith(c.firstLine)) << lines[2].toStdString();
    // A case without a cause has an empty text here, which every string contains, so the check
    // then passes and asks nothing.
    EXPECT_TRUE(journal.contains(QString(c.cause).replace(QStringLiteral("{ini}"), ini)))
        << journal.toStdString();
    // Counted from the end: the last part is empty, the one before it is the rule of stars, and
    // the third holds the closing line. The comparison also demands that this line is absent where
    // the case says so.
    EXPECT_EQ(lines[lines.size() - 3].startsWith(QStringLiteral("Ukončení programu [")), c.endLines);
    EXPECT_TRUE(QString::fromLocal8Bit(child.readAllStandardError()).contains(c.firstLine))
        << "systemd keeps standard error";
}

// Three cases share the same first line and differ in the exit code: an unreachable database may
// come back, so it ends with kExitFailure, while a missing alias ends with kExitConfiguration. The
// case names become parts of the test names, which is why they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceBadStart,
    ::testing::Values(
        BadStart{"BackupSectionCannotAskItsCode",
                 "[ZALOHA]\r\nPassword={hash}\r\n",
                 BadStart::Kept,
                 {"ZALOHA"},
                 "Záložní databázový server [ZALOHA]: služba nemůže zadat kontrolní kód, program končí.",
                 {},
                 false,
                 kExitConfiguration},
        BadStart{"ClearTextControlCodeIsRefused",
                 "[ZALOHA]\r\nPassword=Kód-7\r\n",
                 BadStart::Kept,
                 {"ZALOHA"},
                 "Kontrolní kód oddílu [ZALOHA] v TelvaDB.INI není uložen jako hash",
                 {},
                 false,
                 kExitConfiguration},
        BadStart{"UnreachableDatabase",
                 {},
                 BadStart::Unreachable,
                 {},
                 "Chyba při pokusu o připojení k databázovému serveru !",
                 "Gone",
                 true,
                 kExitFailure},
        BadStart{"MissingServerIniMeansNoDatabase",
                 {},
                 BadStart::Missing,
                 {},
                 "Chyba při pokusu o připojení k databázovému serveru !",
                 "no database alias is set: key AliasName in section [MAIN] of {ini}",
                 true,
                 kExitConfiguration},
        BadStart{"SectionNamedOnTheCommandLineWithoutAlias",
                 {},
                 BadStart::WithoutAlias,
                 {"Druha"},
                 "Chyba při pokusu o připojení k databázovému serveru !",
                 "no database alias is set: key AliasName in section [Druha] of {ini}",
                 true,
                 kExitConfiguration},
        BadStart{"UnreadableServerIni",
                 {},
                 BadStart::Unreadable,
                 {},
                 "the connection settings cannot be read from ",
                 "{ini}",
                 false,
                 kExitConfiguration}),
    [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

TEST_F(ServiceRun, JournalThatCannotBeOpenedLeavesItsLinesOnStandardError) {
    // Replaces the fixture's setting with a folder that was never made. It has to be set before
    // start(), which copies the environment for the child.
    const test::ConfigDirSetting missingFolder(QDir(config.path()).filePath(QStringLiteral("missing")));
    test::writeFile(programFile(kVtxAppServIni), "[MAIN]\r\nServerName=local server\r\nAliasName=Gone\r\n");
    QProcess child;
    start(child, {});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitCode(), kExitFailure);
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    // The path with the reason comes first in importance: standard error is the one place left to
    // tell that the journal failed. The usual journal lines must follow the same way.
    EXPECT_TRUE(errors.contains(QStringLiteral("missing/VtxAppServ.txt: "))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Chyba při pokusu o připojení k databázovému serveru !")));
    EXPECT_TRUE(errors.contains(QStringLiteral("Ukončení programu [")));
}

TEST_F(ServiceRun, SecondInstanceSaysWhyItEndsAndIsNotRestarted) {
    NotifySocket notify;
    QProcess first;
    start(first, {}, notify.path());
    // The second instance may start only when the first has reported ready; otherwise chance would
    // decide which of them gets the lock.
    ASSERT_EQ(notify.receive(30000), QByteArray("READY=1"));
    EXPECT_FALSE(QDir(runtime.path()).isEmpty()) << "the lock lives in the runtime folder";

    QProcess second;
    // Shares the runtime folder with the first through start(), and so its lock, but gets no
    // notify socket, so the messages read there come from the first alone.
    start(second, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), kExitAlreadyRunning);
    const QString why = QStringLiteral("Program VtxAppServ už běží");
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError()).contains(why));

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), kExitSuccess);
    // Both instances use one configuration folder, so the reason given by the second lands in the
    // same journal as the lines of the first.
    EXPECT_TRUE(journalText().contains(why));
}

// The child has set up its own handling of SIGTERM (the bit of SIGTERM in SigCgt of /proc/PID/status).
bool catchesSigterm(qint64 pid) {
    // A process that is already gone has no status file; the answer is then false and the caller
    // finds out by its own check that the child ended.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The mask is hexadecimal, with signal n at bit n - 1. SIGTERM is 15 on Linux: a mask of
    // 0000000000004000 shifted right by 14 gives 1, so the signal is caught.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

struct WindowCodeCase {
    const char* name;
    QByteArray telvaDb;
    int exitCode;
};

void PrintTo(const WindowCodeCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowControlCode : public ServiceRun, public ::testing::WithParamInterface<WindowCodeCase> {};

// The dialog of the code, or the box that refuses a code in clear text, waits for an answer; SIGTERM closes
// it unanswered, which ends the start as a cancelled dialog does.
TEST_P(WindowControlCode, StartThatEndsAtTheControlCodeFails) {
    const WindowCodeCase& c = GetParam();
    test::writeFile(
        programFile(kTelvaDbIni),
        QByteArray(c.telvaDb).replace("{hash}", hashPassword(QStringLiteral("Kód-7"), 1000).toLatin1()));
    // Neither headless() nor start() fits here: the program has to open windows, so it runs
    // without --service and on Qt's offscreen platform, which needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("NOTIFY_SOCKET"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(kProgram, {QStringLiteral("--ini-dir"), program.path(), QStringLiteral("ZALOHA")});
    ASSERT_TRUE(child.waitForStarted());
    // Up to 400 turns of 50 ms, 20 seconds in all. The wait serves both as the pause between two
    // looks and as the check that the program has not ended before it asks.
    for (int i = 0; i < 400 && !catchesSigterm(child.processId()); ++i)
        ASSERT_FALSE(child.waitForFinished(50)) << "ended before asking";
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(20000)) << "the dialog stays";
    // A normal exit shows that the program handled the signal; the default action of SIGTERM would
    // be reported as a crash.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), c.exitCode);
}

// Both starts end unanswered, yet with different codes: a cancelled dialog is a plain failure,
// while a code stored in clear text is a fault of the configuration.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowControlCode,
    ::testing::Values(WindowCodeCase{"CancelledDialog", "[ZALOHA]\r\nPassword={hash}\r\n", kExitFailure},
                      WindowCodeCase{"ClearTextCode", "[ZALOHA]\r\nPassword=Kód-7\r\n", kExitConfiguration}),
    [](const ::testing::TestParamInfo<WindowCodeCase>& info) { return std::string(info.param.name); });

// A folder on PATH with a fake systemctl that reports the service as the test wants it.
QProcessEnvironment withSystemctl(const QTemporaryDir& bin, const QByteArray& isActive,
                                  const QByteArray& isEnabled) {
    // The script answers by its first argument alone and is written anew at each call, so one
    // folder can serve several states in turn.
    const QString script = QDir(bin.path()).filePath(QStringLiteral("systemctl"));
    test::writeFile(script, "#!/bin/sh\ncase \"$1\" in\n  is-active) echo " + isActive +
                                " ;;\n  is-enabled) echo " + isEnabled + " ;;\nesac\n");
    // The program can run the script by name only if it has the right to execute it.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = headless();
    // The folder goes in front of the existing PATH, so the fake is found before a real systemctl
    // while the shell and other tools stay within reach.
    environment.insert(QStringLiteral("PATH"),
                       bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    return environment;
}

// Runs the program to its end and returns its exit code, or -1 when it does not start or is not
// done in 20 seconds. No process can exit with -1, so that value cannot pass for an expected code.
// Standard error is handed over only when the caller gives a place for it.
int runSwitch(const QStringList& arguments, const QProcessEnvironment& environment,
              QString* errors = nullptr) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(kProgram, arguments);
    if (!child.waitForFinished(20000))
        return -1;
    if (errors)
        *errors = QString::fromLocal8Bit(child.readAllStandardError());
    return child.exitCode();
}

struct InstallCase {
    const char* name;
    QStringList arguments; // besides the switch and the folders
    QString sudoUser;      // SUDO_USER; empty: not started through sudo
    QString unitUser;      // User= of the unit; empty: no unit is written
};

void PrintTo(const InstallCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceInstall : public ::testing::TestWithParam<InstallCase> {};

// The tests run as root: without a user the service would run as root, in root's home.
TEST_P(ServiceInstall, UnitRunsAsTheInstallingUserAndSystemdAcceptsIt) {
    const InstallCase& c = GetParam();
    QTemporaryDir units, program;
    const QString unit = QDir(units.path()).filePath(QStringLiteral("VtxAppServService.service"));
    QProcessEnvironment environment = headless();
    // The tests themselves may have been started through sudo; without this the caller's name
    // would leak into the cases that expect none.
    environment.remove(QStringLiteral("SUDO_USER"));
    if (!c.sudoUser.isEmpty())
        environment.insert(QStringLiteral("SUDO_USER"), c.sudoUser);
    QString errors;
    const int exitCode = runSwitch(QStringList{QStringLiteral("-INSTALL"), QStringLiteral("--unit-dir"),
                                               units.path(), QStringLiteral("--ini-dir"), program.path()} +
                                       c.arguments,
                                   environment, &errors);
    // A refused installation has three marks: the configuration exit code, no unit file and a
    // reason on standard error. The checks of the unit's text are then skipped.
    if (c.unitUser.isEmpty()) {
        EXPECT_EQ(exitCode, kExitConfiguration);
        EXPECT_FALSE(QFile::exists(unit));
        EXPECT_FALSE(errors.isEmpty());
        return;
    }
    EXPECT_EQ(exitCode, kExitSuccess) << errors.toStdString();
    const QString text = QString::fromUtf8(test::readFile(unit));
    // Each entry is searched with a line end on both sides, so it has to be a whole line:
    // "User=nobody" does not match within "User=nobody2". With Restart=on-failure, the listed exit
    // codes are the ones that systemd must not answer with a new start.
    for (const QString& line :
         {QStringLiteral("Type=notify"),
          QStringLiteral("ExecStart=\"%1\" --service --ini-dir \"%2\"").arg(kProgram, program.path()),
          QStringLiteral("User=") + c.unitUser, QStringLiteral("RuntimeDirectory=VtxAppServService"),
          QStringLiteral("RuntimeDirectoryMode=0700"),
          QStringLiteral("Environment=XDG_RUNTIME_DIR=%t/VtxAppServService"),
          QStringLiteral("Restart=on-failure"), QStringLiteral("RestartPreventExitStatus=2 3 78")})
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + line + QLatin1Char('\n'))) << line.toStdString() << "\n"
                                                                                 << text.toStdString();

    // A machine without systemd-analyze still runs the text checks above; where the tool exists,
    // it has to accept the unit as well.
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (!analyze.isEmpty()) {
        QProcess verify;
        verify.setProcessChannelMode(QProcess::MergedChannels);
        verify.start(analyze, {QStringLiteral("verify"), unit});
        ASSERT_TRUE(verify.waitForFinished(30000));
        EXPECT_EQ(verify.exitCode(), 0) << verify.readAll().toStdString();
    }
}

// The last user name holds a line break: copied into the unit as it is, it would add a second line
// "User=root". The third case gives different names in both places, so it shows which of them
// wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceInstall,
    ::testing::Values(InstallCase{"RootWithoutUserIsRefused", {}, {}, {}},
                      InstallCase{"ThroughSudoRunsAsTheCaller", {}, "nobody", "nobody"},
                      InstallCase{"NamedUserWinsOverTheSudoCaller", {"--user", "nobody"}, "root", "nobody"},
                      InstallCase{"UnknownUserIsRefused", {"--user", "nobody\nUser=root"}, {}, {}}),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

TEST(ServiceUninstall, RemovesTheUnitOnlyOfAServiceStoppedAndDisabled) {
    QTemporaryDir units, program, bin;
    const QString unit = QDir(units.path()).filePath(QStringLiteral("VtxAppServService.service"));
    // A unit has to exist before its removal can be tested. The three switches in these tests
    // begin with "-", "/" and a backslash, and the program has to take each of these forms.
    ASSERT_EQ(
        runSwitch({QStringLiteral("/i"), QStringLiteral("--user"), QStringLiteral("nobody"),
                   QStringLiteral("--unit-dir"), units.path(), QStringLiteral("--ini-dir"), program.path()},
                  headless()),
        kExitSuccess);
    const QStringList uninstall{QStringLiteral("\\UNINSTALL"), QStringLiteral("--unit-dir"), units.path()};
    // Each pair breaks one of the two conditions, running or enabled, so either of them alone must
    // be enough to keep the unit and name the command that mends it.
    for (const auto& [isActive, isEnabled] :
         {std::pair{"active", "disabled"}, std::pair{"inactive", "enabled"}}) {
        QString errors;
        EXPECT_EQ(runSwitch(uninstall, withSystemctl(bin, isActive, isEnabled), &errors), kExitFailure);
        EXPECT_TRUE(errors.contains(QStringLiteral("systemctl disable --now VtxAppServService")))
            << errors.toStdString();
        EXPECT_TRUE(QFile::exists(unit)) << isActive << " " << isEnabled;
    }
    for (int i = 0; i < 2; ++i) { // the second finds nothing left to remove
        EXPECT_EQ(runSwitch(uninstall, withSystemctl(bin, "inactive", "disabled")), kExitSuccess);
        EXPECT_FALSE(QFile::exists(unit));
    }
}

// Without any display or database: the usage, and the exit code of success.
TEST(CommandLineHelp, PrintsTheUsageAndEndsWithSuccess) {
    for (const char* option : {"--help", "-h"}) {
        QProcess help;
        help.setProcessEnvironment(headless());
        help.start(kProgram, {QString::fromLatin1(option)});
        ASSERT_TRUE(help.waitForFinished(20000)) << option;
        EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(help.exitCode(), kExitSuccess) << option;
        // The usage belongs on standard output because it was asked for; standard error has to
        // stay empty.
        EXPECT_TRUE(help.readAllStandardOutput().startsWith("Usage: VtxAppServ ")) << option;
        EXPECT_EQ(help.readAllStandardError(), QByteArray()) << option;
    }
}

TEST(ControlCodeHash, PrintsWhatTelvaDbHoldsForTheCode) {
    QProcess hash;
    hash.setProcessEnvironment(headless());
    hash.start(kProgram, {QStringLiteral("--hash-control-code")});
    // The code goes in through standard input, so it never appears among the arguments of the
    // process, which other users can list.
    hash.write(QStringLiteral("Kód-7\n").toLocal8Bit());
    // Closing the channel gives the program the end of its input, so it cannot go on waiting for
    // more.
    hash.closeWriteChannel();
    ASSERT_TRUE(hash.waitForFinished(20000));
    const QString stored = QString::fromLocal8Bit(hash.readAllStandardOutput()).trimmed();
    // The stored text is put to verifyPassword, as the check of a control code needs it, and is
    // not compared with a fixed string. The second code differs in the case of one letter and must
    // fail.
    EXPECT_TRUE(verifyPassword(QStringLiteral("Kód-7"), stored)) << stored.toStdString();
    EXPECT_FALSE(verifyPassword(QStringLiteral("kód-7"), stored));
}

} // namespace
