/*
 * Parses small tables of tab-separated lines, each a key followed by Czech, English and Romanian
 * texts, and checks lookup by number, by name and by Czech caption. An absent translation falls
 * back to Czech, and an absent key comes back as the key itself. The active language lives in the
 * shared LanguageDispatcher instance, so it outlasts a test.
 */
#include "vtx/translations/MessageTable.h"

#include "vtx/platform/Error.h"

#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::translations;

TEST(MessageTable, ActiveLanguageWithCzechFallback) {
    const MessageTable table = MessageTable::parse(
        QStringLiteral("# comment\nIDS_1\tAno\tYes\tDa\nIDS_2\tJen česky\nIDS_3\tŘádek\\n\\rdruhý\t\t\n"),
        QStringLiteral("t"));
    LanguageDispatcher& languages = LanguageDispatcher::instance();
    languages.setActiveLanguage(English);
    EXPECT_EQ(table.text(1), QStringLiteral("Yes"));
    EXPECT_EQ(table.text(2), QStringLiteral("Jen česky"));
    // The table spells the line feed and carriage return as escapes of two characters each;
    // parsing turns them into the real ones.
    EXPECT_EQ(table.text(3), QStringLiteral("Řádek\n\rdruhý")) << "an empty English text falls back";
    EXPECT_EQ(table.text(1, Romanian), QStringLiteral("Da"));
    EXPECT_EQ(table.text(99), QStringLiteral("IDS_99"));
    // 7 is not a language, so the dispatcher settles on Czech.
    languages.setActiveLanguage(7);
    EXPECT_EQ(languages.activeLanguage(), Czech);
    EXPECT_EQ(table.text(1), QStringLiteral("Ano"));
}

TEST(MessageTable, FormsNameTheirOwnTexts) {
    const MessageTable table = MessageTable::parse(
        QStringLiteral("strsErrPort\tŠpatný port\tBad port\nIDS_07\tSedm\n"), QStringLiteral("t"));
    EXPECT_EQ(table.text(QStringLiteral("strsErrPort"), English), QStringLiteral("Bad port"));
    // The line ends after the English text, so Romanian gets the Czech one.
    EXPECT_EQ(table.text(QStringLiteral("strsErrPort"), Romanian), QStringLiteral("Špatný port"));
    EXPECT_EQ(table.text(QStringLiteral("strsMissing")), QStringLiteral("strsMissing"));
    // IDS_ keys are matched by number, so IDS_07 answers to 7.
    EXPECT_EQ(table.text(7), QStringLiteral("Sedm"));
    EXPECT_EQ(languageOf(0), Czech);
    EXPECT_EQ(languageOf(3), Romanian);
}

TEST(MessageTable, CaptionsAreTranslatedByTheirCzechText) {
    const MessageTable table = MessageTable::parse(
        QStringLiteral(
            "IDS_45\tHlášení\tReports\tRapoarte\nGroupHlas\tHlášení\tNotices\nbtnZpet\tZpět\tBack\n"),
        QStringLiteral("t"));
    EXPECT_EQ(table.translated(QStringLiteral("Hlášení"), English), QStringLiteral("Reports"))
        << "the first entry with the text";
    EXPECT_EQ(table.translated(QStringLiteral("Zpět"), Romanian), QStringLiteral("Zpět")) << "falls back";
    EXPECT_EQ(table.translated(QStringLiteral("Jinde"), English), QStringLiteral("Jinde"));
    // A text the line lacks is left out: two entries here, not three.
    EXPECT_EQ(table.textsOf(QStringLiteral("Zpět")),
              (QStringList{QStringLiteral("Zpět"), QStringLiteral("Back")}));
    EXPECT_TRUE(table.textsOf(QStringLiteral("Jinde")).isEmpty());
}

TEST(MessageTable, BadLinesAndMissingTablesAreNamed) {
    // In turn: letters in place of the number, no number, a name starting with a digit, and four
    // texts where three fit.
    for (const char* bad : {"IDS_x\tB", "IDS_\tB", "3x\tB", "name\tA\tB\tC\tD"}) {
        try {
            MessageTable::parse(QStringLiteral("IDS_1\tA\n") + QLatin1String(bad), QStringLiteral("f.msg"));
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("f.msg, line 2:")))
                << e.message().toStdString();
        }
    }
    EXPECT_THROW(MessageTable::of(QStringLiteral("NoSuchForm")), Error);
    EXPECT_TRUE(MessageTable::of(QStringLiteral("TfrmMain")).contains(13));
}
