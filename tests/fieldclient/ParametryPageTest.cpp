/*
 * Drives the terminal's settings page through its own widgets and checks what it shows, which
 * signals it sends and what it leaves in the registry. A test builds a page on the fixture's
 * program key and clock, and calls restoreOptions before it uses the widgets, because that call
 * fills them from the stored values and applies the language. Persistence is shown by building a
 * second page on the same key. The active language lives in a singleton shared by the whole
 * process.
 */
#include "vtx/fieldclient/ParametryPage.h"

#include "FreshSettingsKey.h"
#include "vtx/core/FolderEdit.h"
#include "vtx/fieldclient/ColorBox.h"
#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/NastaveniSpojeni.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"
#include "vtx/translations/MessageTable.h"
#include "vtx/translations/StoredLanguage.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using translations::LanguageDispatcher;

namespace {

class ParametryPageTest : public ::testing::Test {
protected:
    // The singleton outlives the fixture, so a test that ends in Romanian or English would pass
    // that language on to the next one, where Czech captions such as "dotázat se" are compared.
    void TearDown() override { LanguageDispatcher::instance().setActiveLanguage(translations::Czech); }

    QString programKey = freshProgramKey();
    ManualClock clock{QDateTime(QDate(2024, 3, 10), QTime(8, 0))};
    test::ScriptedMessageBoxes boxes;
};

// Delivers one double-click event straight to the widget, without the presses and releases a real
// mouse would add. sendEvent runs the handlers before it returns, so the result can be checked on
// the next line, and the page need not be shown.
void doubleClick(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

TEST_F(ParametryPageTest, ATerminalWithoutStoredValuesStartsWithTheDesignValues) {
    // Starting from English gives the Czech check below its meaning: restoreOptions has to switch
    // the language itself when nothing is stored.
    LanguageDispatcher::instance().setActiveLanguage(translations::English);
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(page.Lang->itemIndex(), 0);
    EXPECT_EQ(LanguageDispatcher::instance().activeLanguage(), translations::Czech);
    EXPECT_EQ(page.rgOnlineSynch->item(page.rgOnlineSynch->itemIndex())->text(),
              QStringLiteral("dotázat se"));
    for (QCheckBox* shown : {page.ParamMenuHlas, page.ParamMenuPrace, page.ParamMenuDiag, page.ParamMenuPoh,
                             page.ParamMenuStroje, page.ParamTabTip})
        EXPECT_TRUE(shown->isChecked()) << shown->objectName().toStdString();
    EXPECT_FALSE(page.ParamMenuSklad->isChecked());
    EXPECT_EQ(page.lVerze->text(), QStringLiteral("16.03"));
    EXPECT_EQ(page.lDatVerze->text(), QStringLiteral("15.07.2016"));
    EXPECT_EQ(page.dataVersionDate(), QDate(2016, 7, 15));
    EXPECT_FALSE(page.testMode());
    EXPECT_EQ(textColour(page.Parametry), QColor(0xA0, 0xA0, 0xA4));
}

TEST_F(ParametryPageTest, OptionsSurviveARestartAndTheStoredLanguageBecomesActive) {
    {
        // The block destroys the first page before the second is built, so the values can reach
        // the second one through the registry alone.
        ParametryPage page(programKey, clock);
        page.restoreOptions();
        // The list index is one below the language number: index 2 is Romanian, which
        // languageChanged reports as 3.
        page.Lang->item(2)->click();
        page.rgOnlineSynch->item(1)->click();
        page.ParamMenuSklad->setChecked(true);
        page.ParamCasZklavesnice->setChecked(true);
        page.WebcamAppPath->setPath(QStringLiteral("/opt/zbar"));
        page.video0->trigger();
        page.AutoSynchMin->setValue(30);
        page.AutoSynchDny->setValue(14);
        page.storeOptions();
    }
    {
        // The data version belongs to the table check; the page shows what it stored.
        ulozitVerziDat(mainFormOptionsKey(programKey), {QStringLiteral("19.03"), QDate(2019, 9, 30)});
    }
    // The click above left Romanian active in the whole process. Going back to Czech makes the
    // restore do the switch, otherwise the check would pass without it.
    LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
    ParametryPage page(programKey, clock);
    QList<int> languages;
    QObject::connect(&page, &ParametryPage::languageChanged, [&](int language) { languages << language; });
    page.restoreOptions();
    EXPECT_EQ(LanguageDispatcher::instance().activeLanguage(), translations::Romanian);
    EXPECT_EQ(languages, QList<int>{3});
    const TerminalOptions o = page.options();
    EXPECT_EQ(o.rgOnlineSynch, 1);
    EXPECT_TRUE(o.ParamMenuSklad && o.ParamCasZklavesnice && o.video0);
    EXPECT_FALSE(o.video1) << "the camera sources are one choice";
    EXPECT_EQ(o.WebcamAppPath, QStringLiteral("/opt/zbar"));
    EXPECT_EQ(o.AutoSynchMin, 30);
    EXPECT_EQ(o.AutoSynchDny, 14);
    EXPECT_EQ(o.LastTotalSynch, clock.today()) << "switching the total synchronisation on dated it";
    EXPECT_EQ(page.lDatVerze->text(), QStringLiteral("30.09.2019"));
    EXPECT_EQ(page.dataVersion(), QStringLiteral("19.03"));
}

TEST_F(ParametryPageTest, AStoredValueOfTheWrongKindIsShownOnceAndTheRestIsRead) {
    RegistryKey store(mainFormOptionsKey(programKey));
    store.writeString(QStringLiteral("AutoSynchMin_Tag"), QStringLiteral("deset"));
    store.writeString(QStringLiteral("ParamNoveHlas_Checked"), QStringLiteral("True"));
    // The store object stays open until the test ends, so the values are written out here, before
    // the page reads the same key.
    store.flush();
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("KivoVTX"));
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("\"deset\"")));
    EXPECT_EQ(page.AutoSynchMin->value(), 0);
    EXPECT_TRUE(page.ParamNoveHlas->isChecked());
}

