#include "AppServerTestSupport.h"
#include "vtx/appserver/ConnectionIni.h"
#include "vtx/appserver/EventLog.h"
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

// The socket a notify-type service reports to; what systemd would read.
class NotifySocket {
public:
    NotifySocket() : path_(QDir(dir_.path()).filePath(QStringLiteral("notify"))) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path_.toLocal8Bit();
        std::memcpy(address.sun_path, bytes.constData(), bytes.size());
        bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~NotifySocket() { close(fd_); }
    QString path() const { return path_; }
    QByteArray receive(int timeoutMs) const {
        pollfd wanted{fd_, POLLIN, 0};
        if (poll(&wanted, 1, timeoutMs) != 1)
            return {};
        char buffer[256];
        const ssize_t size = recv(fd_, buffer, sizeof buffer, 0);
        return size > 0 ? QByteArray(buffer, size) : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QString path_;
    int fd_ = -1;
};

// A program folder and a journal folder of its own, and a central database in the data folder.
class ServiceRun : public ::testing::Test {
protected:
    ServiceRun() : configDir(config.path()) {
        alias = QStringLiteral("c_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QDir().mkpath(dataFolder());
        auto db = db::Database::openSqliteFile(QDir(dataFolder()).filePath(alias + QStringLiteral(".db")));
        test::createCentralTables(*db);
        test::writeFile(programFile(kVtxAppServIni),
                        test::serverIni({2, QStringLiteral("local server"), alias, 16000}));
    }
    QString programFile(const QString& name) const { return QDir(program.path()).filePath(name); }
    QString journalPath() const { return QDir(config.path()).filePath(QStringLiteral("VtxAppServ.txt")); }
    QString journalText() const { return fromCp1250(test::readFile(journalPath())); }

    void start(QProcess& child, const QStringList& parameters, const QString& notifySocket = {}) {
        QProcessEnvironment environment = headless();
        environment.insert(QStringLiteral("NOTIFY_SOCKET"), notifySocket);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(kProgram,
                    QStringList{QStringLiteral("--service"), QStringLiteral("--ini-dir"), program.path()} +
                        parameters);
        ASSERT_TRUE(child.waitForStarted());
    }

    QTemporaryDir program;
    QTemporaryDir config;
    test::ConfigDirSetting configDir;
    QString alias;
};

QDateTime nowToTheSecond() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

TEST_F(ServiceRun, StartAndSigtermWriteTheJournalLinesAndTheSettingsRow) {
    NotifySocket notify;
    const QDateTime before = nowToTheSecond();
    QProcess child;
    start(child, {}, notify.path());
    ASSERT_EQ(notify.receive(30000), QByteArray("READY=1"));
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(notify.receive(1000), QByteArray("STOPPING=1"));
    const QDateTime after = QDateTime::currentDateTime();

    // The stamps are the child's clock; each must lie within the run, and the rest byte for byte.
    const QByteArray journal = test::readFile(journalPath());
    static const QRegularExpression stamp(
        QStringLiteral("\\[(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d)\\]"));
    QStringList stamps;
    for (const QRegularExpressionMatch& m : stamp.globalMatch(fromCp1250(journal))) {
        const QDateTime moment = QDateTime::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        EXPECT_TRUE(moment >= before && moment <= after) << m.captured(1).toStdString();
        stamps << m.captured(1);
    }
    ASSERT_EQ(stamps.size(), 2);
    const QString rule = QString(53, QLatin1Char('*'));
    EXPECT_EQ(journal,
              toCp1250(QStringLiteral("Soubor %1\r\n\r\nSpuštění programu - služba [%2] DB:%3\r\n%4\r\n"
                                      "Ukončení programu [%5]\r\n%4\r\n")
                           .arg(journalPath(), stamps[0], alias, rule, stamps[1])));

    auto db = db::Database::openSqliteFile(QDir(dataFolder()).filePath(alias + QStringLiteral(".db")));
    QSqlQuery rows = db->exec(QStringLiteral("SELECT count(*) FROM \"VtxAppServ\""));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
}

// The program creates its journal itself: the journal's mode is the umask that the program sets at its start.
TEST_F(ServiceRun, JournalIsTheOwnersOnlyWhateverTheUmask) {
    const test::PermissiveUmask umask;
    test::writeFile(programFile(kVtxAppServIni), "[MAIN]\r\nServerName=local server\r\nAliasName=Gone\r\n");
    QProcess child;
    start(child, {});
    ASSERT_TRUE(child.waitForFinished(20000)) << "the service hangs";
    EXPECT_EQ(test::fileMode(journalPath()), 0600);
}

struct BadStart {
    const char* name;
    QByteArray telvaDb; // "TelvaDB.INI"; empty: none
    enum { Kept, Missing, Unreachable, Unreadable } serverIni;
    QStringList parameters;
    QString firstLine; // the first journal line after the file header starts with it
    bool endLines;     // the main form existed: "Ukončení programu" and the rule close the journal
};

void PrintTo(const BadStart& c, std::ostream* os) {
    *os << c.name;
}

class ServiceBadStart : public ServiceRun, public ::testing::WithParamInterface<BadStart> {};

TEST_P(ServiceBadStart, JournalsWhyAndEndsWithoutWaitingForAnyone) {
    const BadStart& c = GetParam();
    QByteArray telvaDb = c.telvaDb;
    telvaDb.replace("{hash}", hashPassword(QStringLiteral("Kód-7"), 1000).toLatin1());
    if (!telvaDb.isEmpty())
        test::writeFile(programFile(kTelvaDbIni), telvaDb);
    const QString ini = programFile(kVtxAppServIni);
    if (c.serverIni != BadStart::Kept)
        QFile::remove(ini);
    if (c.serverIni == BadStart::Unreachable)
        test::writeFile(ini, "[MAIN]\r\nServerName=local server\r\nAliasName=Gone\r\n");
    if (c.serverIni == BadStart::Unreadable)
        QDir().mkpath(ini);

    QProcess child;
    start(child, c.parameters);
    ASSERT_TRUE(child.waitForFinished(20000)) << "the service hangs";
    EXPECT_EQ(child.exitCode(), 1);
    const QStringList lines = journalText().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[2].startsWith(c.firstLine)) << lines[2].toStdString();
    EXPECT_EQ(lines[lines.size() - 3].startsWith(QStringLiteral("Ukončení programu [")), c.endLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceBadStart,
    ::testing::Values(
        BadStart{"BackupSectionCannotAskItsCode",
                 "[ZALOHA]\r\nPassword={hash}\r\n",
                 BadStart::Kept,
                 {"ZALOHA"},
                 "Záložní databázový server [ZALOHA]: služba nemůže zadat kontrolní kód, program končí.",
                 false},
        BadStart{"ClearTextControlCodeIsRefused",
                 "[ZALOHA]\r\nPassword=Kód-7\r\n",
                 BadStart::Kept,
                 {"ZALOHA"},
                 "Kontrolní kód oddílu [ZALOHA] v TelvaDB.INI není uložen jako hash",
                 false},
        BadStart{"UnreachableDatabase",
                 {},
                 BadStart::Unreachable,
                 {},
                 "Chyba při pokusu o připojení k databázovému serveru !",
                 true},
        BadStart{"MissingServerIniMeansNoDatabase",
                 {},
                 BadStart::Missing,
                 {},
                 "Chyba při pokusu o připojení k databázovému serveru !",
                 true},
        BadStart{"UnreadableServerIni", {}, BadStart::Unreadable, {}, "cannot read ", false}),
    [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

TEST(ServiceUnit, InstallWritesAUnitThatSystemdAcceptsAndUninstallRemovesIt) {
    QTemporaryDir units, program;
    const QString unit = QDir(units.path()).filePath(QStringLiteral("VtxAppServService.service"));
    QProcess install;
    install.setProcessEnvironment(headless());
    install.start(kProgram, {QStringLiteral("-INSTALL"), QStringLiteral("--unit-dir"), units.path(),
                             QStringLiteral("--ini-dir"), program.path()});
    ASSERT_TRUE(install.waitForFinished(20000));
    EXPECT_EQ(install.exitCode(), 0);
    const QString text = QString::fromUtf8(test::readFile(unit));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=notify\n")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("\nExecStart=\"%1\" --service --ini-dir \"%2\"\n").arg(kProgram, program.path())))
        << text.toStdString();

    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (!analyze.isEmpty()) {
        QProcess verify;
        verify.setProcessChannelMode(QProcess::MergedChannels);
        verify.start(analyze, {QStringLiteral("verify"), unit});
        ASSERT_TRUE(verify.waitForFinished(30000));
        EXPECT_EQ(verify.exitCode(), 0) << verify.readAll().toStdString();
    }

    for (const char* uninstall : {"/u", "\\UNINSTALL"}) { // the second finds nothing left to remove
        QProcess remove;
        remove.setProcessEnvironment(headless());
        remove.start(kProgram, {QLatin1String(uninstall), QStringLiteral("--unit-dir"), units.path()});
        ASSERT_TRUE(remove.waitForFinished(20000));
        EXPECT_EQ(remove.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(unit));
    }
}

TEST(ControlCodeHash, PrintsWhatTelvaDbHoldsForTheCode) {
    QProcess hash;
    hash.setProcessEnvironment(headless());
    hash.start(kProgram, {QStringLiteral("--hash-control-code")});
    hash.write(QStringLiteral("Kód-7\n").toLocal8Bit());
    hash.closeWriteChannel();
    ASSERT_TRUE(hash.waitForFinished(20000));
    const QString stored = QString::fromLocal8Bit(hash.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(verifyPassword(QStringLiteral("Kód-7"), stored)) << stored.toStdString();
    EXPECT_FALSE(verifyPassword(QStringLiteral("kód-7"), stored));
}

} // namespace
