#include "vtx/db/Database.h"
#include "vtx/testsupport/FileModes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::db;

namespace {

// The working copy holds the users' password hashes: the file, its -wal and -shm and the folders made for
// them are the owner's only, whatever the umask.
TEST(EmbeddedFile, NewDatabaseAndItsFoldersAreTheOwnersOnly) {
    const test::PermissiveUmask umask;
    QTemporaryDir dir;
    const QString dataFolder = dir.filePath(QStringLiteral("Qorv/databases"));
    const auto db = Database::open({2, QStringLiteral("local server"), QStringLiteral("Vortanex"), 16000}, {},
                                   dataFolder);
    db->exec(QStringLiteral("CREATE TABLE t (x integer)"));
    db->exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_EQ(test::fileMode(dir.filePath(QStringLiteral("Qorv"))), 0700);
    EXPECT_EQ(test::fileMode(dataFolder), 0700);
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(
            test::fileMode(QDir(dataFolder).filePath(QStringLiteral("Vortanex.db") + QLatin1String(suffix))),
            0600)
            << suffix;
}

} // namespace
