/*
 * Tests the login rules against a local user table filled with three users: checking credentials,
 * splitting a scanned code into name and password, and preparing passwords for the local copy.
 * Stored passwords are hashes of the upper-cased text, which is what lets a login ignore case. A
 * clear-text password is stored as its hash, a # and a digest made with a key. That digest lets a
 * later copy recognise an unchanged password and keep the former value.
 */
#include "vtx/fieldclient/LoginRules.h"

#include "LocalUsers.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

TEST(LoginRules, CredentialsAreCheckedWithoutRegardToCase) {
    test::LocalUsers users;
    struct Case {
        const char* name;
        const char* password;
        int kodUIS; // 0: refused
    };
    // Case is ignored for accented letters too, but the name must otherwise match in full: a
    // trailing space or a missing last letter is refused. Another user's password does not work
    // either.
    for (const Case& c :
         {Case{"NOVAK", "NOVAK", 1}, Case{"novak", "novak", 1}, Case{"Novak", "nOvAk", 1},
          Case{"dvorak", "dvořák1", 2}, Case{"černá", "SKLAD", 3}, Case{"NOVAK", "sklad", 0},
          Case{"NOVAK", "", 0}, Case{"NOVAK ", "novak", 0}, Case{"NOVA", "novak", 0}, Case{"", "", 0}}) {
        const std::optional<TPrihlaseni> user =
            checkCredentials(*users.local, {QString::fromUtf8(c.name), QString::fromUtf8(c.password)});
        // The users have codes 1 to 3, so 0 can stand for a refused login.
        EXPECT_EQ(user ? user->KodUIS : 0, c.kodUIS) << c.name << " / " << c.password;
    }
}

TEST(LoginRules, TheSessionRecordGetsTheUserRow) {
    test::LocalUsers users;
    // The name is typed in lower case, yet the session must carry the spelling stored in the row.
    const std::optional<TPrihlaseni> user = checkCredentials(*users.local, {"černá", "sklad"});
    ASSERT_TRUE(user);
    EXPECT_EQ(user->JmenoUIS, QStringLiteral("ČERNÁ"));
    EXPECT_EQ(user->CeleJmeno, QStringLiteral("Lucie Černá"));
    EXPECT_EQ(user->OsCis, 104);
    EXPECT_EQ(user->Domena, QStringLiteral("SKL"));
    EXPECT_EQ(user->TypUIS, 2);
}

TEST(LoginRules, ScannedCodeFillsTheNonEmptyPartsAroundTheFirstSlash) {
    struct Case {
        const char* code;
        const char* name;
        const char* password;
    };
    // Without a slash the whole code is the password. An empty part leaves the typed value alone,
    // so "dvorak/" keeps "old", and later slashes belong to the password: "a/b/c" gives "a" and
    // "b/c".
    for (const Case& c :
         {Case{"dvorak/heslo", "dvorak", "heslo"}, Case{"heslo", "typed", "heslo"},
          Case{"/heslo", "typed", "heslo"}, Case{"dvorak/", "dvorak", "old"}, Case{"a/b/c", "a", "b/c"}}) {
        LoginEntry entry{QStringLiteral("typed"), QStringLiteral("old")};
        applyScannedCode(QString::fromUtf8(c.code), entry);
        EXPECT_EQ(entry, (LoginEntry{QString::fromUtf8(c.name), QString::fromUtf8(c.password)})) << c.code;
    }
}

TEST(LoginRules, CopiedPasswordIsAHashOfTheUpperCaseUnlessItIsOneAlready) {
    const DigestKey key(QByteArray(32, 'k'));
    const QString central = hashPassword(QStringLiteral("NOVAK"), 1000);
    // A value that is already a hash passes through unchanged and gains no digest, so
    // passwordHashOf returns all of it.
    EXPECT_EQ(protectedPassword(central, {}, key), central);
    EXPECT_EQ(passwordHashOf(central), central);

    const QString fromClearText = protectedPassword(QStringLiteral("Dvořák1"), {}, key);
    EXPECT_TRUE(isPasswordHash(passwordHashOf(fromClearText)));
    EXPECT_FALSE(fromClearText.contains(QStringLiteral("Dvořák1"), Qt::CaseInsensitive));
    EXPECT_TRUE(verifyPassword(QStringLiteral("DVOŘÁK1"), passwordHashOf(fromClearText)));

    // A value that only looks like a hash is a clear-text password like any other.
    const QString lookAlike = QStringLiteral("pbkdf2-sha256$x");
    EXPECT_TRUE(verifyPassword(lookAlike.toUpper(), passwordHashOf(protectedPassword(lookAlike, {}, key))));
    // A null password is treated as an empty one and still gets a hash.
    EXPECT_TRUE(verifyPassword(QString(), passwordHashOf(protectedPassword(QVariant(), {}, key))));
}

TEST(LoginRules, AClearTextPasswordIsHashedOnceUntilItChanges) {
    const DigestKey key(QByteArray(32, 'k'));
    const QString first = protectedPassword(QStringLiteral("heslo"), {}, key);
    // The same password, former value and key must give back the very same text, not a fresh hash.
    EXPECT_EQ(protectedPassword(QStringLiteral("heslo"), first, key), first);

    const QString changed = protectedPassword(QStringLiteral("heslo2"), first, key);
    EXPECT_NE(changed, first);
    EXPECT_TRUE(verifyPassword(QStringLiteral("HESLO2"), passwordHashOf(changed)));
    EXPECT_FALSE(verifyPassword(QStringLiteral("HESLO"), passwordHashOf(changed)));

    // Made anew: under another terminal's key, from a hash without a digest, and from a digest of another
    // hash.
    const QString otherHash = hashPassword(QStringLiteral("JINE"), 1000);
    const DigestKey otherKey(QByteArray(32, 'x'));
    // The third value joins a foreign hash to the digest taken from first. Accepting it would keep
    // a hash that verifies JINE instead of HESLO, so the digest has to be tied to its hash as well
    // as to the password.
    for (const QString& former :
         {first, passwordHashOf(first), otherHash + QLatin1Char('#') + first.section(QLatin1Char('#'), 1)}) {
        // Only the first value is tried under the other key; the remaining two keep the right key,
        // so the stored text alone must cause the renewal.
        const DigestKey& usedKey = former == first ? otherKey : key;
        const QString made = protectedPassword(QStringLiteral("heslo"), former, usedKey);
        EXPECT_NE(made, former);
        EXPECT_TRUE(verifyPassword(QStringLiteral("HESLO"), passwordHashOf(made)));
    }
}

} // namespace
