/*
 * Checks how the command line, two INI files and the environment together decide a start: which
 * section is used, whether it counts as backup, which service switch was given, in which mode the
 * program runs and which database alias it reads. StartDecisions writes the files of a case into a
 * temporary folder, parses the arguments once and passes the result to each decision. The separate
 * tests at the end cover options that need a value.
 */
#include "vtx/appserver/CommandLine.h"

#include "vtx/appserver/ConnectionIni.h"
#include "vtx/appserver/ServerIni.h"
#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx::appserver;

namespace {

// The inputs of one start, followed by the decisions expected from it. The two INI files are
// judged independently, so section and alias may come from differently named sections.
struct PlanCase {
    const char* name;
    QStringList arguments;
    QByteArray telvaDb;    // "TelvaDB.INI"; empty: no file
    QByteArray vtxAppServ; // "VtxAppServ.INI"; empty: no file
    QProcessEnvironment environment;
    // expected
    QString section;
    // True when a parameter picked the section, even if that section is MAIN.
    bool backup;
    ServiceSwitch serviceSwitch;
    RunMode mode;
    QString alias; // AliasName of the section the connection reads
};

// Lets a failure message show the name of the case instead of the bytes of the struct.
void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds an environment holding a single variable, so the result does not depend on the
// environment the tests run in.
QProcessEnvironment environmentWith(const QString& name, const QString& value) {
    QProcessEnvironment environment;
    environment.insert(name, value);
    return environment;
}

// This file has no "Druha" section while kServers has one, so the two files do not offer the same
// choices.
const QByteArray kTelva = "[MAIN]\r\nPassword=\r\n[ZALOHA]\r\nPassword=pbkdf2-sha256$1$AAAA$BBBB\r\n";
// Each section has its own alias, so the alias that was read tells which section was used:
// "Hlavni" means MAIN, "Zaloha" means ZALOHA.
const QByteArray kServers =
    "[MAIN]\r\nAliasName=Hlavni\r\n[ZALOHA]\r\nAliasName=Zaloha\r\n[Druha]\r\nAliasName=Druha\r\n";

class StartDecisions : public ::testing::TestWithParam<PlanCase> {};

TEST_P(StartDecisions, CommandLineAndIniFilesDecideTheStart) {
    const PlanCase& c = GetParam();
    QTemporaryDir folder;
    const auto write = [&folder](const QString& name, const QByteArray& text) {
        // Empty text creates no file at all, which is how a case says that the INI is missing.
        if (text.isEmpty())
            return;
        QFile file(folder.filePath(name));
        // Inside the lambda a failed assertion returns only from the lambda, so the test goes on
        // to its checks.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(kTelvaDbIni, c.telvaDb);
    write(kVtxAppServIni, c.vtxAppServ);

    // Only commandLine.parameters reaches the INI loaders and the switch check; the program's own
    // options have been taken out by then. runModeOf gets the whole command line, because
    // --service is one of those options.
    const CommandLine commandLine = CommandLine::parse(c.arguments);
    const ConnectionIniChoice connectionIni = LoadConnectionIni(folder.path(), commandLine.parameters);
    // The found flag must follow the presence of the file, whatever the parameters say.
    EXPECT_EQ(connectionIni.ConnectionIniFound, !c.telvaDb.isEmpty());
    EXPECT_EQ(connectionIni.section, c.section);
    EXPECT_EQ(connectionIni.backup, c.backup);
    EXPECT_EQ(serviceSwitchOf(commandLine.parameters), c.serviceSwitch);
    EXPECT_EQ(runModeOf(commandLine, c.environment), c.mode);
    // Without the file the alias is expected to be empty; with it, an unknown parameter leaves the
    // MAIN alias in force.
    EXPECT_EQ(LoadServerIni(folder.path(), commandLine.parameters).AliasName, c.alias);
}

// An empty environment, so NOTIFY_SOCKET is absent and the mode depends on the arguments alone.
const QProcessEnvironment kNoEnvironment;

INSTANTIATE_TEST_SUITE_P(Cases, StartDecisions,
                         ::testing::Values(PlanCase{"NoParametersNoFiles",
                                                    {},
                                                    {},
                                                    {},
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::None,
                                                    RunMode::Window,
                                                    ""},
                                           PlanCase{"BackupSectionAsksItsCodeAndConnectsThere",
                                                    {"ZALOHA"},
                                                    kTelva,
                                                    kServers,
                                                    kNoEnvironment,
                                                    "ZALOHA",
                                                    true,
                                                    ServiceSwitch::None,
                                                    RunMode::Window,
                                                    "Zaloha"},
                                           PlanCase{"MainNamedCountsAsBackup",
                                                    {"MAIN"},
                                                    kTelva,
                                                    kServers,
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    true,
                                                    ServiceSwitch::None,
                                                    RunMode::Window,
                                                    "Hlavni"},
                                           PlanCase{"WithoutTelvaDbNothingIsAsked",
                                                    {"ZALOHA"},
                                                    {},
                                                    kServers,
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::None,
                                                    RunMode::Window,
                                                    "Zaloha"},
                                           PlanCase{"ServiceFrameworkWordAnywhereInAnyCase",
                                                    {"xxSlEePyy"},
                                                    kTelva,
                                                    kServers,
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::None,
                                                    RunMode::Window,
                                                    "Hlavni"},
                                           PlanCase{"InstallSwitchAlsoNamesASection",
                                                    {"-INSTALL"},
                                                    kTelva,
                                                    kServers,
                                                    kNoEnvironment,
                                                    "-INSTALL",
                                                    true,
                                                    ServiceSwitch::Install,
                                                    RunMode::Window,
                                                    "Hlavni"},
                                           PlanCase{"ShortUninstallWithSlash",
                                                    {"/u"},
                                                    {},
                                                    {},
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::Uninstall,
                                                    RunMode::Window,
                                                    ""},
                                           PlanCase{"InstallWithBackslashAnyCase",
                                                    {"x", "\\Install"},
                                                    {},
                                                    {},
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::Install,
                                                    RunMode::Window,
                                                    ""},
                                           PlanCase{"LongOptionIsNoSwitch",
                                                    {"--install"},
                                                    {},
                                                    {},
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::None,
                                                    RunMode::Window,
                                                    ""},
                                           PlanCase{"LastExistingSectionWins",
                                                    {"ZALOHA", "Druha", "Nic"},
                                                    {},
                                                    kServers,
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::None,
                                                    RunMode::Window,
                                                    "Druha"},
                                           PlanCase{"OwnOptionsAreNoParameters",
                                                    {"--service", "--unit-dir", "ZALOHA"},
                                                    kTelva,
                                                    kServers,
                                                    kNoEnvironment,
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::None,
                                                    RunMode::Service,
                                                    "Hlavni"},
                                           PlanCase{"StartedAsNotifyService",
                                                    {},
                                                    {},
                                                    kServers,
                                                    environmentWith("NOTIFY_SOCKET", "/run/systemd/notify"),
                                                    "MAIN",
                                                    false,
                                                    ServiceSwitch::None,
                                                    RunMode::Service,
                                                    "Hlavni"}),
                         [](const ::testing::TestParamInfo<PlanCase>& info) {
                             // gtest accepts only letters, digits and underscores here, and the
                             // names must differ within the suite.
                             return std::string(info.param.name);
                         });

TEST(CommandLine, OptionWithoutItsFolderIsRefused) {
    // The option stands last, so there is no argument left to serve as its value.
    EXPECT_THROW(CommandLine::parse({"--ini-dir"}), vtx::Error);
}

// Both the option and its name must be taken out of the parameters; otherwise "novak" could be
// read as the name of an INI section.
TEST(CommandLine, UserOfTheInstalledServiceTakesAName) {
    EXPECT_EQ(CommandLine::parse({"-install", "--user", "novak"}).user, QStringLiteral("novak"));
    EXPECT_EQ(CommandLine::parse({"-install", "--user", "novak"}).parameters, QStringList{"-install"});
    // As with the folder option, a missing value is an error and not an empty user.
    EXPECT_THROW(CommandLine::parse({"-install", "--user"}), vtx::Error);
}

} // namespace
