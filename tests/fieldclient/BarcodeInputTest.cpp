/*
 * Drives the terminal form the way a worker would: a screen is opened, a reader button is clicked,
 * and a code arrives either typed like a scanner's or printed by a fake zbarcam. The checks then
 * compare where the code landed, where the focus is, which boxes appeared and which sounds were
 * played. Tests with several cases are tables whose rows carry their own opening step and expected
 * texts, and each row builds a fresh Terminal, so no row sees the state of another. A camera's
 * folder and script have to be in place before the step that starts the reader, because the fake
 * prints only what was scripted.
 */
#include "ScanTerminal.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/CameraReaderWindow.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/StromStrojuView.h"
#include "vtx/fieldclient/TabInvPoriz.h"
#include "vtx/fieldclient/TabMatCis.h"
#include "vtx/fieldclient/TabSkladDoklad.h"
#include "vtx/testsupport/TableRows.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QThread>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;

// Readable texts in the failures.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Terminal = test::ScanTerminal;
using Widget = std::function<QWidget*(Terminal&)>;
using Text = std::function<QString(Terminal&)>;

// Table texts are plain UTF-8 literals, many with Czech letters such as "Vstřikolis", so they are
// decoded explicitly before being compared or typed.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The catalogue is opened by calling the click handler itself once the menu panel is shown, where
// most other screens go through Terminal::menu with a button name.
void openCatalogue(Terminal& t) {
    t.form->showMenuPanel();
    t.skladovky->Materil1Click();
}

// The quantity is the name of a column, because receipt, issue slip and transfer share the dataset
// memSklDokR but count in "Prijem", "Vydej" and "Prevod". Cells are joined with "|" and rows with
// a line break, and a location not set prints as null: "M1|2|A1\nM2|1|null" is two lines, the
// second without a location.
QString lines(db::Dataset& rows, const QString& quantity) {
    return QString::fromStdString(test::rowsText(test::datasetRows(rows, {"KodPol", quantity, "Umisteni"})));
}

void openInventory(Terminal& t) {
    t.inventury->inventura()->otevrit(1);
}

// JeInv turns true once the asset has been read. The inventory opens with one row, "LIS-01|false",
// so an unknown code has to leave exactly that text, and an added machine shows up as a second
// row.
QString inventoryRows(Terminal& t) {
    return QString::fromStdString(test::rowsText(test::datasetRows(*t.dm.tblInvRd, {"EvidCislo", "JeInv"})));
}

// The pointer is dereferenced unchecked, so callers trigger the stock-taking action first, as both
// helpers below do.
TabInvPoriz& capture(Terminal& t) {
    return *t.skladovky->invPoriz();
}

// The stock-taking capture of S1; its opening sets the scan target back to 1, so the material button must
// set its own.
void captureAtA1(Terminal& t) {
    t.skladovky->Pozeninventury1->trigger();
    // The location is written straight into the field, so a material can be read without reading a
    // location first. It is where the A1 in the expected row "M1|A1|1" comes from.
    capture(t).eUmisteniInvPoriz->setText("A1");
}

// The capture with the reader last asked for a material: the location button must set its own target.
void captureAfterAMaterial(Terminal& t) {
    t.skladovky->Pozeninventury1->trigger();
    // This has to follow the trigger: opening the capture sets the target back to 1 and would
    // overwrite a value set earlier.
    t.form->CilSnimani = TabInvPoriz::kCilMaterial;
}

// Gives an empty text while nothing is captured. A result such as "A1/" therefore proves two
// things: the location reached its field, and it was not also booked as a material.
QString captured(Terminal& t) {
    return QString::fromStdString(
        test::rowsText(test::datasetRows(*t.sklad.tblInvPoriz, {"KodMat", "Umisteni", "InvStav"})));
}

