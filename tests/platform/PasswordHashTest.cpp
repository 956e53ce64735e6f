/*
 * Checks hashing and verifying of passwords through the stored text, whose parts are separated by
 * "$": the name of the method, the number of iterations, the salt and the key. Verifying takes the
 * salt and the iterations from that text, so hashes made with different counts can be checked by
 * the same call.
 */
#include "vtx/platform/PasswordHash.h"

#include <gtest/gtest.h>

using namespace vtx;

namespace {

TEST(PasswordHash, VerifiesTheRightPasswordOnly) {
    const QString stored = hashPassword(QStringLiteral("NOVAK"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("pbkdf2-sha256$100000$")));
    EXPECT_LE(stored.size(), 255);
    EXPECT_TRUE(verifyPassword(QStringLiteral("NOVAK"), stored));
    for (const char* wrong : {"novak", "NOVAK ", "", "NOVAKX"})
        EXPECT_FALSE(verifyPassword(QString::fromUtf8(wrong), stored)) << wrong;
}

TEST(PasswordHash, EachHashHasItsOwnSalt) {
    const QString a = hashPassword(QStringLiteral("Heslo-ěščř"), 1000);
    const QString b = hashPassword(QStringLiteral("Heslo-ěščř"), 1000);
    // Part 2, counted from 0, is the salt. It differs although password and iterations are equal,
    // and so the whole texts differ too.
    EXPECT_NE(a.section(QLatin1Char('$'), 2, 2), b.section(QLatin1Char('$'), 2, 2));
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword(QStringLiteral("Heslo-ěščř"), a));
    EXPECT_TRUE(verifyPassword(QStringLiteral("Heslo-ěščř"), b));
}

// Hashes that working copies already hold keep their meaning: the hash is the standard function.
TEST(PasswordHash, TheStandardVectorVerifies) {
    // PBKDF2-HMAC-SHA256, password "password", salt "salt", one iteration.
    const QString stored =
        QStringLiteral("pbkdf2-sha256$1$%1$%2")
            .arg(QString::fromLatin1(QByteArray("salt").toBase64()),
                 QString::fromLatin1(QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837"
                                                         "a86548c92ccc35480805987cb70be17b")
                                         .toBase64()));
    EXPECT_TRUE(verifyPassword(QStringLiteral("password"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Password"), stored));
}

TEST(PasswordHash, TextThatIsNoHashNeverMatches) {
    const QString good = hashPassword(QStringLiteral("x"), 1000);
    EXPECT_TRUE(isPasswordHash(good));
    const QString salt = good.section(QLatin1Char('$'), 2, 2);
    const QString key = good.section(QLatin1Char('$'), 3, 3);
    // Most rows reuse the real salt and key of "x" and spoil one part: the key is missing or cut
    // to 20 characters, the method has another name, the iterations are 0, or the salt is not
    // Base64. The right password must then be refused without an error.
    for (const QString& stored :
         {QStringLiteral("x"), QString(), QStringLiteral("pbkdf2-sha256$1000$") + salt,
          QStringLiteral("pbkdf2-sha1$1000$%1$%2").arg(salt, key),
          QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key),
          QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, key.left(20)),
          QStringLiteral("pbkdf2-sha256$1000$!!$%1").arg(key)}) {
        EXPECT_FALSE(verifyPassword(QStringLiteral("x"), stored)) << stored.toStdString();
        EXPECT_FALSE(isPasswordHash(stored)) << stored.toStdString();
    }
}

} // namespace
