/*
 * Runs the main form through its menu, its start and its end. The start-up tests point the data
 * folder setting at a temporary folder, open the working copy and call FormShow or FormCreate
 * directly; a run that ends itself is then recognised by the exit code that
 * QCoreApplication::exec() returns. Message boxes are answered by a ScriptedMessageBoxes object,
 * which has to exist before the call that would show one. Settings outlive the form that reads
 * them, so the tests remove those they wrote.
 */
#include "vtx/fieldclient/TfrmMain.h"

#include "LocalUsers.h"
#include "NoDetectionDialog.h"
#include "vtx/db/RowInserter.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/ColorBox.h"
#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/TDMcheckTableNX3.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/platform/PasswordHash.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

namespace {

// KONEC has two stages: an open entry sheet refuses it outright, without a question; only when no
// sheet is open does the program ask, and only Yes closes the form.
TEST(TfrmMain, KonecIsRefusedWhileAnEntrySheetIsOpenAndAskedOtherwise) {
    test::NoDetectionDialog chooser;
    test::ScriptedMessageBoxes boxes;
    // Declared before the form, like the chooser, so that both outlive the form they are handed
    // to.
    TPrihlaseni prihlaseni;
    TfrmMain form(StartupOptions{}, chooser, prihlaseni);
    form.show();

    form.PageControl1->showSheet(QStringLiteral("TabZapisPrace"));
    form.Panel->btnKonec->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Ukončete nebo zrušte rozpracované zápisy!"));
    EXPECT_TRUE(form.isVisible());

    form.SkrytZalozky();
    // The answer has to be set before the click, because the question is asked and answered inside
    // it.
    boxes.answer({core::MessageButton::No});
    form.Panel->btnKonec->click();
    // The earlier refusal is still in the list of shown boxes, so the question is the last one.
    EXPECT_EQ(boxes.shown().last().text, QStringLiteral("Chcete opravdu ukončit program?"));
    EXPECT_TRUE(form.isVisible());

    boxes.answer({core::MessageButton::Yes});
    form.Panel->btnKonec->click();
    EXPECT_FALSE(form.isVisible());
}

// A button needs both the layout's consent and an existing screen. The default options allow the
// report group, yet it stays hidden until one of its buttons has a screen; the other button of the
// group remains hidden even then.
TEST(TfrmMain, MenuOffersOnlyScreensThatExist) {
    MainMenuPanel panel;
    panel.apply(menuLayout(TerminalOptions{}, TInstalace{}));
    // isVisible() is false for any child of a hidden window, so the panel is shown before the
    // checks.
    panel.show();
    EXPECT_FALSE(panel.GroupHlas->isVisible()) << "no report screen yet";
    panel.setScreenAvailable(QStringLiteral("btnNoveHlas"), true);
    EXPECT_TRUE(panel.GroupHlas->isVisible());
    EXPECT_TRUE(panel.button(QStringLiteral("btnNoveHlas"))->isVisible());
    EXPECT_FALSE(panel.button(QStringLiteral("btnUlozeneHlas"))->isVisible());
    // KONEC was given no screen; it does not depend on one.
    EXPECT_TRUE(panel.btnKonec->isVisible());
}

// Every group shown on a 800-pixel screen: no menu button lies over another, KONEC stays in view, and each
// button can be scrolled to.
TEST(TfrmMain, AFullMenuScrollsInsteadOfOverlapping) {
    MainMenuPanel panel;
    MenuLayout all;
    all.GroupHlas = all.GroupPrace = all.GroupDiag = all.GroupPoh = all.GroupSklad = all.btnStroje = true;
    panel.apply(all);
    QList<QPushButton*> buttons;
    // Each button found is declared available, so that only the layout decides what is hidden and
    // the menu is as tall as these groups make it.
    for (QPushButton* b : panel.findChildren<QPushButton*>()) {
        panel.setScreenAvailable(b->objectName(), true);
        buttons << b;
    }
    panel.resize(113, 750);
    panel.show();
    // Layouts are recalculated by posted events; without this the geometry read below would be out
    // of date.
    QCoreApplication::processEvents();
    const auto onPanel = [&](const QWidget* w) { return QRect(w->mapTo(&panel, QPoint(0, 0)), w->size()); };
    // Compares visible buttons pair by pair in global coordinates, since they have different
    // parents. KONEC is left out because it lies outside the scrolled part: a button scrolled out
    // of sight keeps a position that may fall beneath it.
    for (QPushButton* a : buttons)
        for (QPushButton* b : buttons)
            if (a != b && a->isVisible() && b->isVisible() && a != panel.btnKonec && b != panel.btnKonec) {
                EXPECT_FALSE(QRect(a->mapToGlobal(QPoint(0, 0)), a->size())
                                 .intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    << a->objectName().toStdString() << " over " << b->objectName().toStdString();
            }
    EXPECT_TRUE(panel.rect().contains(onPanel(panel.btnKonec)));
    auto* posuv = panel.findChild<QScrollArea*>(QStringLiteral("PanelPosuv"));
    ASSERT_TRUE(posuv);
    // btnParametry serves as the button to be reached. After scrolling it must lie wholly inside
    // the viewport and clear of KONEC, which shares no coordinates with the scrolled content.
    posuv->ensureWidgetVisible(panel.btnParametry);
    QCoreApplication::processEvents();
    EXPECT_TRUE(posuv->viewport()->rect().contains(
        QRect(panel.btnParametry->mapTo(posuv->viewport(), QPoint(0, 0)), panel.btnParametry->size())));
    EXPECT_FALSE(onPanel(panel.btnParametry).intersects(onPanel(panel.btnKonec)));
}

// The inventory counts lengthen their captions after the menu is laid out; the menu widens for them.
TEST(TfrmMain, TheMenuWidensForALongerCaption) {
    MainMenuPanel panel;
    MenuLayout inventura;
    inventura.GroupInventura = true;
    panel.apply(inventura);
    QPushButton* neukoncena = panel.button(QStringLiteral("btnInventuraNeukoncena"));
    panel.setScreenAvailable(neukoncena->objectName(), true);
    panel.resize(100, 750);
    panel.show();
    QCoreApplication::processEvents();
    // A new caption changes the button's size hint, and the layouts learn of it through a posted
    // event, so events are processed before the panel is asked for its minimum width.
    neukoncena->setText(QStringLiteral("Neukončená (1234)"));
    QCoreApplication::processEvents();
    // The panel has no parent layout here, so the test itself gives it the width that it now asks
    // for.
    panel.resize(panel.minimumSizeHint().width(), 750);
    QCoreApplication::processEvents();
    EXPECT_GE(neukoncena->width(), neukoncena->sizeHint().width());
}

} // namespace

namespace {

// A working copy whose user list cannot be read: the program says why and ends, keeping the data it has.
TEST(TfrmMain, UnreadableUserListIsReportedAndEndsTheProgram) {
    QTemporaryDir data; // a working copy of its own, whatever other tests left in the default one
    RegistryKey dataDir(QStringLiteral("\\Software\\Qorv\\Databases"));
    dataDir.writeString(QStringLiteral("DataDir"), data.path());
    test::ScriptedMessageBoxes boxes;
    test::NoDetectionDialog chooser;
    TPrihlaseni prihlaseni;
    TfrmMain form(StartupOptions{}, chooser, prihlaseni);
    ASSERT_TRUE(form.connections().OtevritLokalniDB()); // an empty working copy: no m_Uis at all
    // Called directly instead of through show(), so the outcome can be checked as soon as it
    // returns.
    form.FormShow();
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().last().icon, core::MessageIcon::Error);
    EXPECT_TRUE(boxes.shown().last().text.contains(QStringLiteral("m_Uis")))
        << boxes.shown().last().text.toStdString();
    EXPECT_TRUE(form.terminated());
    // Returns the code with which the program asked to end. Had it not asked, this call would not
    // return.
    EXPECT_EQ(QCoreApplication::exec(), EXIT_FAILURE);
    dataDir.remove(QStringLiteral("DataDir"));
}

// The working copy of one test: the data folder setting points into a folder of its own while it lives.
class OwnDataFolder {
public:
    // Create it after the temporary folder and before the working copy is opened: the setting is
    // read at that point, and a later change would not move an open database.
    explicit OwnDataFolder(const QString& path) { setting_.writeString(QStringLiteral("DataDir"), path); }
    ~OwnDataFolder() { setting_.remove(QStringLiteral("DataDir")); }

private:
    RegistryKey setting_{QStringLiteral("\\Software\\Qorv\\Databases")};
};

// Clicks "Zpět" of the login dialog once it is up.
void leaveTheLoginDialog() {
    // A zero timer fires as soon as an event loop runs. If no modal dialog is up by then, the
    // function arms itself again, so it can be called before the dialog exists; it keeps trying
    // until one appears.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->findChild<QPushButton*>(QStringLiteral("btnZpet"))->click();
        else
            leaveTheLoginDialog();
    });
}