TEST_F(ParametryPageTest, DoubleClickOnParametrySwitchesTheTestModeAndItIsStored) {
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    doubleClick(page.Parametry);
    EXPECT_TRUE(page.testMode());
    EXPECT_EQ(textColour(page.Parametry), QColor(Qt::red));
    page.storeOptions();
    EXPECT_EQ(RegistryKey(mainFormOptionsKey(programKey)).readString(QStringLiteral("Parametry_Tag")),
              QStringLiteral("1"));
    {
        ParametryPage restarted(programKey, clock);
        restarted.restoreOptions();
        EXPECT_TRUE(restarted.testMode());
        EXPECT_EQ(textColour(restarted.Parametry), QColor(Qt::red));
    }
    doubleClick(page.Parametry);
    EXPECT_FALSE(page.testMode());
    EXPECT_EQ(textColour(page.Parametry), QColor(0xA0, 0xA0, 0xA4));
}

TEST_F(ParametryPageTest, ChoosingALanguageSwitchesEveryFormOnlyWhenItDiffers) {
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    QList<int> languages;
    QObject::connect(&page, &ParametryPage::languageChanged, [&](int language) { languages << language; });
    int switches = 0;
    // The page is given as the context object, so the connection ends with it. The dispatcher
    // lives on, and TearDown switches the language again when the captured counter is already
    // gone.
    QObject::connect(&LanguageDispatcher::instance(), &LanguageDispatcher::activeLanguageChanged, &page,
                     [&] { ++switches; });
    page.Lang->item(1)->click();
    EXPECT_EQ(LanguageDispatcher::instance().activeLanguage(), translations::English);
    LanguageDispatcher::instance().setActiveLanguage(translations::Czech); // switched elsewhere meanwhile
    // Called directly since the selection has not moved: the page compares it with the active
    // language, so this call switches back to English and the second one finds nothing to do.
    page.LangPropertiesChange();
    EXPECT_EQ(LanguageDispatcher::instance().activeLanguage(), translations::English);
    page.LangPropertiesChange();
    page.Lang->item(0)->click();
    EXPECT_EQ(LanguageDispatcher::instance().activeLanguage(), translations::Czech);
    // Traced: click to English 1, outside switch to Czech 2, reapplied English 3, repeated call
    // none, click to Czech 4. The page reports its own three, 2, 2 and 1, and not the outside one.
    EXPECT_EQ(switches, 4);
    EXPECT_EQ(languages, (QList<int>{2, 2, 1}));
}

