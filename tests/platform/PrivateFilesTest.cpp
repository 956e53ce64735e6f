/*
 * Exercises makePrivateFolder in a temporary tree whose parent folder is 0755, checking that only
 * the folders it creates get 0700.
 */
#include "vtx/platform/PrivateFiles.h"

#include "vtx/testsupport/FileModes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

TEST(PrivateFiles, MissingFoldersAreMadeForTheOwnerOnlyAndExistingOnesKeepTheirMode) {
    const test::PermissiveUmask umask;
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    // mkdir asks for 0777, which the 022 umask cuts to 0755.
    ASSERT_EQ(test::fileMode(shared), 0755);

    EXPECT_TRUE(makePrivateFolder(shared + QStringLiteral("/a/b/../b/c")));
    EXPECT_EQ(test::fileMode(shared), 0755);
    for (const char* folder : {"/a", "/a/b", "/a/b/c"})
        EXPECT_EQ(test::fileMode(shared + QLatin1String(folder)), 0700) << folder;
    EXPECT_TRUE(makePrivateFolder(shared + QStringLiteral("/a/b/c")));

    // A regular file cannot be a parent folder, so the call must report failure.
    QFile file(shared + QStringLiteral("/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(makePrivateFolder(shared + QStringLiteral("/file/d")));
}

} // namespace
