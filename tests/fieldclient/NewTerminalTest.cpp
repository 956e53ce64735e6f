// A plant user's first day on a new terminal, through the program as `main` builds it: the first start's
// question, the settings written at once, the login name, the reader's message, the menu on 1280x800, the
// scan sound and the texts in each language.
#include "WiredTerminal.h"
#include "vtx/core/FolderEdit.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/fieldclient/MainMenuPanel.h"
#include "vtx/fieldclient/NastaveniSpojeni.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TerminalOptions.h"
#include "vtx/fieldclient/TfrmLogin.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/TableRows.h"
#include "vtx/translations/MessageTable.h"
#include "vtx/vtxdbcore/DemoTerminal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSoundEffect>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using test::waitUntil;
using test::WiredSetup;
using test::WiredTerminal;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Opens the key anew on each call. Tests write options through it before they build a
// WiredTerminal, so that the program finds them at its start.
RegistryKey options() {
    return RegistryKey(mainFormOptionsKey(kKlicKivoVTX));
}

// A new terminal: no working copy yet and nothing stored of its own; what a test stores goes with it.
class NewTerminal : public ::testing::Test {
protected:
    // Clearing before the test as well as after it also removes what an earlier run left behind
    // when it was killed before TearDown.
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }
    static void forget() {
        // Without this file the next start finds no working copy and behaves like a first start.
        QFile::remove(QDir(dataFolder()).filePath(S("Vortanex.db")));
        QSettings settings(S("Qorv"), S("KivoVTX"));
        settings.remove(S("frmMain"));
        settings.remove(S("frmLogin"));
        // Writes the removals out at once, so that key objects opened later do not find the old
        // values.
        settings.sync();
    }
};
using NewTerminalDeathTest = NewTerminal;

// A check box or radio button takes a click only on its box and text, at its left.
void click(QAbstractButton* button) {
    // On null this leaves only the helper; the calling test goes on with a failure recorded.
    ASSERT_TRUE(button);
    const bool boxed = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    // A null point makes QTest click the centre. A stretched check box has empty space there, so
    // boxed buttons are clicked 6 pixels from the left at half height.
    QTest::mouseClick(button, Qt::LeftButton, {}, boxed ? QPoint(6, button->height() / 2) : QPoint());
    // Lets whatever the click has queued run before the caller checks the result.
    QCoreApplication::processEvents();
}

// Message boxes shown, as "title: text".
QStringList texts(const test::ScriptedMessageBoxes& boxes) {
    QStringList shown;
    for (const auto& box : boxes.shown())
        shown << box.title + S(": ") + box.text;
    return shown;
}

int rowsOf(db::Database& local, const char* table) {
    const db::TableDef& def = db::Catalogue::local().require(QLatin1String(table));
    // Fetches just the first field of the definition, as only the number of rows matters; the
    // table must define at least one field.
    return int(test::tableRows(local, def, {def.fields.first().name}).size());
}

TEST_F(NewTerminal, AFreshDemoTerminalAsksForTheTotalSynchronisationThatFillsItsLists) {
    // Has to run before the terminal is built, since the program opens the data that this sets up.
    ASSERT_TRUE(vtxdb::setUpDemoTerminal());
    EXPECT_FALSE(vtxdb::setUpDemoTerminal()) << "a terminal set up already is left as it is";
    WiredTerminal t;
    db::Database& local = *t.form().connections().NxDbMain();
    // The lists start empty, so the rows counted at the end can only come from the
    // synchronisation.
    EXPECT_EQ(rowsOf(local, "m_Stroje"), 0);
    // Queued before waitUntil lets events run, so the answer is ready when the question appears.
    t.boxes.answer({core::MessageButton::Yes});
    // The line break in this text is "\n\r", in that order, and the comparison is exact.
    const QString question = S("KivoVTX: Je naplánované spuštění celkové synchronizace.\n\rChcete spustit?");
    ASSERT_TRUE(waitUntil([&] { return texts(t.boxes).contains(question); }))
        << texts(t.boxes).join(S(" | ")).toStdString();
    // The time of the last total synchronisation becomes valid once one has run, so the tables are
    // counted only after that. It gets a longer limit than the question because it fills whole
    // lists.
    ASSERT_TRUE(waitUntil([&] { return t.form().TabParametry->lastTotalSynch().isValid(); }, 60000))
        << texts(t.boxes).join(S(" | ")).toStdString();
    for (const char* table : {"m_Stroje", "m_TypHlas", "m_MatCis"})
        EXPECT_GT(rowsOf(local, table), 0) << table;
}

