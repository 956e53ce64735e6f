/*
 * Stores a number and text under backslash-separated group paths and reads them back through a
 * second RegistryKey, then provokes two errors: text read as a number and a path without its
 * leading backslash.
 */
#include "vtx/platform/RegistryKey.h"

#include "vtx/platform/Error.h"

#include <gtest/gtest.h>

using namespace vtx;

TEST(RegistryKey, ValuesRoundTripUnderTheirGroupAndAbsentStaysAbsent) {
    const QString path = QStringLiteral("\\Software\\Qorv\\KivoVTXTest\\frmMain\\TfrmMain");
    {
        RegistryKey key(path);
        // Must precede the write: an absent value comes back as an empty optional, not as 0.
        EXPECT_FALSE(key.readInteger(QStringLiteral("Port")).has_value());
        key.writeInteger(QStringLiteral("Port"), 16001);
        key.writeString(QStringLiteral("ServerName"), QStringLiteral("vtx@server"));
        key.flush();
    }
    RegistryKey again(path);
    EXPECT_EQ(again.readInteger(QStringLiteral("Port")), 16001);
    EXPECT_EQ(again.readString(QStringLiteral("ServerName")), QStringLiteral("vtx@server"));
    // The value belongs to its exact group; the group two levels up does not contain it.
    EXPECT_FALSE(
        RegistryKey(QStringLiteral("\\Software\\Qorv\\KivoVTXTest")).contains(QStringLiteral("Port")));
}

TEST(RegistryKey, AValueOfTheWrongKindIsNamed) {
    RegistryKey key(QStringLiteral("\\Software\\Qorv\\KivoVTXTest"));
    key.writeString(QStringLiteral("Protocol"), QStringLiteral("pipe"));
    try {
        key.readInteger(QStringLiteral("Protocol"));
        FAIL() << "read text as a number";
    } catch (const Error& e) {
        EXPECT_NE(e.message().indexOf(QStringLiteral("Protocol")), -1);
        EXPECT_NE(e.message().indexOf(QStringLiteral("\"pipe\"")), -1);
    }
    EXPECT_THROW(RegistryKey(QStringLiteral("Qorv\\KivoVTX")), Error);
}
