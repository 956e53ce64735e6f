/*
 * Checks the key file behind userSecretKey and the keyed digest of DigestKey. The key test works
 * on a real file under the generic config folder.
 */
#include "vtx/platform/SecretKey.h"

#include "vtx/platform/PasswordHash.h"

#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

TEST(SecretKey, MadeOnceAndReadableByTheOwnerOnly) {
    // Eight random hex digits make the name new, so the first call has to create the key.
    const QString name = QStringLiteral("Test") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Qorv/") + name + QStringLiteral(".key");
    const QByteArray key = userSecretKey(name);
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(userSecretKey(name), key);
    EXPECT_NE(userSecretKey(name + QLatin1Char('2')), key);
    EXPECT_EQ(QFile::permissions(path),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // With the file gone the next call must give different bytes, so the key may not be served
    // from memory.
    QFile::remove(path);
    EXPECT_NE(userSecretKey(name), key) << "a lost key is made anew";
}

// The digest is the Base64 text of an HMAC-SHA-256: the 64 hex digits below are 32 bytes, which
// become 44 characters.
TEST(KeyedDigest, DependsOnTextAndKey) {
    const DigestKey key(QByteArray(32, 'a'));
    const QString digest = key.digestOf(QStringLiteral("heslo"));
    EXPECT_EQ(digest, key.digestOf(QStringLiteral("heslo")));
    EXPECT_NE(digest, key.digestOf(QStringLiteral("Heslo")));
    EXPECT_NE(digest, DigestKey(QByteArray(32, 'b')).digestOf(QStringLiteral("heslo")));
    EXPECT_FALSE(digest.contains(QStringLiteral("heslo")));
    // RFC 4231, test case 2
    EXPECT_EQ(DigestKey("Jefe").digestOf(QStringLiteral("what do ya want for nothing?")),
              QString::fromLatin1(
                  QByteArray::fromHex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843")
                      .toBase64()));
}

} // namespace