// The child process changes options on the settings page and is killed at once, without any ending.
TEST_F(NewTerminalDeathTest, AnOptionIsKeptWhenTheProcessIsKilledRightAfterTheChange) {
    // The block runs in a child process. SIGKILL cannot be caught, so no destructor and no orderly
    // ending gets to save anything: only what was written at the moment of the change survives.
    // Ctrl+A makes the typed 15 replace the old number instead of being added to it, and Return
    // completes the entry.
    EXPECT_EXIT(
        {
            WiredTerminal t;
            t.clickMenu("btnParametry");
            ParametryPage& page = *t.form().TabParametry;
            page.PageControlParametry->setCurrentWidget(page.TabSheet12);
            click(page.ParamNoveHlas);
            page.AutoSynchMin->setFocus();
            QTest::keyClick(page.AutoSynchMin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(page.AutoSynchMin, S("15"));
            QTest::keyClick(page.AutoSynchMin, Qt::Key_Return);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Back in the parent process, the values are read from the store. A missing one becomes an
    // empty string and fails the comparison.
    EXPECT_EQ(options().readString(S("ParamNoveHlas_Checked")).value_or(QString()).toStdString(), "True");
    EXPECT_EQ(options().readString(S("AutoSynchMin_Tag")).value_or(QString()).toStdString(), "15");
}

TEST_F(NewTerminal, TheLastUsersNameIsSelectedAndOnlyALoginThatSucceededIsRemembered) {
    // Reads the store again on each call, so it shows what was saved and not what the login form
    // holds.
    const auto lastUser = [] {
        return RegistryKey(kKlicFrmLogin).readString(S("JmenoUISreg_Text")).value_or(QString()).toStdString();
    };
    struct Case {
        const char* typed;
        const char* password;
        bool refused;
        const char* remembered;
    } cases[] = {{"DVORAK", "spatne", true, "NOVAK"}, {"DVORAK", "dvorak", false, "DVORAK"}};
    for (const Case& c : cases) {
        // Each pass starts from NOVAK, so a remembered DVORAK can only come from the login in that
        // pass.
        RegistryKey(kKlicFrmLogin).writeString(S("JmenoUISreg_Text"), S("NOVAK"));
        WiredSetup setup;
        setup.user.clear();
        // Set before the terminal is built, because the login takes place while it starts. The
        // reference to c stays valid, as the terminal ends with the pass.
        setup.login = [&c](TfrmLogin& login) {
            QLineEdit* name = login.JmenoUIS->lineEdit();
            EXPECT_EQ(name->text().toStdString(), "NOVAK");
            // With the offered name selected, typing DVORAK gives DVORAK; without the selection
            // the new letters would be added to NOVAK.
            EXPECT_EQ(name->selectedText().toStdString(), "NOVAK") << "typing replaces the offered name";
            EXPECT_TRUE(name->hasFocus() || login.JmenoUIS->hasFocus());
            QTest::keyClicks(name, QLatin1String(c.typed));
            EXPECT_EQ(login.JmenoUIS->currentText().toStdString(), c.typed);
            QTest::keyClicks(login.Password, QLatin1String(c.password));
            QTest::mouseClick(login.btnOK, Qt::LeftButton);
        };
        WiredTerminal t(setup);
        if (c.refused) {
            // A refused login reports the error and ends the program, and the name typed with the
            // wrong password is not remembered: the store still says NOVAK.
            EXPECT_TRUE(texts(t.boxes).contains(S("KivoVTX: Chybné uživatelské jméno nebo heslo")));
            EXPECT_TRUE(t.form().terminated());
            // The form has already asked to end, so the event loop returns with the failure code
            // instead of waiting for events.
            EXPECT_EQ(QCoreApplication::exec(), EXIT_FAILURE) << "the program ends";
        } else {
            EXPECT_TRUE(t.form().Panel->isVisible());
        }
        EXPECT_EQ(lastUser(), c.remembered) << c.typed << "/" << c.password;
    }
}

TEST_F(NewTerminal, AReaderThatCannotStartSaysWhyAndWhereToSetIt) {
    WiredTerminal t;
    t.clickMenu("btnNoveHlas");
    auto* reader = t.form().findChild<QAbstractButton*>(S("btnBarcodeStroj"));
    click(reader);
    // Both messages end with this same hint; only the reason in front of it differs.
    const QString where =
        S("Čtečku nastavíte v „Ostatní“, záložka „Parametry“: „čtečka čárových kódů“ a složka "
          "„čtečka“.");
    // back() on an empty list is undefined, so the test stops here if no message was shown.
    ASSERT_FALSE(t.boxes.shown().isEmpty());
    EXPECT_EQ(
        t.boxes.shown().back().text.toStdString(),
        (S("Čtečka čárových kódů „webcam“ nemá nastavenou složku programu čtečky.\n") + where).toStdString());
    // Kept so that the messages added from here on can be counted exactly.
    const qsizetype shown = t.boxes.shown().size();

    t.boxes.answer({core::MessageButton::Yes}); // the report is cancelled
    // Leaves the open report, which asks first and takes the Yes queued above, so that the menu
    // can be used again.
    click(t.form().findChild<QAbstractButton*>(S("LMDButton5")));
    t.clickMenu("btnParametry");
    core::FolderEdit& folder = *t.form().TabParametry->WebcamAppPath;
    folder.edit->setFocus();
    QTest::keyClicks(folder.edit, S("/opt/ctecka"));
    // Return completes the entry of the folder, so that the reader finds it when the report is
    // opened again.
    QTest::keyClick(folder.edit, Qt::Key_Return);
    t.clickMenu("btnNoveHlas");
    click(reader);
    EXPECT_EQ(t.boxes.shown().size(), shown + 2) << "the question on cancelling, then the reader's message";
    // A folder is set now, so the reason changes from a missing folder to one without any of the
    // known readers.
    EXPECT_EQ(
        t.boxes.shown().back().text.toStdString(),
        (S("Složka čtečky „/opt/ctecka“ neobsahuje žádnou ze čteček KATANSHI, ZBAR, BCWEBCAM, FUN2D.\n") +
         where)
            .toStdString());
}

// Every visible button of the menu lies inside the form, whole and on one line, and the menu does not scroll.
void expectMenuFits(TfrmMain& form, const std::string& trace) {
    MainMenuPanel& menu = *form.Panel;
    const auto* scroll = menu.findChild<QScrollArea*>(S("PanelPosuv"));
    ASSERT_TRUE(scroll);
    // A maximum of 0 means that the content is no taller than the visible area, so there is
    // nothing to scroll.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << trace;
    int buttons = 0;
    for (QPushButton* b : menu.findChildren<QPushButton*>()) {
        // Menus differ between installation codes; buttons hidden in this one have no meaningful
        // position and are skipped.
        if (!b->isVisibleTo(&form))
            continue;
        ++buttons;
        const std::string name = trace + " " + b->objectName().toStdString();
        // Buttons are nested in groups and a scroll area, so their corner is first converted to
        // the form's coordinates.
        EXPECT_TRUE(form.rect().contains(QRect(b->mapTo(&form, QPoint(0, 0)), b->size()))) << name;
        // A button narrower than its size hint would cut off its caption.
        EXPECT_GE(b->width(), b->sizeHint().width()) << name;
        EXPECT_FALSE(b->text().contains(QLatin1Char('\n'))) << name;
        // geometry() is relative to the parent, so here it can be compared with the group's own
        // rectangle without conversion.
        if (auto* group = qobject_cast<QGroupBox*>(b->parentWidget())) {
            EXPECT_TRUE(group->rect().contains(b->geometry())) << name;
        }
    }
    // Without this the check would also pass for a menu in which the loop found no visible button
    // at all.
    EXPECT_GT(buttons, 3) << trace;
}

TEST_F(NewTerminal, EveryMenuOfTheInstallationCodesFits1280x800WithoutScrolling) {
    for (const char* code : {"", "200010", "150884", "200027"}) {
        // Stored before the terminal is built, so that it applies from the start of each pass; the
        // empty code stands for an installation without one.
        options().writeString(S("ParamMenuSklad_Checked"), S("True"));
        WiredSetup setup;
        setup.installationCode = QLatin1String(code);
        WiredTerminal t(setup);
        // Lets pending layout work finish, so that the positions measured next are final.
        QCoreApplication::processEvents();
        expectMenuFits(t.form(), std::string("installation ") + code);
    }
}

TEST_F(NewTerminal, AScanPlaysItsSound) {
    options().writeString(S("paramCtecka_ItemIndex"), S("1"));
    WiredTerminal t;
    t.clickMenu("btnNoveHlas");
    t.scan(t.form().findChild<QPushButton*>(S("btnBarcodeStroj")), S("LIS-01"));
    const QSoundEffect* sound = t.form().Zvuky->effect(SoundPlayer::Barcode);
    ASSERT_TRUE(sound);
    // QSoundEffect loads its wave in the background. Waiting until it leaves Loading makes the
    // next check tell Ready from Error instead of reading an unfinished state.
    EXPECT_TRUE(waitUntil([&] { return sound->status() != QSoundEffect::Loading; }));
    EXPECT_EQ(sound->status(), QSoundEffect::Ready) << "the wave decodes";
}

// The captions of a part of the main form that are words (not numbers, codes, colours or values).
QStringList captionsOf(QWidget* root) {
    QStringList captions;
    const auto add = [&captions](const QString& text) {
        // Two letters in a row make a word: "Parametry" counts, "12:30" does not. Colour values
        // need the second test, since "#FFCC00" contains letters side by side.
        if (text.contains(QRegularExpression(S("\\p{L}{2}"))) && !text.startsWith(QLatin1Char('#')))
            captions << text;
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Check boxes, radio buttons and push buttons are all QAbstractButton, so this one branch
        // covers them.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w))
            add(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title());
    }
    return captions;
}

TEST_F(NewTerminal, EveryTextOfTheMenuAndTheSettingsIsInEachLanguage) {
    // First the tables themselves: each entry needs three texts, with the second and third not
    // empty.
    for (const char* form : {"TfrmMain", "TfrmLogin", "TfrmDetectNX", "TDMcheckTableNX3", "TfrmVyberSklad",
                             "TfrmVyberSkladOffline"}) {
        const translations::MessageTable& table = translations::MessageTable::of(QLatin1String(form));
        for (const QString& name : table.names()) {
            const QStringList texts = table.entry(name);
            EXPECT_TRUE(texts.size() == 3 && !texts[1].isEmpty() && !texts[2].isEmpty())
                << form << " " << name.toStdString();
        }
    }

    WiredTerminal t;
    t.clickMenu("btnParametry");
    const translations::MessageTable& table = translations::MessageTable::of(S("TfrmMain"));
    // Now the other way round, from the screen to the table: a caption that was never entered in
    // the table cannot show up in the loop above, only here.
    for (QWidget* part :
         {static_cast<QWidget*>(t.form().Panel), static_cast<QWidget*>(t.form().TabParametry)})
        for (const QString& caption : captionsOf(part)) {
            const QStringList texts = table.textsOf(caption);
            EXPECT_TRUE(texts.size() == 3 && !texts[1].isEmpty() && !texts[2].isEmpty())
                << caption.toStdString();
        }

    // English, chosen on the settings page, is all the menu and the closing question show.
    ParametryPage& page = *t.form().TabParametry;
    // The language list must be on the visible tab to receive the mouse click.
    page.PageControlParametry->setCurrentWidget(page.TabSheet12);
    click(page.Lang->item(1));
    EXPECT_EQ(t.form().Panel->btnKonec->text().toStdString(), "END");
    EXPECT_EQ(t.form().Panel->GroupHlas->title().toStdString(), "Reports");
    EXPECT_EQ(page.ParamNoveHlas->text().toStdString(), "alert of a new report");
    // The No keeps the program running after the closing question, so the language can be switched
    // back below.
    t.boxes.answer({core::MessageButton::No});
    click(t.form().Panel->btnKonec);
    EXPECT_EQ(t.boxes.shown().back().text.toStdString(), "Do you really want to end the program?");
    // Going back to item 0 must restore the first language at once, so the switch works in both
    // directions without a restart.
    click(page.Lang->item(0));
    EXPECT_EQ(t.form().Panel->btnKonec->text().toStdString(), "KONEC");
}

} // namespace
