/*
 * Copies users, their parameters and their workers' professions from a central database into a
 * SQLite working copy and compares the resulting local rows. The fixture gives the working copy
 * some former rows, and seedCentral fills the central side, so a test calls it before the first
 * copy. ObnovitUzivatele is judged by its boolean result and KopirovatUzivatele by throwing
 * nothing. Passwords are checked both as stored text and by logging in against the working copy.
 */
#include "vtx/fieldclient/UsersCopy.h"

#include "LocalUsers.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/testsupport/TableRows.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

const db::TableDef& localTable(const char* name) {
    return db::Catalogue::local().require(QString::fromUtf8(name));
}
const db::TableDef& centralTable(const char* name) {
    return db::Catalogue::central().require(QString::fromUtf8(name));
}

// Central users on either engine, copied into a SQLite working copy that holds other users already.
class UsersCopy : public test::EngineTest {
protected:
    test::LocalUsers working;
    // Bound to the database inside working, so working has to be declared before it: members are
    // initialised in the order of declaration.
    db::Database& local = *working.local;
    const QString novakHash = hashPassword(QStringLiteral("NOVAK"), 1000);

    void SetUp() override {
        EngineTest::SetUp();
        db::createTable(local, localTable("m_UisParam"));
        // User 3 is not among the central users that seedCentral writes, so this row can disappear
        // only if the copy removes former parameters.
        db::insertRecord(local, localTable("m_UisParam"), {{QStringLiteral("KodUIS"), 3}});
    }

    // With false the central UisParam table is not even created, so those tests also run the copy
    // against a central database without it.
    void seedCentral(bool withUserParameters) {
        for (const char* table : {"Uis", "Pracovnici"})
            db::createTable(db(), centralTable(table));
        struct User {
            int kod;
            const char* jmeno;
            QVariant heslo;
            QVariant osCis;
            const char* domena;
            QVariant jeKivo;
        };
        // Each user stands for one case: 1 has a password hashed already and a worker with a
        // profession, 2 a worker whose profession is empty, 4 has JeKivo false, 5 names worker
        // 999, who is not inserted below, and 6 has neither a worker nor a JeKivo value. Tel is 3
        // followed by the code, so user 5 gets 35.
        for (const User& u : {User{1, "NOVAK", novakHash, 101, "X", true},
                              User{2, "DVORAK", QStringLiteral("Dvořák1"), 102, "ELE", true},
                              User{4, "VEDENI", QStringLiteral("vedeni"), 103, "", false},
                              User{5, "SKLAD", QStringLiteral("sklad"), 999, "SKL", true},
                              User{6, "HOST", QStringLiteral("host"), QVariant(), "", QVariant()}})
            db::insertRecord(db(), centralTable("Uis"),
                             {{QStringLiteral("KODUIS"), u.kod},
                              {QStringLiteral("JMENOUIS"), QString::fromUtf8(u.jmeno)},
                              {QStringLiteral("HESLO"), u.heslo},
                              {QStringLiteral("OsCis"), u.osCis},
                              {QStringLiteral("Domena"), QString::fromUtf8(u.domena)},
                              {QStringLiteral("JeKivo"), u.jeKivo},
                              {QStringLiteral("Tel"), QStringLiteral("3%1").arg(u.kod)}});
        for (const auto& [osCis, profession] : {std::pair{101, "MECH"}, {102, ""}, {103, "VED"}})
            db::insertRecord(db(), centralTable("Pracovnici"),
                             {{QStringLiteral("OsobniCislo"), osCis},
                              {QStringLiteral("Prijmeni"), QStringLiteral("P%1").arg(osCis)},
                              {QStringLiteral("Jmeno"), QStringLiteral("J")},
                              {QStringLiteral("KodProfs"), QString::fromUtf8(profession)}});
        if (!withUserParameters)
            return;
        db::createTable(db(), centralTable("UisParam"));
        // User 2 has no parameters, and user 4 has some but is not copied at first; R4 must
        // therefore stay out of the working copy until user 4 becomes local.
        for (const int kod : {1, 4, 5})
            db::insertRecord(db(), centralTable("UisParam"),
                             {{QStringLiteral("KodUIS"), kod},
                              {QStringLiteral("ImplOsOpr"), QStringLiteral("R%1").arg(kod)}});
    }

