/*
 * Checks how command-line words become StartupOptions and how the automatic login then gets its
 * password. The work is in two steps: parse sorts the words into positional parameters and
 * options, and readAutoLoginPassword replaces parameter3 with the first line of the file or of the
 * device it is given. When the file is refused, it throws an Error and parameter3 keeps its value.
 */
#include "vtx/fieldclient/StartupOptions.h"

#include "vtx/platform/Error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

TEST(StartupOptions, PositionalParametersAndOptions) {
    // Options may stand between the parameters. The word after --password-file belongs to that
    // option, so Dilna is still the first parameter and NOVAK the second.
    const StartupOptions o = StartupOptions::parse(
        {"--password-file", "/home/novak/heslo", "Dilna", "--select-local-db", "NOVAK", "--password-stdin"});
    EXPECT_EQ(o.parameter1, QStringLiteral("Dilna"));
    EXPECT_EQ(o.parameter2, QStringLiteral("NOVAK"));
    EXPECT_EQ(o.parameter3, QString());
    EXPECT_EQ(o.passwordFile, QStringLiteral("/home/novak/heslo"));
    EXPECT_TRUE(o.passwordFromStdin);
    EXPECT_TRUE(o.selectLocalDatabase);

    const StartupOptions old = StartupOptions::parse({"Dilna", "NOVAK", "novak"});
    EXPECT_EQ(old.parameter3, QStringLiteral("novak")) << "existing shortcuts keep working";
    // As the last word the option has no value to take, and parse throws instead of going on
    // without a path.
    EXPECT_THROW(StartupOptions::parse({"Dilna", "--password-file"}), Error);
}

// The password comes from a file only its owner may read, or from standard input; never from the process
// list.
TEST(StartupOptions, PasswordFileReadableByTheOwnerOnly) {
    QTemporaryDir dir;
    // An empty password is a valid result, unlike nullptr. The first case yields "Tajné 1": the
    // text is read as UTF-8, ends before \r\n and keeps its inner space.
    const struct {
        const char* name;
        QFile::Permissions permissions;
        QByteArray content;
        const char* password; // nullptr: refused
    } cases[] = {
        {"owner only", QFile::ReadOwner | QFile::WriteOwner, "Tajné 1\r\nnext line", "Tajné 1"},
        {"owner read only", QFile::ReadOwner, "novak", "novak"},
        {"empty", QFile::ReadOwner, "", ""},
        {"group may read", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, "novak\n", nullptr},
        {"others may read", QFile::ReadOwner | QFile::ReadOther, "novak\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        // Set only after writing and closing, since a file its owner may only read could not be
        // opened for writing.
        ASSERT_TRUE(file.setPermissions(c.permissions));
        // "stare" stands in the third place to show the outcome: replaced on success, untouched on
        // refusal.
        StartupOptions options = StartupOptions::parse({"--password-file", path, "Dilna", "NOVAK", "stare"});
        QBuffer unused;
        // Tests the pointer, not the text, so the empty password counts as accepted.
        if (c.password) {
            readAutoLoginPassword(options, unused);
            EXPECT_EQ(options.parameter3, QString::fromUtf8(c.password));
            continue;
        }
        try {
            readAutoLoginPassword(options, unused);
            ADD_FAILURE() << "a file others can read was accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("chmod 600"))) << e.message().toStdString();
        }
        EXPECT_EQ(options.parameter3, QStringLiteral("stare"));
    }
    StartupOptions missing = StartupOptions::parse({"--password-file", dir.filePath(QStringLiteral("nic"))});
    QBuffer unused;
    EXPECT_THROW(readAutoLoginPassword(missing, unused), Error);
}

TEST(StartupOptions, PasswordFromStandardInput) {
    QByteArray input("Dvořák1\nrest");
    QBuffer in(&input);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    StartupOptions options = StartupOptions::parse({"--password-stdin", "Dilna", "DVORAK"});
    readAutoLoginPassword(options, in);
    EXPECT_EQ(options.parameter3, QStringLiteral("Dvořák1"));

    // The same device is passed again, but without the option the parameter from the command line
    // must stay.
    StartupOptions plain = StartupOptions::parse({"Dilna", "DVORAK", "heslo"});
    readAutoLoginPassword(plain, in);
    EXPECT_EQ(plain.parameter3, QStringLiteral("heslo")) << "nothing read when no option asks for it";
}

} // namespace