// The detection dialog may open before the page is restored; it reads the language the page last applied.
TEST_F(ParametryPageTest, TheAppliedLanguageIsStoredInTheProgramsNumbering) {
    // A value other than the default is put there first, so finding Czech after the restore proves
    // that the page wrote it. The page's own selection is not taken from this value.
    RegistryKey(programKey).writeInteger(QStringLiteral("Lang"), translations::Romanian);
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    EXPECT_EQ(translations::storedLanguage(programKey), translations::Czech);
    page.Lang->item(1)->click();
    EXPECT_EQ(translations::storedLanguage(programKey), translations::English);
    page.Lang->item(2)->click();
    EXPECT_EQ(translations::storedLanguage(programKey), translations::Romanian);
}

TEST_F(ParametryPageTest, MenuOptionsTellTheMainFormWhatToShow) {
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    QList<std::pair<QString, bool>> announced;
    QObject::connect(&page, &ParametryPage::menuGroupVisibilityChanged,
                     [&](const QString& name, bool visible) {
                         announced.append({name, visible});
                     });
    const std::pair<QCheckBox*, const char*> options[] = {
        {page.ParamMenuHlas, "GroupHlas"},   {page.ParamMenuPrace, "GroupPrace"},
        {page.ParamMenuDiag, "GroupDiag"},   {page.ParamMenuPoh, "GroupPoh"},
        {page.ParamMenuSklad, "GroupSklad"}, {page.ParamMenuStroje, "btnStroje"},
    };
    for (const auto& [option, shows] : options) {
        announced.clear();
        // Read before the click because the defaults differ: ParamMenuSklad starts off, so its
        // click announces true, while the other five start on and announce false.
        const bool before = option->isChecked();
        option->click();
        const QList<std::pair<QString, bool>> expected{{QString::fromLatin1(shows), !before}};
        EXPECT_EQ(announced, expected) << shows;
    }
}

TEST_F(ParametryPageTest, SynchronisationSettingsDriveTheTimersAndTheLastTotalDate) {
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    QList<int> minutes, days;
    QObject::connect(&page, &ParametryPage::autoSynchMinutesChanged, [&](int n) { minutes << n; });
    QObject::connect(&page, &ParametryPage::autoSynchDaysChanged, [&](int n) { days << n; });
    page.AutoSynchMin->setValue(15);
    // One day has 24 * 60 = 1440 minutes; 2000 is cut to that limit, and the signal carries the
    // cut value.
    page.AutoSynchMin->setValue(2000);
    EXPECT_EQ(minutes, (QList<int>{15, 1440})) << "at most once a day";

    page.AutoSynchDny->setValue(7);
    EXPECT_EQ(page.lastTotalSynch(), QDate(2024, 3, 10));
    EXPECT_EQ(page.LastTotalSynch->text(), QStringLiteral("10.03.2024"));
    // 86400 seconds are one day, so the clock now says 11 March and a new stamp would be told from
    // the old one.
    clock.advance(86400);
    page.AutoSynchDny->setValue(3);
    EXPECT_EQ(page.lastTotalSynch(), QDate(2024, 3, 10)) << "a date already there stays";
    page.AutoSynchDny->setValue(0);
    EXPECT_FALSE(page.lastTotalSynch().isValid());
    EXPECT_TRUE(page.LastTotalSynch->text().isEmpty());
    EXPECT_EQ(days, (QList<int>{7, 3, 0}));
}