    // Gives a null string when the working copy has no such user.
    QString localHeslo(int kod) {
        for (const QVariantList& row :
             test::tableRows(local, localTable("m_Uis"), {QStringLiteral("KODUIS"), QStringLiteral("HESLO")}))
            if (row[0].toInt() == kod)
                return row[1].toString();
        return {};
    }
};

TEST_P(UsersCopy, KivoUsersReplaceTheLocalOnesWithProtectedPasswordsAndTheirWorkersProfession) {
    seedCentral(true);
    ASSERT_TRUE(ObnovitUzivatele(db(), local));

    EXPECT_EQ(test::rowsText(test::tableRows(local, localTable("m_Uis"),
                                             {QStringLiteral("KODUIS"), QStringLiteral("JMENOUIS"),
                                              QStringLiteral("Domena"), QStringLiteral("Tel")})),
              "1|NOVAK|MECH|31\n2|DVORAK|ELE|32\n5|SKLAD|SKL|35")
        << "JeKivo false or unset stays central; an empty or missing profession keeps the central Domena";
    EXPECT_EQ(localHeslo(1), novakHash) << "a central hash is kept as it is";
    EXPECT_TRUE(isPasswordHash(passwordHashOf(localHeslo(2))));
    // Name and password are typed in another case than the central DVORAK and Dvořák1, so this
    // login also shows that case is ignored, accented letters included.
    EXPECT_TRUE(checkCredentials(local, {QStringLiteral("dvorak"), QStringLiteral("dvořák1")}));
    EXPECT_TRUE(checkCredentials(local, {QStringLiteral("sklad"), QStringLiteral("SKLAD")}));

    EXPECT_EQ(test::rowsText(test::tableRows(local, localTable("m_UisParam"),
                                             {QStringLiteral("KodUIS"), QStringLiteral("ImplOsOpr")})),
              "1|R1\n5|R5")
        << "parameters of local users only; the former rows are gone";
}

TEST_P(UsersCopy, AClearTextPasswordIsHashedAgainOnlyWhenItChanged) {
    seedCentral(false);
    ASSERT_NO_THROW(KopirovatUzivatele(db(), local));
    // The texts stored by the first copy are the reference: the second copy must leave both as
    // they are, and the third may alter only that of user 5.
    const QString dvorak = localHeslo(2);
    const QString sklad = localHeslo(5);
    ASSERT_NO_THROW(KopirovatUzivatele(db(), local));
    EXPECT_EQ(localHeslo(2), dvorak);
    EXPECT_EQ(localHeslo(5), sklad);

    // Only user 5 gets a new password, which leaves user 2 as the control. The names are quoted by
    // the dialect helper because the same statement runs on each engine.
    db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 5")
                  .arg(db::SqlDialect::quote(QStringLiteral("Uis")),
                       db::SqlDialect::quote(QStringLiteral("HESLO")),
                       db::SqlDialect::quote(QStringLiteral("KODUIS"))),
              {QStringLiteral("nove")});
    ASSERT_NO_THROW(KopirovatUzivatele(db(), local));
    EXPECT_EQ(localHeslo(2), dvorak);
    EXPECT_NE(localHeslo(5), sklad);
    EXPECT_TRUE(checkCredentials(local, {QStringLiteral("SKLAD"), QStringLiteral("Nove")}));
    EXPECT_FALSE(checkCredentials(local, {QStringLiteral("SKLAD"), QStringLiteral("sklad")}));
}

