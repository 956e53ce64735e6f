/*
 * Checks what setUpProgram does to the running application: the texts of Qt's own buttons follow
 * the active language of LanguageDispatcher, and the application gets its name but no separate
 * display name. Texts are read from freshly built widgets after each switch. Language and name
 * belong to the whole process, so the fixture restores them after each test.
 */
#include "vtx/core/ProgramSetup.h"

#include "vtx/translations/MessageTable.h"
#include "vtx/translations/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace vtx;
using translations::LanguageDispatcher;

namespace {

struct QtTexts {
    QString yes, no, cancel, folderPickerCancel;
};

QtTexts qtTexts() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QFileDialog picker;
    // A native dialog would have no Qt button box for findChild to find. Should none exist, the
    // text stays empty and the comparison fails without a null access.
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    const QDialogButtonBox* pickerButtons = picker.findChild<QDialogButtonBox*>();
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
            box.button(QMessageBox::Cancel)->text(),
            pickerButtons ? pickerButtons->button(QDialogButtonBox::Cancel)->text() : QString()};
}

class ProgramSetup : public ::testing::Test {
protected:
    void TearDown() override {
        LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
        QCoreApplication::setApplicationName(name_);
    }

private:
    // Read when the fixture object is built, before the test body can change the name.
    QString name_ = QCoreApplication::applicationName();
};

TEST_F(ProgramSetup, QtsOwnButtonsAndDialogsSpeakTheActiveLanguage) {
    // Taken before setUpProgram, while Qt still shows its built-in texts; these serve as the
    // expected values for English and Romanian.
    const QtTexts english = qtTexts();
    const std::unique_ptr<translations::QtTranslations> setUp(
        core::setUpProgram(*QCoreApplication::instance(), QStringLiteral("KivoVTX")));
    struct Case {
        translations::Language language;
        QtTexts texts;
    };
    // Czech comes first and again last, to show that switching back works after languages that use
    // the built-in texts.
    const Case cases[] = {
        {translations::Czech, {"&Ano", "&Ne", "Zrušit", "Zrušit"}},
        {translations::English, english},
        {translations::Romanian, english}, // Qt ships no Romanian
        {translations::Czech, {"&Ano", "&Ne", "Zrušit", "Zrušit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageDispatcher::instance().setActiveLanguage(c.language);
        const QtTexts shown = qtTexts();
        EXPECT_EQ(shown.yes, c.texts.yes);
        EXPECT_EQ(shown.no, c.texts.no);
        EXPECT_EQ(shown.cancel, c.texts.cancel);
        EXPECT_EQ(shown.folderPickerCancel, c.texts.folderPickerCancel);
    }
    // Makes sure the reference itself was English; otherwise the cases compared with it would
    // prove nothing.
    EXPECT_EQ(english.yes, QStringLiteral("&Yes"));
}

// Qt appends a display name to every window title that does not end with it; the program sets none, so a
// title such as "KivoVTX (Jan Novák - NOVAK)" is shown as it is.
TEST_F(ProgramSetup, ProgramIsNamedWithoutADisplayNameForTitles) {
    const std::unique_ptr<translations::QtTranslations> setUp(
        core::setUpProgram(*QCoreApplication::instance(), QStringLiteral("KivoVTX")));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("KivoVTX"));
    // A display name of its own would stay when the application name changes.
    QCoreApplication::setApplicationName(QStringLiteral("Renamed"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Renamed"));
}

} // namespace
