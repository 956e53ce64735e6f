/*
 * Checks how terminal options travel between a TerminalOptions struct and text values in a
 * settings store, and how the synchronisation settings are put to use. The store tests write a
 * whole struct or single raw strings under a new key, read them back with readTerminalOptions and
 * compare both the fields and the list of problems it fills. A value that is absent gives its
 * default silently; one that cannot be used gives its default plus one problem entry. The last
 * test needs no store: it turns minutes into a timer interval and days into a due date.
 */
#include "vtx/fieldclient/TerminalOptions.h"

#include "FreshSettingsKey.h"
#include "vtx/platform/RegistryKey.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// The tests need a key with nothing stored under it yet: the first one expects pure defaults, and
// the table of bad values expects exactly one problem per key.
QString freshOptionsKey() {
    return mainFormOptionsKey(freshProgramKey());
}

TEST(TerminalOptions, AnEmptyStoreGivesTheDesignValues) {
    QStringList problems;
    const TerminalOptions o = readTerminalOptions(freshOptionsKey(), &problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(o.Lang, 0);
    EXPECT_EQ(o.rgOnlineSynch, 2);
    EXPECT_TRUE(o.ParamMenuHlas && o.ParamMenuPrace && o.ParamMenuDiag && o.ParamMenuPoh &&
                o.ParamMenuStroje);
    EXPECT_FALSE(o.ParamMenuSklad);
    EXPECT_TRUE(o.ParamTabTip);
    EXPECT_TRUE(o.TabTipCommand.isEmpty());
    EXPECT_TRUE(o.ParamUisJePracovnik && o.cbAutoSynchHlas && o.video1);
    EXPECT_FALSE(o.video0 || o.ParamCasZklavesnice || o.ParamNoveHlas || o.cbAutoSynchPrevence);
    EXPECT_EQ(o.AutoSynchMin, 0);
    EXPECT_EQ(o.AutoSynchDny, 0);
    // "Never synchronised" is an invalid date rather than some early one; totalSynchDue below
    // treats it as due once an interval is set.
    EXPECT_FALSE(o.LastTotalSynch.isValid());
    EXPECT_EQ(o.Parametry, 0);
    EXPECT_EQ(o.ColorMainMenu, kInactiveCaptionColour);
}

// Every field whose default the previous test pins gets a different value here, so one that the
// writer or the reader skipped would come back as its default and break the comparison.
TEST(TerminalOptions, WrittenOptionsReadBackAndAreKeptAsText) {
    TerminalOptions o;
    o.paramCtecka = 2;
    o.WebcamAppPath = QStringLiteral("/opt/zbar");
    o.video0 = true;
    o.video1 = false;
    o.ParamAutoCteckaZapis = o.ParamPrihlCtecka = o.ParamHierStroje = true;
    o.CameraAppPath = QStringLiteral("/opt/kamera");
    o.CameraFileDir = QStringLiteral("/home/terminal/fotky");
    o.ParamUisJePracovnik = false;
    o.rgOnlineSynch = 0;
    o.ParamCasZklavesnice = true;
    o.ParamTabTip = false;
    o.TabTipCommand = QStringLiteral("onboard --size=800x300");
    o.ParamNoveHlas = true;
    o.AutoSynchMin = 1440;
    o.cbAutoSynchHlas = false;
    o.cbAutoSynchPrevence = true;
    o.AutoSynchDny = 7;
    // A day above 12 cannot pass with day and month swapped, and 29 February also needs the year
    // to be read correctly.
    o.LastTotalSynch = QDate(2024, 2, 29);
    o.ParamMenuHlas = o.ParamMenuPrace = o.ParamMenuDiag = o.ParamMenuPoh = o.ParamMenuStroje = false;
    o.ParamMenuSklad = true;
    o.ColorMainMenu = QColor(0xFF, 0x80, 0x00);
    o.Lang = 1;
    o.Parametry = 1;

    const QString key = freshOptionsKey();
    writeTerminalOptions(key, o);
    QStringList problems;
    EXPECT_EQ(readTerminalOptions(key, &problems), o);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

    // Reads the raw text, because a round trip alone would also pass if writer and reader changed
    // the format together. Stored names and spellings must stay as they are for existing stores to
    // remain readable.
    const RegistryKey store(key);
    EXPECT_EQ(store.readString(QStringLiteral("Lang_ItemIndex")), QStringLiteral("1"));
    EXPECT_EQ(store.readString(QStringLiteral("ParamTabTip_Checked")), QStringLiteral("False"));
    EXPECT_EQ(store.readString(QStringLiteral("ParamMenuSklad_Checked")), QStringLiteral("True"));
    EXPECT_EQ(store.readString(QStringLiteral("LastTotalSynch_Caption")), QStringLiteral("29.02.2024"));
    EXPECT_EQ(store.readString(QStringLiteral("AutoSynchMin_Tag")), QStringLiteral("1440"));
    EXPECT_EQ(store.readString(QStringLiteral("ColorMainMenu_ColorValue")), QStringLiteral("#ff8000"));

    o.LastTotalSynch = QDate(); // an emptied date stays empty, it does not fall back to anything
    writeTerminalOptions(key, o);
    EXPECT_EQ(RegistryKey(key).readString(QStringLiteral("LastTotalSynch_Caption")), QString());
    EXPECT_FALSE(readTerminalOptions(key).LastTotalSynch.isValid());
}

TEST(TerminalOptions, AValueOfTheWrongKindKeepsTheDefaultAndTheStoreKeepsIt) {
    // Two kinds of bad text: some do not parse at all ("anglicky", "ano", "včera"), others are
    // numbers just outside the range, such as 1441 minutes where 1440 is still accepted above.
    const struct Case {
        const char* name;
        const char* text;
        std::function<bool(const TerminalOptions&)> keptDefault;
    } cases[] = {
        {"Lang_ItemIndex", "anglicky", [](const TerminalOptions& o) { return o.Lang == 0; }},
        {"Lang_ItemIndex", "3", [](const TerminalOptions& o) { return o.Lang == 0; }},
        {"AutoSynchMin_Tag", "1441", [](const TerminalOptions& o) { return o.AutoSynchMin == 0; }},
        {"AutoSynchDny_Tag", "-1", [](const TerminalOptions& o) { return o.AutoSynchDny == 0; }},
        {"Parametry_Tag", "2", [](const TerminalOptions& o) { return o.Parametry == 0; }},
        {"ParamTabTip_Checked", "ano", [](const TerminalOptions& o) { return o.ParamTabTip; }},
        {"LastTotalSynch_Caption", "včera",
         [](const TerminalOptions& o) { return !o.LastTotalSynch.isValid(); }},
        {"ColorMainMenu_ColorValue", "clInactiveCaption",
         [](const TerminalOptions& o) { return o.ColorMainMenu == kInactiveCaptionColour; }},
    };
    for (const Case& c : cases) {
        const QString key = freshOptionsKey();
        RegistryKey store(key);
        store.writeString(QString::fromLatin1(c.name), QString::fromUtf8(c.text));
        // A usable neighbour, 1 instead of the default 2, shows that reading goes on past the bad
        // value.
        store.writeString(QStringLiteral("rgOnlineSynch_ItemIndex"), QStringLiteral("1"));
        // The store object is still open while readTerminalOptions opens the same key by name, so
        // the writes are flushed first.
        store.flush();
        QStringList problems;
        const TerminalOptions o = readTerminalOptions(key, &problems);
        EXPECT_TRUE(c.keptDefault(o)) << c.name << " = " << c.text;
        EXPECT_EQ(o.rgOnlineSynch, 1) << "the other values are read all the same";
        // Stops here on a wrong count, since the next lines index problems[0].
        ASSERT_EQ(problems.size(), 1) << c.name << " = " << c.text;
        EXPECT_TRUE(problems[0].contains(QString::fromLatin1(c.name))) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.text))))
            << problems[0].toStdString();
        EXPECT_EQ(RegistryKey(key).readString(QString::fromLatin1(c.name)), QString::fromUtf8(c.text));
    }
}