// Runs the event loop until the reads queued one after another have ended.
void finishReads() {
    // All 50 rounds are run every time, at least half a second in total, since there is no signal
    // to wait for. A chain of reads that needs longer would be compared before it has ended, so a
    // longer script may need more rounds.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// One code read on each screen that takes codes, typed by a scanner or printed by zbarcam, found or not:
// where it lands, where the focus goes, and what is said.
TEST(BarcodeInput, EachScreenTakesItsCodesByTheScanTarget) {
    // Each row opens a screen, clicks the button named in reader and sends one code, through
    // zbarcam when camera is set and typed otherwise. The result function turns what the screen
    // holds afterwards into one text, so a code and its name can be checked together.
    const struct {
        const char* name;
        std::function<void(Terminal&)> open;
        const char* reader;
        const char* code;
        bool camera;
        Text result;
        const char* expected;
        Widget focus; // not checked when empty
        const char* message;
        // Replies for question boxes, queued before the read. The default lets rows that raise no
        // question leave it out.
        QList<core::MessageButton> answers = {};
    } cases[] = {
        {"report machine in lower case", [](Terminal& t) { t.menu("btnNoveHlas"); }, "btnBarcodeStroj",
         "lis-01", false,
         [](Terminal& t) {
             // Code and name are joined so that one comparison covers both: "lis-01" has to end as
             // "LIS-01/Lis", in upper case and with the name filled in from the machine found.
             return t.hlaseni->noveHlaseni()->dbEvidCisloHlas->text() + "/" +
                    t.hlaseni->noveHlaseni()->dbNazevHlas->text();
         },
         "LIS-01/Lis", [](Terminal& t) { return t.hlaseni->noveHlaseni()->dbTypHlas->edit(); }, ""},
        {"report machine outside the rights", [](Terminal& t) { t.menu("btnNoveHlas"); }, "btnBarcodeStroj",
         "TAJ-9", false, [](Terminal& t) { return t.hlaseni->noveHlaseni()->dbEvidCisloHlas->text(); }, "",
         [](Terminal& t) { return t.form->MemoSnimac; }, "Stroj 'TAJ-9' nenalezen!"},
        {"report machine by camera replaces the one chosen",
         [](Terminal& t) {
             t.menu("btnNoveHlas");
             // A machine is already chosen before the read, so the expected "VST-01/Vstřikolis"
             // can only come from the read replacing both the code and the name.
             t.hlaseni->noveHlaseni()->dbEvidCisloHlas->setText("LIS-01");
         },
         "btnBarcodeStroj", "VST-01", true,
         [](Terminal& t) {
             return t.hlaseni->noveHlaseni()->dbEvidCisloHlas->text() + "/" +
                    t.hlaseni->noveHlaseni()->dbNazevHlas->text();
         },
         "VST-01/Vstřikolis", [](Terminal& t) { return t.hlaseni->noveHlaseni()->dbTypHlas->edit(); }, ""},
        {"report machine by camera not found empties the one chosen",
         [](Terminal& t) {
             t.menu("btnNoveHlas");
             // Without a code in the field beforehand, the empty result would also pass if a
             // failed read left the field alone. With LIS-01 there, it proves that the failed read
             // clears it.
             t.hlaseni->noveHlaseni()->dbEvidCisloHlas->setText("LIS-01");
         },
         "btnBarcodeStroj",
         "NIC",
         true,
         [](Terminal& t) { return t.hlaseni->noveHlaseni()->dbEvidCisloHlas->text(); },
         "",
         {},
         "Stroj 'NIC' nenalezen!"},
        {"report type",
         [](Terminal& t) { t.menu("btnNoveHlas"); },
         "btnBarcodePorucha",
         "por",
         false,
         [](Terminal& t) { return t.hlaseni->noveHlaseni()->dbTypHlas->text(); },
         "POR",
         {},
         ""},
        {"report type unknown",
         [](Terminal& t) { t.menu("btnNoveHlas"); },
         "btnBarcodePorucha",
         "XX",
         true,
         [](Terminal& t) { return t.hlaseni->noveHlaseni()->dbTypHlas->text(); },
         "",
         {},
         "Porucha 'XX' nenalezena!"},
        {"work machine by camera",
         [](Terminal& t) { t.menu("btnZapisPrace"); },
         "btnBarcodeUdr",
         "vst-01",
         true,
         [](Terminal& t) {
             return t.prace->zapisPrace()->dbEvidCisloUdr->text() + "/" +
                    t.prace->zapisPrace()->dbNazevUdr->text();
         },
         "VST-01/Vstřikolis",
         {},
         ""},
        {"work material unknown", [](Terminal& t) { t.menu("btnZapisPrace"); }, "LMDButton13", "M9", false,
         [](Terminal& t) { return QString::number(t.dm.memUdrzbyMat->recordCount()); }, "0",
         [](Terminal& t) { return t.form->MemoSnimac; }, "Materiál 'M9' nenalezen!"},
        {"diagnostics machine",
         [](Terminal& t) { t.menu("btnZapisDG"); },
         "btnBarcodeDG",
         "LIS-01",
         false,
         [](Terminal& t) { return t.diagPoh->zapisDiag()->dbEvidCisloDG->text(); },
         "LIS-01",
         {},
         ""},
        {"diagnostics machine outside the rights by camera",
         [](Terminal& t) { t.menu("btnZapisDG"); },
         "btnBarcodeDG",
         "TAJ-9",
         true,
         [](Terminal& t) { return t.diagPoh->zapisDiag()->dbEvidCisloDG->text(); },
         "",
         {},
         "Stroj 'TAJ-9' nenalezen!"},
        {"movement tool by camera",
         [](Terminal& t) { t.menu("btnZapisPoh"); },
         "btnBarcodePoh",
         "LIS-01",
         true,
         [](Terminal& t) {
             return t.diagPoh->zapisPoh()->dbEvidCisloPoh->text() + "/" +
                    t.diagPoh->zapisPoh()->dbNazevPoh->text();
         },
         "LIS-01/Lis",
         {},
         ""},
        {"movement attached to a machine outside the rights",
         [](Terminal& t) { t.menu("btnZapisPoh"); },
         "LMDButton1",
         "taj-9",
         false,
         [](Terminal& t) {
             // The tool comes before the slash and the machine it is attached to after it, so
             // "/TAJ-9" means that only the second field was filled. The same TAJ-9 is refused as
             // a machine outside the rights on the report and the diagnostics, but is accepted
             // here as the machine to attach to.
             return t.diagPoh->zapisPoh()->dbEvidCisloPoh->text() + "/" +
                    t.diagPoh->zapisPoh()->dbPripojenK->text();
         },
         "/TAJ-9",
         {},
         ""},
        {"movement attached to an unknown machine", [](Terminal& t) { t.menu("btnZapisPoh"); }, "LMDButton1",
         "NIC", false, [](Terminal& t) { return t.diagPoh->zapisPoh()->dbPripojenK->text(); }, "",
         [](Terminal& t) { return t.form->MemoSnimac; }, "Stroj 'NIC' nenalezen!"},
        {"catalogue", openCatalogue, "LMDButton22", "m2", false,
         [](Terminal& t) { return t.skladovky->matCis()->kodPol(); }, "M2",
         [](Terminal& t) { return t.skladovky->matCis()->SMDBGridMatCis; }, ""},
        {"catalogue unknown by camera",
         openCatalogue,
         "LMDButton22",
         "M9",
         true,
         [](Terminal& t) { return t.skladovky->matCis()->kodPol(); },
         "M1",
         {},
         "Materiál 'M9' nenalezen!"},
        {"receipt in lower case", [](Terminal& t) { t.menu("btnPrijemka"); }, "btnBarcodePrijem", "m1", false,
         [](Terminal& t) { return lines(*t.sklad.memSklDokR, "Prijem"); }, "M1|1|A1",
         [](Terminal& t) { return t.skladovky->prijemka()->grid; }, ""},
        {"issue slip by camera", [](Terminal& t) { t.menu("btnVydejka"); }, "btnBarcodeVydej", "M1", true,
         [](Terminal& t) { return lines(*t.sklad.memSklDokR, "Vydej"); }, "M1|1|null",
         [](Terminal& t) { return t.skladovky->vydejka()->grid; }, ""},
        {"transfer unknown", [](Terminal& t) { t.menu("btnPrevodka"); }, "btnBarcodePrevod", "M9", false,
         [](Terminal& t) { return lines(*t.sklad.memSklDokR, "Prevod"); }, "",
         [](Terminal& t) { return t.form->MemoSnimac; }, "Materiál 'M9' nenalezen!"},
        {"inventory asset in lower case", openInventory, "btnFindStrojInventura", "lis-01", false,
         inventoryRows, "LIS-01|true", [](Terminal& t) { return t.inventury->inventura()->SMDBGridInvRd; },
         ""},
        {"inventory asset by camera", openInventory, "btnFindStrojInventura", "LIS-01", true, inventoryRows,
         "LIS-01|true", [](Terminal& t) { return t.inventury->inventura()->SMDBGridInvRd; }, ""},
        {"inventory unknown", openInventory, "btnFindStrojInventura", "NIC", false, inventoryRows,
         "LIS-01|false", [](Terminal& t) { return t.form->MemoSnimac; }, "Evid.č. 'NIC' nenalezeno!"},
        {"inventory unknown by camera",
         openInventory,
         "btnFindStrojInventura",
         "NIC",
         true,
         inventoryRows,
         "LIS-01|false",
         {},
         "Evid.č. 'NIC' nenalezeno!"},
        {"inventory machine not in the rows added",
         openInventory,
         "btnFindStrojInventura",
         "VST-01",
         false,
         inventoryRows,
         "LIS-01|false\nVST-01|true",
         {},
         "Chcete přidat tuto položku do inventurního soupisu?\n\rVST-01 - Vstřikolis",
         {core::MessageButton::Yes}},
        {"inventory machine not in the rows by camera, not added",
         openInventory,
         "btnFindStrojInventura",
         "VST-01",
         true,
         inventoryRows,
         "LIS-01|false",
         {},
         "Chcete přidat tuto položku do inventurního soupisu?\n\rVST-01 - Vstřikolis",
         {core::MessageButton::No}},
        {"stock-taking location in lower case",
         captureAfterAMaterial,
         "btnBarcodeUmisteniInvPoriz",
         "a1",
         false,
         [](Terminal& t) { return capture(t).eUmisteniInvPoriz->text() + "/" + captured(t); },
         "A1/",
         {},
         ""},
        {"stock-taking location unknown by camera",
         captureAfterAMaterial,
         "btnBarcodeUmisteniInvPoriz",
         "Z9",
         true,
         [](Terminal& t) { return capture(t).eUmisteniInvPoriz->text(); },
         "",
         {},
         "Umístění 'Z9' nenalezeno!"},
        {"stock-taking material", captureAtA1, "btnBarcodeInvPoriz", "m1", false, captured, "M1|A1|1",
         [](Terminal& t) { return capture(t).SMDBGridInvPoriz; }, ""},
        {"stock-taking material unknown", captureAtA1, "btnBarcodeInvPoriz", "M9", false, captured, "",
         [](Terminal& t) { return t.form->MemoSnimac; }, "Materiál 'M9' nenalezen!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        test::FakeZbarcam zbarcam;
        // The camera is set up before the screen opens and the script before the click. Rows
        // without a camera keep the terminal's default reader, whose codes are typed below.
        if (c.camera) {
            t.camera(zbarcam.folder);
            // zbarcam prints the symbology, a colon and the code, so the script carries the prefix
            // that the form has to cut off.
            zbarcam.script({"EAN-13:" + S(c.code)});
        }
        c.open(t);
        // Has to come before the click, as a question can already be raised while the code is
        // being handled.
        t.boxes.answer(c.answers);
        // The button is looked up by its object name anywhere below the form, so a name in the
        // table has to match exactly. EveryReaderButtonIsOfferedOnItsScreen checks that these
        // names exist.
        t.form->findChild<QAbstractButton*>(c.reader)->click();
        if (!c.camera)
            t.type(S(c.code) + "\r");
        finishReads();
        EXPECT_EQ(c.result(t), S(c.expected));
        // An empty function converts to false, so rows that give {} for the focus skip this check.
        if (c.focus) {
            EXPECT_EQ(t.form->focusWidget(), c.focus(t));
        }
        // An empty message demands that no box appeared at all, not merely that none was recorded
        // with a text. Otherwise exactly one box is expected, with the program's name in front.
        EXPECT_EQ(t.boxTexts(), *c.message ? QStringList{"KivoVTX: " + S(c.message)} : QStringList{});
        // One code gives one sound, whether or not it was found. Two entries here would mean that
        // a line was read or reported twice.
        EXPECT_EQ(t.sounds, QStringList{"Barcode"});
    }
}

// The same material read twice adds to its line.
TEST(BarcodeInput, AMaterialReadTwiceCountsTwo) {
    const struct {
        const char* name;
        std::function<void(Terminal&)> open;
        const char* reader;
        std::function<QString(Terminal&)> result;
        const char* expected;
    } cases[] = {
        {"transfer", [](Terminal& t) { t.menu("btnPrevodka"); }, "btnBarcodePrevod",
         [](Terminal& t) { return lines(*t.sklad.memSklDokR, "Prevod"); }, "M1|2|A1"},
        {"work material",
         [](Terminal& t) {
             t.menu("btnZapisPrace");
             t.prace->zapisPrace()->PageControl5->setCurrentWidget(t.prace->zapisPrace()->TabPraceMat);
         },
         "LMDButton13",
         [](Terminal& t) {
             return QString::fromStdString(
                 test::rowsText(test::datasetRows(*t.dm.memUdrzbyMat, {"KodMat", "Mnozstvi"})));
         },
         "M1|2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        c.open(t);
        t.form->findChild<QAbstractButton*>(c.reader)->click();
        // Both codes are typed after a single click, so the focus and the scan target have to
        // survive the first line. The second is in lower case and must still meet the first one's
        // row: "M1|2|A1" is one row with quantity 2, not two rows with 1.
        t.type(S("M1\rm1\r"));
        EXPECT_EQ(c.result(t), S(c.expected));
        EXPECT_TRUE(t.boxTexts().isEmpty());
    }
}

// The machines browser finds a machine where it shows it (the list, or the tree with the option or in the
// inventory-only installation 200027); a camera read beside an entry picks it with "Vybrat".
TEST(BarcodeInput, TheMachinesBrowserFindsAndPicks) {
    // The flags choose how the machines are shown and how the browser was reached. The current
    // column is the row the browser ends on, which stays LIS-01 when the code is not found, and
    // workMachine is what the work entry holds afterwards, empty when nothing was picked.
    const struct {
        const char* name;
        bool tree, inventoryOnly, besideWork, camera;
        const char* code;
        const char* current;
        bool treeFocused;
        const char* workMachine;
        const char* message;
    } cases[] = {
        {"list", false, false, false, false, "vst-01", "VST-01", false, "", ""},
        {"tree", true, false, false, false, "vst-01", "VST-01", true, "", ""},
        {"200027 by camera", false, true, false, true, "VST-01", "VST-01", true, "", ""},
        {"list by camera beside the work entry", false, false, true, true, "vst-01", "VST-01", false,
         "VST-01", ""},
        {"tree by camera beside the work entry", true, false, true, true, "VST-01", "VST-01", true, "VST-01",
         ""},
        {"200027 by camera beside the work entry offers an inventory, picks nothing", false, true, true, true,
         "VST-01", "VST-01", true, "",
         "Opravdu odstartovat inventuru pro vybranou kancelář a jí podřízené položky [celkem:1]?"},
        {"outside the rights", false, false, false, false, "TAJ-9", "LIS-01", false, "",
         "Stroj 'TAJ-9' nenalezen!"},
        {"200027 by camera unknown", false, true, false, true, "NIC", "LIS-01", true, "",
         "Stroj 'NIC' nenalezen!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        test::FakeZbarcam zbarcam;
        // Both settings are made before the browser opens. Either one alone leads to the tree, as
        // the treeFocused column shows.
        t.form->TabParametry->ParamHierStroje->setChecked(c.tree);
        t.form->Instalace.JenInventura = c.inventoryOnly;
        TabStroje& browser = *t.stroje->stroje();
        if (c.besideWork) {
            t.menu("btnZapisPrace");
            // The page is brought forward directly instead of through the menu, so that the work
            // entry opened just before stays behind it and can receive the pick.
            t.form->PageControl1->setCurrentWidget(&browser);
        } else {
            t.menu("btnStroje");
        }
        if (c.camera) {
            t.camera(zbarcam.folder);
            zbarcam.script({"EAN-13:" + S(c.code)});
        }
        // The checks below follow without running the event loop, so a camera read has to be
        // finished when click() returns. Only the follow-on reads of other screens need
        // finishReads.
        browser.btnFindStrojSeznam->click();
        if (!c.camera)
            t.type(S(c.code) + "\r");
        EXPECT_EQ(browser.zdrojStroju()->value("EvidCislo").toString(), S(c.current));
        if (!*c.workMachine) { // a pick goes back to the entry
            // A typed code that raises a message leaves the focus in MemoSnimac, ready for the
            // next try. After a camera read the grid gets it even when the code was unknown:
            // "outside the rights" expects the memo, "200027 by camera unknown" the tree. The
            // casts give the branches of the conditional one common pointer type.
            EXPECT_EQ(t.form->focusWidget(),
                      c.message[0] && !c.camera ? static_cast<QWidget*>(t.form->MemoSnimac)
                      : c.treeFocused           ? static_cast<QWidget*>(browser.SMDBGridStrojeHier)
                                                : browser.SMDBGridStroje);
        }
        // Checked in rows without a work entry too, where the field has to be empty, so that a
        // plain search never writes into an entry.
        EXPECT_EQ(t.prace->zapisPrace()->dbEvidCisloUdr->text(), S(c.workMachine));
        EXPECT_EQ(t.boxTexts(), *c.message ? QStringList{"KivoVTX: " + S(c.message)} : QStringList{});
    }
}

// A scanner ends its code with CR, LF or Tab, or with a pair: each line end sounds, only a line with a code
// is dispatched.
TEST(BarcodeInput, EveryLineEndEndsALine) {
    // The count is the number of line ends typed, not of codes. "LIS-01\r\n" gives 2, one for the
    // line with the code and one for the empty line between CR and LF, and "\r\n" alone also gives
    // 2 though it holds no code.
    const struct {
        const char* typed;
        int sounds;
    } cases[] = {{"LIS-01\r\n", 2}, {"LIS-01\n\r", 2}, {"LIS-01\t", 1}, {"LIS-01\n", 1}, {"\r\n", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Terminal t;
        t.menu("btnZapisDG");
        t.diagPoh->zapisDiag()->btnBarcodeDG->click();
        EXPECT_EQ(t.form->focusWidget(), t.form->MemoSnimac);
        t.type(S(c.typed));
        // Only the row that starts with CR has no code, so its first character is enough to tell
        // that the field must stay empty.
        EXPECT_EQ(t.diagPoh->zapisDiag()->dbEvidCisloDG->text(), QString(c.typed[0] == '\r' ? "" : "LIS-01"));
        // Builds a list of that many equal entries, so the number of sounds and their name are
        // compared in one step.
        EXPECT_EQ(t.sounds, QStringList(c.sounds, "Barcode"));
        // Whatever ended the line, nothing may be left behind in the memo, or it would be joined
        // to the next code.
        EXPECT_TRUE(t.form->MemoSnimac->toPlainText().isEmpty());
        EXPECT_TRUE(t.boxTexts().isEmpty());
    }
}

// A line read where no code is taken is dropped at its end, so that it does not prefix the next code.
TEST(BarcodeInput, ALineOnAScreenWithoutCodesIsDropped) {
    Terminal t;
    t.form->btnParametryClick();
    // The settings screen has no reader button to move the focus, so it is set by hand.
    t.form->MemoSnimac->setFocus();
    t.type(S("LIS-01\r"));
    EXPECT_TRUE(t.form->MemoSnimac->toPlainText().isEmpty());
    t.menu("btnZapisDG");
    t.diagPoh->zapisDiag()->btnBarcodeDG->click();
    // If the first line were still in the memo, the form would see LIS-01 and VST-01 run together,
    // and the machine would not be found.
    t.type(S("VST-01\r"));
    EXPECT_EQ(t.diagPoh->zapisDiag()->dbEvidCisloDG->text(), S("VST-01"));
    EXPECT_TRUE(t.boxTexts().isEmpty());
}

// A screen opened anew reads machines again, whatever the reader read for last.
TEST(BarcodeInput, EveryScreenOpeningSetsTheTargetBackToTheMachine) {
    Terminal t;
    t.menu("btnNoveHlas");
    // Moves the target away from the machine, so that the 1 expected after the next opening cannot
    // simply be a value left untouched.
    t.hlaseni->noveHlaseni()->btnBarcodePorucha->click();
    EXPECT_EQ(t.form->CilSnimani, 2);
    t.hlaseni->noveHlaseni()->LMDButton5Click(); // cancelled
    t.menu("btnZapisPoh");
    EXPECT_EQ(t.form->CilSnimani, 1);
    // The focus is set directly instead of clicking btnBarcodePoh, because a reader button may set
    // the target itself and would hide what the opening did.
    t.form->MemoSnimac->setFocus();
    t.type(S("LIS-01\r"));
    EXPECT_EQ(t.diagPoh->zapisPoh()->dbEvidCisloPoh->text(), S("LIS-01"));
    // The movement screen has two machine fields. The code must be in the first only, which
    // confirms that the target led to the tool and not to the attached machine.
    EXPECT_TRUE(t.diagPoh->zapisPoh()->dbPripojenK->text().isEmpty());
}

// A bluetooth scanner types English key codes: the layout goes to English for the read and back to Czech
// after each line, found or not.
TEST(BarcodeInput, ABluetoothScannerSwitchesTheLayoutForTheRead) {
    // The last two rows leave out one of the layouts, so one of the two switches fails. With Czech
    // only, the switch to English fails and the layout stays Czech throughout. With English only,
    // it is the way back that fails. Each gives one box of its own and no "nenalezen" box.
    const struct {
        const char* name;
        QStringList layouts;
        const char* code;
        const char* during;
        const char* after;
        QStringList boxes;
    } cases[] = {
        {"found", {"Czech", "English (US)"}, "LIS-01", "English (US)", "Czech", {}},
        {"not found",
         {"Czech", "English (US)"},
         "NIC",
         "English (US)",
         "Czech",
         {"KivoVTX: Stroj 'NIC' nenalezen!"}},
        {"Czech only",
         {"Czech"},
         "LIS-01",
         "Czech",
         "Czech",
         {"KivoVTX: Nepodařilo se přepnout klávesnici na EN!"}},
        {"English only",
         {"English (US)"},
         "LIS-01",
         "English (US)",
         "English (US)",
         {"KivoVTX: Nepodařilo se přepnout klávesnici zpět na Cz!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        t.layouts = std::make_shared<test::CyclingKeyboardLayouts>(c.layouts);
        // The form and the terminal share one layouts object, so the test sees every switch the
        // form makes.
        t.form->rozlozeniKlavesnice = t.layouts;
        // The reader type is chosen before the click, since the layout is expected to be switched
        // by the time click() returns.
        t.form->TabParametry->paramCtecka->setItemIndex(BarcodeReaderSettings::BluetoothScanner);
        t.menu("btnZapisDG");
        t.diagPoh->zapisDiag()->btnBarcodeDG->click();
        EXPECT_EQ(t.layouts->activeLanguage(), S(c.during));
        EXPECT_EQ(t.form->focusWidget(), t.form->MemoSnimac);
        t.type(S(c.code) + "\r");
        // The line end is what triggers the switch back, so this is checked right after typing it.
        EXPECT_EQ(t.layouts->activeLanguage(), S(c.after));
        EXPECT_EQ(t.boxTexts(), c.boxes);
    }
}

// zbarcam's line loses its symbology name; "libtbd" or nothing printed is no code. The camera comes from the
// settings' video0/video1; a reader folder without zbarcam of its own uses the one on the PATH.
TEST(BarcodeInput, ZbarcamGivesOneCodeFromTheChosenCamera) {
    // The printed text is the whole output of one zbarcam run. Only the part up to the first colon
    // is cut off: "QR-Code:LIS-01:x" leaves "LIS-01:x", which counts as a code but matches no
    // machine.
    const struct {
        const char* name;
        const char* printed;
        bool video0, fromPath;
        const char* machine;
        const char* device;
    } cases[] = {
        {"EAN-13", "EAN-13:LIS-01", false, false, "LIS-01", "/dev/video1"},
        {"a code with a colon", "QR-Code:LIS-01:x", true, false, "", "/dev/video0"},
        {"libtbd", "libtbd: no camera", false, false, "", "/dev/video1"},
        {"nothing", "", false, false, "", "/dev/video1"},
        {"from the PATH", "EAN-13:VST-01", true, true, "VST-01", "/dev/video0"},
    };
    // Saved once before the loop, because rows may change the variable for the whole process, and
    // other tests would inherit it.
    const QByteArray path = qgetenv("PATH");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        test::FakeZbarcam zbarcam;
        QTemporaryDir other;
        // The folder exists but holds no zbarcam, so the reader has to be found through the PATH.
        const QString bare = QDir(other.path()).filePath("ZBar");
        QDir().mkpath(bare);
        if (c.fromPath)
            qputenv("PATH", zbarcam.folder.toLocal8Bit() + ":" + path);
        t.camera(c.fromPath ? bare : zbarcam.folder);
        (c.video0 ? t.form->TabParametry->video0 : t.form->TabParametry->video1)->setChecked(true);
        zbarcam.script({S(c.printed)});
        t.menu("btnZapisDG");
        t.diagPoh->zapisDiag()->btnBarcodeDG->click();
        // Restored straight after the read and before the checks. Rows that did not change the
        // variable just write the same value again.
        qputenv("PATH", path);
        // Tells whether a code was read at all, not whether it was found. The row with the extra
        // colon names no machine but still has to sound and report, while "libtbd" and the empty
        // output have to stay silent.
        const bool code = *c.machine || QByteArray(c.printed).contains("LIS-01:x");
        EXPECT_EQ(t.diagPoh->zapisDiag()->dbEvidCisloDG->text(), S(c.machine));
        // One device in the list also means that zbarcam was started exactly once, even when it
        // printed nothing.
        EXPECT_EQ(zbarcam.devices(), QStringList{S(c.device)});
        EXPECT_EQ(t.sounds, code ? QStringList{"Barcode"} : QStringList{});
        EXPECT_EQ(t.boxTexts(), QByteArray(c.printed).contains("LIS-01:x")
                                    ? QStringList{"KivoVTX: Stroj 'LIS-01:x' nenalezen!"}
                                    : QStringList{});
    }
}

// On the stock documents and for the materials of the stock-taking capture the camera reads one code after
// another, found or not, until its preview is closed without a code; on the asset inventory only with
// "automaticky spustit čtečku při zápisech"; elsewhere it reads once.
TEST(BarcodeInput, TheCameraKeepsReadingWhereTheScreenSaysSo) {
    // Each entry in printed answers one start of zbarcam, and an empty one stands for a preview
    // closed without a code. The scripts hold more than should be read: the receipt has six
    // entries but expects 5 reads, ending at the empty one, so the last M2 is never taken and
    // "M2|1|null" keeps its quantity of 1.
    const struct {
        const char* name;
        std::function<void(Terminal&)> open;
        const char* reader;
        bool autoReader;
        QStringList printed;
        Text result;
        const char* expected;
        QStringList messages;
        int reads;
    } cases[] = {
        {"receipt",
         [](Terminal& t) { t.menu("btnPrijemka"); },
         "btnBarcodePrijem",
         false,
         {"EAN-13:M1", "EAN-13:m1", "EAN-13:NIC", "EAN-13:M2", "", "EAN-13:M2"},
         [](Terminal& t) { return lines(*t.sklad.memSklDokR, "Prijem"); },
         "M1|2|A1\nM2|1|null",
         {"Materiál 'NIC' nenalezen!"},
         5},
        {"diagnostics",
         [](Terminal& t) { t.menu("btnZapisDG"); },
         "btnBarcodeDG",
         false,
         {"EAN-13:LIS-01", "EAN-13:VST-01"},
         [](Terminal& t) { return t.diagPoh->zapisDiag()->dbEvidCisloDG->text(); },
         "LIS-01",
         {},
         1},
        {"stock-taking materials",
         captureAtA1,
         "btnBarcodeInvPoriz",
         false,
         {"EAN-13:M1", "EAN-13:NIC", "EAN-13:m1", "", "EAN-13:M2"},
         captured,
         "M1|A1|2",
         {"Materiál 'NIC' nenalezen!"},
         4},
        {"stock-taking location",
         captureAfterAMaterial,
         "btnBarcodeUmisteniInvPoriz",
         false,
         {"EAN-13:A1", "EAN-13:M1"},
         [](Terminal& t) { return capture(t).eUmisteniInvPoriz->text() + "/" + captured(t); },
         "A1/",
         {},
         1},
        {"inventory",
         openInventory,
         "btnFindStrojInventura",
         false,
         {"EAN-13:LIS-01", "EAN-13:NIC"},
         inventoryRows,
         "LIS-01|true",
         {},
         1},
        {"inventory with the reader started again",
         openInventory,
         "btnFindStrojInventura",
         true,
         {"EAN-13:NIC", "EAN-13:LIS-01", "", "EAN-13:VST-01"},
         inventoryRows,
         "LIS-01|true",
         {"Evid.č. 'NIC' nenalezeno!"},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        test::FakeZbarcam zbarcam;
        t.camera(zbarcam.folder);
        zbarcam.script(c.printed);
        // Set before the screen opens, because an entry may already look at this option while
        // opening.
        t.form->TabParametry->ParamAutoCteckaZapis->setChecked(c.autoReader);
        c.open(t);
        t.form->findChild<QAbstractButton*>(c.reader)->click();
        // Each follow-on read is queued when the one before it ends, so the event loop has to run
        // before the result is complete.
        finishReads();
        EXPECT_EQ(c.result(t), S(c.expected));
        QStringList messages;
        for (const QString& m : c.messages)
            messages << "KivoVTX: " + m;
        EXPECT_EQ(t.boxTexts(), messages);
        // The number of starts catches both errors: a reader that stops after an unknown code, and
        // one that goes on after the preview was closed or on a screen that reads only once.
        EXPECT_EQ(zbarcam.devices().size(), c.reads);
    }
}

// The reader programs that typed their codes become one built-in reader window; bcWebCam and Fun2D serve only
// the machines browser and the catalogue, and a folder that names no reader starts nothing.
TEST(BarcodeInput, TheReaderProgramsOpenOneReaderWindow) {
    // Rows with two clicks still expect a single window, so a second click must not open another
    // one. The same bcWebCam folder opens a window from the machines browser but none from the
    // diagnostics.
    const struct {
        const char* folder;
        std::function<void(Terminal&)> open;
        const char* reader;
        int clicks;
        bool window;
    } cases[] = {
        {"Katanshi", [](Terminal& t) { t.menu("btnZapisDG"); }, "btnBarcodeDG", 2, true},
        {"bcWebCam", [](Terminal& t) { t.menu("btnZapisDG"); }, "btnBarcodeDG", 1, false},
        {"bcWebCam", [](Terminal& t) { t.menu("btnStroje"); }, "btnFindStrojSeznam", 1, true},
        {"Fun2D", openCatalogue, "LMDButton22", 2, true},
        {"reader", [](Terminal& t) { t.menu("btnStroje"); }, "btnFindStrojSeznam", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.reader);
        Terminal t;
        QTemporaryDir dir;
        // Only the path is set and the folder itself is never created, so the window depends on
        // the folder's name, not on what is in it.
        t.camera(QDir(dir.path()).filePath(c.folder));
        c.open(t);
        for (int i = 0; i < c.clicks; ++i)
            t.form->findChild<QAbstractButton*>(c.reader)->click();
        // Only direct children of the form are counted, which is where the reader window is
        // expected to hang.
        EXPECT_EQ(t.form->findChildren<CameraReaderWindow*>(QString(), Qt::FindDirectChildrenOnly).size(),
                  c.window ? 1 : 0);
        if (c.window) {
            // The focus has to stay in the memo even though a window was opened, so that a code
            // that is typed still arrives there.
            EXPECT_EQ(t.form->focusWidget(), t.form->MemoSnimac);
        }
    }
}

// A camera read on the diagnostics entry closes a reader window left open there.
TEST(BarcodeInput, AZbarcamReadClosesAReaderWindowOnTheDiagnostics) {
    Terminal t;
    QTemporaryDir dir;
    t.camera(QDir(dir.path()).filePath("Katanshi"));
    t.menu("btnZapisDG");
    t.diagPoh->zapisDiag()->btnBarcodeDG->click();
    test::FakeZbarcam zbarcam;
    // The reader is changed while the diagnostics entry stays open, so the window from the first
    // click is still there when the second read starts.
    t.camera(zbarcam.folder);
    zbarcam.script({"EAN-13:LIS-01"});
    t.diagPoh->zapisDiag()->btnBarcodeDG->click();
    // A window removed with deleteLater() remains a child of the form until its deferred delete
    // event is delivered. No event loop is running here, so the event is sent by hand before the
    // children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(t.form->findChildren<CameraReaderWindow*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(t.diagPoh->zapisDiag()->dbEvidCisloDG->text(), S("LIS-01"));
}

// With "automaticky spustit čtečku při zápisech" an entry starts its machine reader as it opens, unless the
// machine is picked in the tree.
TEST(BarcodeInput, EntriesStartTheReaderWhenTheOptionSaysSo) {
    // The same script is ready in both rows. With the tree on, the machine must stay empty, so the
    // code is there but no reader takes it.
    const struct {
        bool tree;
        const char* machine;
    } cases[] = {{false, "LIS-01"}, {true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        Terminal t;
        test::FakeZbarcam zbarcam;
        t.camera(zbarcam.folder);
        zbarcam.script({"EAN-13:LIS-01"});
        // Both options have to be set before the menu call, because the entry decides while
        // opening whether to start the reader. No button is clicked in this test.
        t.form->TabParametry->ParamAutoCteckaZapis->setChecked(true);
        t.form->TabParametry->ParamHierStroje->setChecked(c.tree);
        t.menu("btnZapisDG");
        EXPECT_EQ(t.diagPoh->zapisDiag()->dbEvidCisloDG->text(), S(c.machine));
    }
}

// Each screen that takes codes offers its reader buttons.
TEST(BarcodeInput, EveryReaderButtonIsOfferedOnItsScreen) {
    const struct {
        std::function<void(Terminal&)> open;
        QStringList readers;
    } cases[] = {
        {[](Terminal& t) { t.menu("btnNoveHlas"); }, {"btnBarcodeStroj", "btnBarcodePorucha"}},
        {[](Terminal& t) { t.menu("btnZapisDG"); }, {"btnBarcodeDG"}},
        {[](Terminal& t) { t.menu("btnZapisPoh"); }, {"btnBarcodePoh", "LMDButton1"}},
        {[](Terminal& t) { t.menu("btnZapisPrace"); }, {"btnBarcodeUdr"}},
        {[](Terminal& t) {
             t.menu("btnZapisPrace");
             // LMDButton13 sits on the materials page, so that page has to be the current one, or
             // the visibility check below would fail.
             t.prace->zapisPrace()->PageControl5->setCurrentWidget(t.prace->zapisPrace()->TabPraceMat);
         },
         {"LMDButton13"}},
        {[](Terminal& t) { t.menu("btnPrijemka"); }, {"btnBarcodePrijem"}},
        {[](Terminal& t) { t.menu("btnVydejka"); }, {"btnBarcodeVydej"}},
        {[](Terminal& t) { t.menu("btnPrevodka"); }, {"btnBarcodePrevod"}},
        {[](Terminal& t) { t.menu("btnStroje"); }, {"btnFindStrojSeznam"}},
        {openCatalogue, {"LMDButton22"}},
        {openInventory, {"btnFindStrojInventura"}},
        {captureAtA1, {"btnBarcodeUmisteniInvPoriz", "btnBarcodeInvPoriz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readers.join(",").toStdString());
        Terminal t;
        c.open(t);
        for (const QString& name : c.readers) {
            auto* button = t.form->findChild<QAbstractButton*>(name);
            // Ends the whole test, not just this row, because the lines after it use the pointer.
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isEnabled()) << name.toStdString();
            // Asks whether the button would be shown if its page were, so it does not depend on
            // the form being on the screen. A button on a hidden inner page still fails.
            EXPECT_TRUE(button->isVisibleTo(t.form->PageControl1->currentWidget())) << name.toStdString();
        }
    }
}

} // namespace