// Every start copies the users again; a copy that finds them as they were writes nothing, yet any central
// change reaches the working copy.
TEST_P(UsersCopy, EveryCentralChangeOfAUserReachesTheWorkingCopy) {
    seedCentral(true);
    ASSERT_TRUE(ObnovitUzivatele(db(), local));
    // Puts both local tables into one text, users before the slash and parameters after it, so a
    // change that reaches only one of them shows up.
    const auto localRows = [this] {
        return test::rowsText(test::tableRows(
                   local, localTable("m_Uis"),
                   {QStringLiteral("KODUIS"), QStringLiteral("JMENOUIS"), QStringLiteral("Tel")})) +
               " / " +
               test::rowsText(test::tableRows(local, localTable("m_UisParam"),
                                              {QStringLiteral("KodUIS"), QStringLiteral("ImplOsOpr")}));
    };
    // Single quotes become double quotes, which keeps the statements below readable. A text
    // literal would be turned into an identifier as well, so values have to go in as parameters.
    const auto centralChange = [this](const char* sql, const QVariantList& params = {}) {
        db().exec(QString::fromLatin1(sql).replace(QLatin1Char('\''), QLatin1Char('"')), params).finish();
    };
    struct Change {
        const char* sql; // identifiers in single quotes
        QVariantList params;
        std::string rows;
    };
    // The changes build on each other, so their order matters and each expected text holds the
    // results of the earlier ones. Tel 777 stays to the end; user 1 leaves with the parameter Z1
    // although that row remains central; user 4 brings in R4 from the seed; deleting user 5 also
    // removes R5 locally, although its central parameter row is not deleted.
    const Change changes[] = {
        {"UPDATE 'Uis' SET 'Tel' = ? WHERE 'KODUIS' = 2",
         {QStringLiteral("777")},
         "1|NOVAK|31\n2|DVORAK|777\n5|SKLAD|35 / 1|R1\n5|R5"},
        {"UPDATE 'UisParam' SET 'ImplOsOpr' = ? WHERE 'KodUIS' = 1",
         {QStringLiteral("Z1")},
         "1|NOVAK|31\n2|DVORAK|777\n5|SKLAD|35 / 1|Z1\n5|R5"},
        {"UPDATE 'Uis' SET 'JeKivo' = ? WHERE 'KODUIS' = 1", {false}, "2|DVORAK|777\n5|SKLAD|35 / 5|R5"},
        {"UPDATE 'Uis' SET 'JeKivo' = ? WHERE 'KODUIS' = 4",
         {true},
         "2|DVORAK|777\n4|VEDENI|34\n5|SKLAD|35 / 4|R4\n5|R5"},
        {"DELETE FROM 'Uis' WHERE 'KODUIS' = 5", {}, "2|DVORAK|777\n4|VEDENI|34 / 4|R4"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.sql);
        centralChange(change.sql, change.params);
        ASSERT_TRUE(ObnovitUzivatele(db(), local));
        EXPECT_EQ(localRows(), change.rows);
        ASSERT_TRUE(ObnovitUzivatele(db(), local));
        EXPECT_EQ(localRows(), change.rows) << "a copy of unchanged users";
    }
    // The row of user 2 was changed by the new Tel and then went through nine more copies; the
    // password must still work.
    EXPECT_TRUE(checkCredentials(local, {QStringLiteral("dvorak"), QStringLiteral("dvořák1")}));
}

TEST_P(UsersCopy, AFailedCopyKeepsTheFormerLocalRows) {
    seedCentral(false);
    // A working copy whose m_Uis lacks a field of the central table: the insert fails after the delete.
    test::ScratchDatabase otherCopy(db::Engine::Sqlite);
    // Declared after the scratch database, so the connection is closed before that database is
    // destroyed.
    std::unique_ptr<db::Database> old = otherCopy.connect();
    db::TableDef oldUis = localTable("m_Uis");
    // Works on a copy of the definition; the catalogue itself keeps Domena.
    oldUis.fields.removeAt(oldUis.fieldIndex(QStringLiteral("Domena")));
    db::createTable(*old, oldUis);
    // User 9 does not exist centrally, so finding it after the failure means the delete was
    // undone, not that the row was copied anew.
    db::insertRecord(*old, oldUis,
                     {{QStringLiteral("KODUIS"), 9}, {QStringLiteral("JMENOUIS"), QStringLiteral("OLD")}});
    db::createTable(*old, localTable("m_UisParam"));
    db::insertRecord(*old, localTable("m_UisParam"), {{QStringLiteral("KodUIS"), 9}});

    EXPECT_FALSE(ObnovitUzivatele(db(), *old));
    EXPECT_EQ(
        test::rowsText(test::tableRows(*old, oldUis, {QStringLiteral("KODUIS"), QStringLiteral("JMENOUIS")})),
        "9|OLD");
    EXPECT_EQ(test::rowsText(test::tableRows(*old, localTable("m_UisParam"), {QStringLiteral("KodUIS")})),
              "9");
    // A transaction left open would hide the failure here, since this connection sees its own
    // uncommitted state.
    EXPECT_FALSE(old->inTransaction());
}

VTX_INSTANTIATE_FOR_ENGINES(UsersCopy);

} // namespace