// The exit code tells scripts and the service manager whether the run ended on a failure.
TEST(TfrmMain, LoginThatEndsTheProgramSetsTheExitCode) {
    // All three runs end the program and differ only in the code. A refused automatic login is a
    // failure, because nobody was there to correct it; leaving by "Zpět" is a normal end.
    const struct {
        const char* name;
        const char* user; // automatic login; nullptr: "Zpět" is clicked
        const char* password;
        int exitCode;
    } cases[] = {
        {"wrong password", "NOVAK", "spatne", EXIT_FAILURE},
        {"unknown user", "NIKDO", "novak", EXIT_FAILURE},
        {"Zpět: the user chose to leave", nullptr, nullptr, EXIT_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        OwnDataFolder folder(data.path());
        test::ScriptedMessageBoxes boxes;
        test::NoDetectionDialog chooser;
        TPrihlaseni prihlaseni;
        StartupOptions options;
        if (c.user) {
            options.parameter2 = QLatin1String(c.user);
            options.parameter3 = QLatin1String(c.password);
        } else {
            // Has to be armed before FormShow, which does not return while the login dialog is
            // open.
            leaveTheLoginDialog();
        }
        TfrmMain form(options, chooser, prihlaseni);
        ASSERT_TRUE(form.connections().OtevritLokalniDB());
        // The users must be in the working copy before FormShow; an unreadable list would end the
        // program with the same failure code and hide what is tested here.
        test::LocalUsers::fill(*form.connections().NxDbMain());

        form.FormShow();

        EXPECT_TRUE(form.terminated());
        EXPECT_EQ(QCoreApplication::exec(), c.exitCode);
    }
}

// FormCreate reports a failed start in two ways that must agree: it returns false to its caller
// and leaves a failure code for the event loop. Both causes are tried with the same check module.
TEST(TfrmMain, FailureWhileCreatedSetsTheExitCode) {
    QTemporaryDir data;
    test::ScriptedMessageBoxes boxes;
    test::NoDetectionDialog chooser;
    TPrihlaseni prihlaseni;
    TfrmVypis frmVypis;
    TDMcheckTableNX3 DMcheckTableNX3(frmVypis);
    {
        // No working copy can be opened (its folder would lie inside a file) and none is chosen.
        QFile blocker(QDir(data.path()).filePath(QStringLiteral("soubor")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        OwnDataFolder folder(QDir(data.path()).filePath(QStringLiteral("soubor/data")));
        TfrmMain form(StartupOptions{}, chooser, prihlaseni);
        EXPECT_FALSE(form.FormCreate(DMcheckTableNX3));
        EXPECT_EQ(QCoreApplication::exec(), EXIT_FAILURE);
    }
    {
        // Data that a newer program has upgraded.
        OwnDataFolder folder(data.path());
        // Stores a data version far ahead of the program's own, so the form must decline to work
        // with data it may not understand.
        ulozitVerziDat(kKlicTfrmMain, {QStringLiteral("99.01"), QDate(2099, 1, 1)});
        TfrmMain form(StartupOptions{}, chooser, prihlaseni);
        EXPECT_FALSE(form.FormCreate(DMcheckTableNX3));
        EXPECT_EQ(QCoreApplication::exec(), EXIT_FAILURE);
        // This value is stored under the form's own key, not in the temporary folder; if it
        // stayed, later tests that create the form would be refused too.
        RegistryKey(kKlicTfrmMain).remove(QStringLiteral("lDatVerze_Caption"));
    }
}

} // namespace

namespace {

// The refresh of the users from the login dialog: a central server that does not answer is reported.
TEST(TfrmMain, UserRefreshReportsAnUnreachableServer) {
    RegistryKey program(kKlicKivoVTX);
    program.writeInteger(QStringLiteral("Protocol2"), 0);
    program.writeString(QStringLiteral("ServerName2"), QStringLiteral("NX@0.0.0.0")); // resolves to nothing
    test::ScriptedMessageBoxes boxes;
    test::NoDetectionDialog chooser;
    TPrihlaseni prihlaseni;
    TfrmMain form(StartupOptions{}, chooser, prihlaseni);

    // The warning is shown here, and the null result tells the caller that it has nothing more to
    // report. The login dialog relies on this and adds no box of its own.
    EXPECT_EQ(form.serverForRefresh(), nullptr);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Warning);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("KivoVTX"));
    // The text ends with the configured server name, so the user sees which server was tried.
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Není dostupné wifi spojení se serverem!\n\rNX@0.0.0.0"));
    for (const char* name : {"Protocol2", "ServerName2"})
        program.remove(QString::fromLatin1(name));
}

TEST(TfrmMain, StoredMenuColourIsAppliedAtTheFirstShow) {
    QTemporaryDir data;
    RegistryKey dataDir(QStringLiteral("\\Software\\Qorv\\Databases"));
    dataDir.writeString(QStringLiteral("DataDir"), data.path());
    {
        // The scope closes this connection before the form opens the same file.
        auto copy = db::Database::openSqliteFile(data.filePath(QStringLiteral("Vortanex.db")));
        for (const char* table : {"m_Uis", "m_UisParam"})
            db::createTable(*copy, db::Catalogue::local().require(QString::fromLatin1(table)));
        // The hash is made from the password in upper case, while the login below passes it in
        // lower case and must still succeed.
        db::insertRecord(*copy, db::Catalogue::local().require(QStringLiteral("m_Uis")),
                         {{QStringLiteral("KODUIS"), 1},
                          {QStringLiteral("JMENOUIS"), QStringLiteral("NOVAK")},
                          {QStringLiteral("HESLO"), hashPassword(QStringLiteral("NOVAK"), 1000)}});
    }
    // The colour is written before the form exists, as if an earlier run had saved it. Nothing in
    // the test sets it on the form, so only the start itself can apply it.
    RegistryKey options(QStringLiteral("\\Software\\Qorv\\KivoVTX\\frmMain\\TfrmMain"));
    options.writeString(QStringLiteral("ColorMainMenu_ColorValue"), QStringLiteral("#ff8000"));
    test::ScriptedMessageBoxes boxes;
    test::NoDetectionDialog chooser;
    TPrihlaseni prihlaseni;
    StartupOptions startup;
    startup.parameter2 = startup.parameter3 = QStringLiteral("novak"); // logs in without a click
    TfrmMain form(startup, chooser, prihlaseni);
    ASSERT_TRUE(form.connections().OtevritLokalniDB());
    form.FormShow();

    // A login that failed would end the program before the colour matters, so that is ruled out
    // first.
    ASSERT_FALSE(form.terminated());
    EXPECT_EQ(prihlaseni.JmenoUIS, QStringLiteral("NOVAK"));
    for (QWidget* w : std::initializer_list<QWidget*>{form.Panel, form.Panel->GroupInventura})
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x00))
            << w->objectName().toStdString();
    options.remove(QStringLiteral("ColorMainMenu_ColorValue"));
    dataDir.remove(QStringLiteral("DataDir"));
}

// No show and no login is needed: a change in the colour box reaches the panel and its groups at
// once.
TEST(TfrmMain, MenuColourFollowsTheOption) {
    test::NoDetectionDialog chooser;
    TPrihlaseni prihlaseni;
    TfrmMain form(StartupOptions{}, chooser, prihlaseni);
    form.TabParametry->ColorMainMenu->setColorValue(QColor(Qt::yellow));
    for (QWidget* w : std::initializer_list<QWidget*>{
             form.Panel, form.Panel->GroupHlas, form.Panel->GroupPrace, form.Panel->GroupDiag,
             form.Panel->GroupPoh, form.Panel->GroupSklad, form.Panel->GroupInventura}) {
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::yellow)) << w->objectName().toStdString();
        // Qt does not paint a child widget's window colour unless it fills its own background, so
        // a correct palette alone would not be visible.
        EXPECT_TRUE(w->autoFillBackground()) << w->objectName().toStdString();
    }
    // Returns to the same colour that an empty options store gives.
    form.TabParametry->Default1->trigger();
    EXPECT_EQ(form.Panel->GroupSklad->palette().color(QPalette::Window), kInactiveCaptionColour);
}

} // namespace
