/*
 * Checks reading and writing of two sets of connection settings in one store: the local set under
 * plain names such as AliasName, the central set under the same names with a 2 appended. Each case
 * takes a key from freshProgramKey(), writes values with RegistryKey and flushes them, then loads
 * them with NacistNastaveni and NacistNastaveni2. What is not stored must come back as the default
 * of NastaveniSpojeni.
 */
#include "vtx/fieldclient/NastaveniSpojeni.h"

#include "FreshSettingsKey.h"
#include "vtx/platform/RegistryKey.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

TEST(NastaveniSpojeni, DefaultsOverridesAndStoredValues) {
    const struct Case {
        const char* name;
        QList<std::pair<QString, QVariant>> stored;
        QString parameter1;
        // The expected values are protocol, server, alias and port; empty braces stand for the
        // defaults. The last case shows that a stored protocol 0 counts as a value and is not
        // replaced by the default 2. In "stored sets" only the local port is stored, so the
        // central one stays 16000.
        NastaveniSpojeni local;
        NastaveniSpojeni central;
    } cases[] = {
        {"empty store", {}, {}, {}, {}},
        {"parameter 1 replaces both aliases",
         {{"AliasName", "Dilna"}, {"AliasName2", "Centrala"}},
         "TEST",
         {2, "local server", "TEST", 16000},
         {2, "local server", "TEST", 16000}},
        {"stored sets",
         {{"Protocol", 1},
          {"ServerName", "vtx@10.1.2.3"},
          {"Port", 5433},
          {"AliasName", "Dilna"},
          {"Protocol2", 7},
          {"ServerName2", "SRV1"},
          {"AliasName2", "Centrala"}},
         {},
         {1, "vtx@10.1.2.3", "Dilna", 5433},
         {7, "SRV1", "Centrala", 16000}},
        {"protocol 0", {{"Protocol", 0}}, {}, {0, "local server", "Vortanex", 16000}, {}},
    };
    for (const Case& c : cases) {
        const QString key = freshProgramKey();
        RegistryKey store(key);
        // The type of the listed value picks the way it is written, so numbers are stored as
        // integers and names as strings.
        for (const auto& [name, value] : c.stored)
            value.typeId() == QMetaType::Int ? store.writeInteger(name, value.toInt())
                                             : store.writeString(name, value.toString());
        // The loaders get only the key's name and read the store on their own, so the values must
        // be written out first.
        store.flush();
        NastaveniSpojeni local, central;
        EXPECT_TRUE(NacistNastaveni(key, local, c.parameter1));
        EXPECT_TRUE(NacistNastaveni2(key, central, c.parameter1));
        EXPECT_EQ(local, c.local) << c.name;
        EXPECT_EQ(central, c.central) << c.name;
        if (!c.parameter1.isEmpty()) { // the override never reaches the store
            EXPECT_EQ(RegistryKey(key).readString(QStringLiteral("AliasName")), QStringLiteral("Dilna"));
        }
    }
}

TEST(NastaveniSpojeni, WrittenSetsReadBackAndAliasName2IsRaw) {
    const QString key = freshProgramKey();
    EXPECT_EQ(NacistAliasName2(key), QString());
    const NastaveniSpojeni central{0, QStringLiteral("vtx@db"), QStringLiteral("Centrala"), 5432};
    UlozitNastaveni2(key, central);
    NastaveniSpojeni read;
    // The override replaces the alias in the loaded set only; NacistAliasName2 below ignores it
    // and returns the stored name.
    NacistNastaveni2(key, read, QStringLiteral("TEST"));
    EXPECT_EQ(read.AliasName, QStringLiteral("TEST"));
    EXPECT_EQ(NacistAliasName2(key), QStringLiteral("Centrala"));
    NastaveniSpojeni local;
    NacistNastaveni(key, local, {});
    EXPECT_EQ(local, NastaveniSpojeni{}) << "the central set does not leak into the local one";
}

TEST(NastaveniSpojeni, AValueOfTheWrongKindKeepsTheDefaultAndIsReported) {
    // Ports from 0 to 65535 are accepted even when stored as text. 65536 is out of range and gives
    // the default 16000; it must not wrap round to 0.
    const struct {
        const char* stored;
        int port;
        bool reported;
    } cases[] = {{"sixteen", 16000, true}, {"65536", 16000, true},  {"-1", 16000, true},
                 {"70000", 16000, true},   {"65535", 65535, false}, {"0", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString key = freshProgramKey();
        RegistryKey store(key);
        store.writeString(QStringLiteral("Port"), QLatin1String(c.stored));
        store.writeString(QStringLiteral("Port2"), QLatin1String(c.stored));
        store.flush();
        NastaveniSpojeni local, central;
        QStringList problems;
        // Both loaders append to the same list, so a bad value stored for both ports gives two
        // reports.
        NacistNastaveni(key, local, {}, &problems);
        NacistNastaveni2(key, central, {}, &problems);
        EXPECT_EQ(local.Port, c.port);
        EXPECT_EQ(central.Port, c.port);
        // Ends the test on a wrong count, because problems[0] is read next.
        ASSERT_EQ(problems.size(), c.reported ? 2 : 0);
        if (c.reported) {
            EXPECT_TRUE(problems[0].contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.stored))))
                << problems[0].toStdString();
        }
        // Loading falls back to the default in memory but does not overwrite the bad entry, so it
        // can still be looked at and corrected.
        EXPECT_EQ(RegistryKey(key).readString(QStringLiteral("Port")), QLatin1String(c.stored))
            << "kept as it is";
    }
}

} // namespace