TEST_F(ParametryPageTest, AnInventoryOnlyInstallationSeesOnlyTheMenuColour) {
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    // isHidden is used since the page is not shown in this test: it tells whether the widget
    // itself was hidden, where isVisible would be false for a widget in an unshown window.
    EXPECT_TRUE(page.ColorMainMenu->isHidden());
    page.applyInstallation(TInstalace{QStringLiteral("200010"), false, false});
    EXPECT_TRUE(page.ColorMainMenu->isHidden());
    EXPECT_FALSE(page.ParamMenuHlas->isHidden());

    page.applyInstallation(TInstalace{QStringLiteral("200027"), false, true});
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             page.ParamHierStroje, page.ParamUisJePracovnik, page.AutoSynchMin, page.cbAutoSynchHlas,
             page.cbAutoSynchPrevence, page.lKazdou, page.lMinutu, page.ParamNoveHlas,
             page.ParamCasZklavesnice, page.ParamMenuHlas, page.ParamMenuPrace, page.ParamMenuDiag,
             page.ParamMenuPoh, page.ParamMenuSklad, page.ParamMenuStroje})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(page.ColorMainMenu->isHidden());
    EXPECT_FALSE(page.GroupBox7->isHidden());
    EXPECT_FALSE(page.rgOnlineSynch->isHidden());

    QList<QColor> colours;
    QObject::connect(&page, &ParametryPage::colorMainMenuChanged, [&](const QColor& c) { colours << c; });
    page.ColorMainMenu->setColorValue(QColor(Qt::yellow));
    page.Default1->trigger();
    EXPECT_EQ(colours, (QList<QColor>{QColor(Qt::yellow), kInactiveCaptionColour}));
}

TEST_F(ParametryPageTest, TheFirstSubPageShowsTheCentralAliasEachTimeItIsShown) {
    UlozitNastaveni2(programKey, {2, QStringLiteral("local server"), QStringLiteral("Centrala"), 16000});
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    page.show();
    EXPECT_EQ(page.VTXdb->text(), QStringLiteral("Centrala"));
    // The alias is changed while another sub-page is in front, so the new text can come from
    // nothing but the return to TabSheet9, which reads the settings again.
    page.PageControlParametry->setCurrentWidget(page.TabSheet12);
    UlozitNastaveni2(programKey, {2, QStringLiteral("local server"), QStringLiteral("Zavod2"), 16000});
    page.PageControlParametry->setCurrentWidget(page.TabSheet9);
    EXPECT_EQ(page.VTXdb->text(), QStringLiteral("Zavod2"));
}

TEST_F(ParametryPageTest, TheOnScreenKeyboardStartsOnlyWhenSwitchedOnAndConfigured) {
    QTemporaryDir dir;
    const QString started = dir.filePath(QStringLiteral("started"));
    ParametryPage page(programKey, clock);
    page.restoreOptions();
    // ParamTabTip is on by default, so the refusal here comes from the missing command.
    EXPECT_FALSE(page.SpustitTabTip()) << "no keyboard is configured by default";
    // Uses touch as the command, so the start leaves a file as proof; the quotes keep a path with
    // spaces together.
    page.TabTipCommand->setText(QStringLiteral("touch \"%1\"").arg(started));
    page.ParamTabTip->setChecked(false);
    EXPECT_FALSE(page.SpustitTabTip());
    page.ParamTabTip->setChecked(true);
    ASSERT_TRUE(page.SpustitTabTip());
    // The command runs as a process of its own and may finish later. The loop waits for the file
    // in steps of 50 ms, up to 100 * 50 ms = 5 s, and stops as soon as it exists.
    for (int i = 0; i < 100 && !QFile::exists(started); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(started));
}

} // namespace
