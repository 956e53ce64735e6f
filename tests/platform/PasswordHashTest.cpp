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
    EXPECT_NE(a.section(QLatin1Char('$'), 2, 2), b.section(QLatin1Char('$'), 2, 2));
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword(QStringLiteral("Heslo-ěščř"), a));
    EXPECT_TRUE(verifyPassword(QStringLiteral("Heslo-ěščř"), b));
}

TEST(PasswordHash, TextThatIsNoHashNeverMatches) {
    const QString good = hashPassword(QStringLiteral("x"), 1000);
    EXPECT_TRUE(isPasswordHash(good));
    const QString salt = good.section(QLatin1Char('$'), 2, 2);
    const QString key = good.section(QLatin1Char('$'), 3, 3);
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
