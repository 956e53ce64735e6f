// Moving a file without replacing one: within a file system, across file systems, onto a name already taken,
// and from a file that is gone.

#include "vtx/platform/FileMove.h"

#include "vtx/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vtx;

namespace {

// The content reaches the file at the latest when `file` is destroyed on return, so a caller can
// move or read it at once. A failed ASSERT ends only this helper, not the test that called it.
void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

dev_t deviceOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

TEST(FileMove, TheFileMovesWithinAndAcrossFileSystemsAndLeavesNothingElse) {
    QTemporaryDir target;
    QTemporaryDir sameSystem;
    // /dev/shm is memory: another file system than the temporary folder on a disk.
    QTemporaryDir otherSystem(QStringLiteral("/dev/shm/vtx-move-XXXXXX"));
    ASSERT_TRUE(sameSystem.isValid());
    const struct {
        const char* name;
        const QTemporaryDir& from;
        bool otherSystem;
    } cases[] = {{"same file system", sameSystem, false}, {"another file system", otherSystem, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.from.isValid());
        // Checks the premise of the case: the device numbers must be equal for the first row and
        // differ for the second. Where both folders lie on one device, the test stops here instead
        // of passing without a move across file systems.
        ASSERT_EQ(deviceOf(c.from.path()) != deviceOf(target.path()), c.otherSystem);
        const QByteArray photo(200000, 'x'); // more than one chunk of the copy
        write(c.from.filePath(QStringLiteral("IMG_1.jpg")), photo);
        const QString to = target.filePath(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));

        EXPECT_TRUE(moveFileNoReplace(c.from.filePath(QStringLiteral("IMG_1.jpg")), to));

        EXPECT_EQ(read(to), photo);
        EXPECT_FALSE(QFile::exists(c.from.filePath(QStringLiteral("IMG_1.jpg"))));
        // QDir leaves out names that begin with a dot unless Hidden is given, so a leftover under
        // such a name would go unnoticed without it.
        EXPECT_EQ(QDir(c.from.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    // entryList sorts by name by default, so "another" comes before "same" although it was moved
    // second.
    EXPECT_EQ(
        QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList{QStringLiteral("another file system.jpg"), QStringLiteral("same file system.jpg")}))
        << "no copy left under a hidden name";
}

TEST(FileMove, ATakenNameIsNeverReplaced) {
    QTemporaryDir target;
    // The target folder is shared by both passes while the source changes, so the refusal is
    // checked from memory and from the temporary folder.
    for (const QString& from : {QStringLiteral("/dev/shm"), QDir::tempPath()}) {
        SCOPED_TRACE(from.toStdString());
        QTemporaryDir source(from + QStringLiteral("/vtx-move-XXXXXX"));
        write(source.filePath(QStringLiteral("IMG_1.jpg")), "new");
        write(target.filePath(QStringLiteral("taken.jpg")), "waiting");

        EXPECT_FALSE(moveFileNoReplace(source.filePath(QStringLiteral("IMG_1.jpg")),
                                       target.filePath(QStringLiteral("taken.jpg"))));

        // A refused move must leave both files as they were: the source still holds "new", the
        // target still "waiting".
        EXPECT_EQ(read(target.filePath(QStringLiteral("taken.jpg"))), "waiting");
        EXPECT_EQ(read(source.filePath(QStringLiteral("IMG_1.jpg"))), "new");
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("taken.jpg")});
    }
}

TEST(FileMove, AFileThatIsGoneRaisesAndLeavesNothing) {
    QTemporaryDir dir;
    try {
        moveFileNoReplace(dir.filePath(QStringLiteral("gone.jpg")),
                          dir.filePath(QStringLiteral("photo.jpg")));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
    }
    // Source and target are the same folder here, so one empty listing shows that neither name was
    // created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