// The writer pads ("29.02.2024"), the reader also takes unpadded parts. The order is day first:
// "1.3.2026" is 1 March, not 3 January.
TEST(TerminalOptions, ShortDatesWithoutLeadingZerosAreRead) {
    const QString key = freshOptionsKey();
    RegistryKey store(key);
    store.writeString(QStringLiteral("LastTotalSynch_Caption"), QStringLiteral("1.3.2026"));
    store.flush();
    EXPECT_EQ(readTerminalOptions(key).LastTotalSynch, QDate(2026, 3, 1));
}

TEST(TerminalOptions, SynchronisationTimers) {
    QTimer timer;
    // 1440 min * 60 * 1000 = 86400000 ms. The timer is started first so that the 0 afterwards has
    // something running to stop.
    applyAutoSynchMinutes(timer, 1440);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 86400000);
    applyAutoSynchMinutes(timer, 0);
    EXPECT_FALSE(timer.isActive());

    // Due once at least the given number of days has passed: from 3 to 10 March is 7, due; from 4
    // March it is 6, not yet. 0 days switches the check off however old the date is.
    const QDate today(2024, 3, 10);
    const struct {
        int days;
        QDate last;
        bool due;
    } cases[] = {
        {0, QDate(2020, 1, 1), false},
        {7, QDate(2024, 3, 3), true},
        {7, QDate(2024, 3, 4), false},
        {1, today, false},
        {7, QDate(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(totalSynchDue(c.days, c.last, today), c.due)
            << c.days << " " << c.last.toString().toStdString();
}

} // namespace
