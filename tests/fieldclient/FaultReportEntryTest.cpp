/*
 * Exercises the fault report screens: filling and saving a report, its photos, cancelling,
 * reopening after a lost link, and the list of saved reports. A terminal is built over a local
 * working copy, the entry is opened from the menu and filled, answers to the questions are queued,
 * and the save button is clicked; the tests then read the table rows and the state of the widgets.
 * The push is replaced by a function that notes the report's number, so these tests show when a
 * push is started and not what it does. The busy state shared by saves and synchronisations is
 * checked too, both for refusing a save and for being released after one.
 */
#include "SynchTerminal.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/RowInserter.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/ObrazovkyHlaseni.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabUlozeneHlas.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/TableRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::fieldclient;
using core::MessageButton;

namespace {

// The background of an input marked as missing, as a Windows colour number; marked() compares
// against it.
constexpr int kChybi = 6979071;

// A terminal with its report screens on a working copy that knows two machines and two report types; NOVAK is
// logged in. The push is recorded, not made.
struct ReportTerminal : test::SynchTerminal {
    // Handed to the screens by reference, so it has to be bound before they are built and to stay
    // in place while they are used.
    TDM dm;
    ObrazovkyHlaseni* screens = nullptr;
    // The report numbers given to the replaced push, in the order of the calls.
    QList<int> pushed;

    // Sets up tables, rows, data module and screens in that order, since each step builds on the
    // one before. The push is replaced last, once the entry exists.
    ReportTerminal() {
        // Creates those local tables that the base has not made already.
        for (const db::TableDef& table : db::Catalogue::local().tables())
            if (!local().tableExists(table.name))
                db::createTable(local(), table);
        // Each field that a report copies from the machine has a value of its own, so a mix-up of
        // two columns would show in the save test.
        insert("m_Stroje", {{"EvidCislo", "LIS-01"},
                            {"Nazev", "Lis hydraulický"},
                            {"JineEvidCislo", "L1"},
                            {"BodOdstavky", "B7"},
                            {"NaklStredisko", "NS20"},
                            {"Umisteni", "Hala 2"},
                            {"JeNastroj", false},
                            {"Utvar", "Lisovna"},
                            {"SkMod", "LISY"},
                            {"Riziko", "A"},
                            {"Typ1", "T1"},
                            {"Typ2", "T2"},
                            {"Typ3", "T3"},
                            {"Typ4", "T4"},
                            {"ZodOsobaSafety", 31},
                            {"ZodOsobaStroj", 32}});
        // A machine with nothing but a number and a name, for the tests that need a second one.
        insert("m_Stroje", {{"EvidCislo", "SOUS-07"}, {"Nazev", "Soustruh"}});
        insert("m_TypHlas", {{"Typ", "POR"}, {"Nazev", "Porucha"}, {"JeVystraha", true}, {"JeStop", false}});
        // JeVystraha is not given here. Choosing this type must therefore clear the flag that the
        // type POR had set.
        insert("m_TypHlas", {{"Typ", "STOP"}, {"Nazev", "Stroj stojí"}, {"JeStop", true}});
        prihlaseni.JmenoUIS = QStringLiteral("NOVAK");
        dm.bind(&local(), form->connections().NxDbMain2());
        screens = new ObrazovkyHlaseni(*form, dm);
        // Claims success without sending or deleting anything, so the local row is still there to
        // be counted. It captures this terminal, which therefore must not be moved or copied.
        entry().SynchHlaseni = [this](int porHlas) {
            pushed.append(porHlas);
            return true;
        };
        // Never shown: the first show would ask for a login.
    }

    void insert(const char* table, const QVariantMap& values) {
        db::insertRecord(local(), db::Catalogue::local().require(QLatin1String(table)), values);
    }
    // Looked up at each call rather than kept, so it is valid once the constructor has set the
    // screens.
    TabNoveHlas& entry() { return *screens->noveHlaseni(); }

    // Opens the entry from the menu and fills it.
    void fill(const QString& stroj, const QString& typ, const QString& popis) {
        // The click comes first because opening from the menu empties the entries; texts set
        // earlier would be lost. The machine and the type then each bring further values with
        // them, such as the name, the start of the downtime and the flags.
        form->Panel->button(QStringLiteral("btnNoveHlas"))->click();
        entry().dbEvidCisloHlas->setText(stroj);
        entry().dbTypHlas->setText(typ);
        entry().MemoHlas->setPlainText(popis);
    }

    // The columns come back in the order of the given fields, which lets the save test address
    // them by position.
    QList<QVariantList> rows(const char* table, const QStringList& fields) {
        return test::tableRows(local(), db::Catalogue::local().require(QLatin1String(table)), fields);
    }
    int reportCount() { return int(rows("m_Hlaseni", {QStringLiteral("PorHlas")}).size()); }
};

// Reads the background from the widget's palette. For the two lookup inputs, pass the inner edit,
// as that is where the mark is set.
bool marked(QWidget* w) {
    return core::windowsColourOf(w->palette().color(QPalette::Base)) == kChybi;
}

// Runs the save with complete, unconfirmed and incomplete entries. A machine number that the list
// does not know counts as no machine, and an unconfirmed save marks nothing even though it writes
// nothing.
TEST(FaultReportEntry, RequiredInputsAreMarkedAndNothingIsWrittenWithoutThem) {
    const struct {
        const char* name;
        QString stroj, typ, popis;
        MessageButton answer;
        bool written;
        bool strojMarked, typMarked, popisMarked;
    } cases[] = {
        {"complete", "LIS-01", "POR", "Unikající olej", MessageButton::Yes, true, false, false, false},
        {"not confirmed", "LIS-01", "POR", "Unikající olej", MessageButton::No, false, false, false, false},
        {"no description", "LIS-01", "POR", "", MessageButton::Yes, false, false, false, true},
        {"no type", "LIS-01", "", "Unikající olej", MessageButton::Yes, false, false, true, false},
        {"no machine", "", "POR", "Unikající olej", MessageButton::Yes, false, true, false, false},
        {"unknown machine", "XX-99", "POR", "Unikající olej", MessageButton::Yes, false, true, false, false},
        {"nothing", "", "", "", MessageButton::Yes, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportTerminal t;
        // Keeps the save from pushing or asking about it, so the save's own question is the one
        // that matters here.
        t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
        t.fill(c.stroj, c.typ, c.popis);
        // With a photo tab in front, the save has to bring the description tab forward itself when
        // the description is empty.
        t.entry().vlozitFoto(QStringLiteral("/tmp/x.jpg")); // the photo tab is active
        t.boxes.answer({c.answer});
        t.entry().LMDButton4->click();

        // Guards the access to the first box in the lines below.
        ASSERT_FALSE(t.boxes.shown().isEmpty());
        // The question appears in all the cases, incomplete ones included, so the inputs are
        // checked after the Yes and not before it.
        EXPECT_EQ(t.boxTexts()[0], QStringLiteral("KivoVTX: Chcete opravdu uložit?"));
        EXPECT_EQ(t.boxes.shown()[0].icon, core::MessageIcon::Question);
        EXPECT_EQ(t.reportCount(), c.written ? 1 : 0);
        EXPECT_EQ(marked(t.entry().dbEvidCisloHlas->edit()), c.strojMarked);
        EXPECT_EQ(marked(t.entry().dbTypHlas->edit()), c.typMarked);
        EXPECT_EQ(marked(t.entry().MemoHlas), c.popisMarked);
        // Where the description is filled in, the test makes no claim about which tab is in front.
        if (c.popisMarked) {
            EXPECT_EQ(t.entry().PageControl4->currentWidget(), t.entry().TabHlasPopis);
        }
        EXPECT_EQ(t.form->PageControl1->isSheetVisible(QStringLiteral("TabNoveHlas")), !c.written)
            << "the screen closes only after a save";
    }
}

TEST(FaultReportEntry, EditingOrCancellingGivesTheMarkedInputsTheirColourBack) {
    ReportTerminal t;
    // Three empty values, so the save marks all three inputs.
    t.fill({}, {}, {});
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton4->click();
    // The rest of the test is about marks going away, so it stops here if there is none.
    ASSERT_TRUE(marked(t.entry().MemoHlas));
    t.entry().dbEvidCisloHlas->setText(QStringLiteral("LIS-01"));
    EXPECT_FALSE(marked(t.entry().dbEvidCisloHlas->edit()));
    t.entry().dbTypHlas->setText(QStringLiteral("POR"));
    EXPECT_FALSE(marked(t.entry().dbTypHlas->edit()));
    // Editing one input clears its own mark; the description was not touched and keeps its mark
    // until the cancel.
    EXPECT_TRUE(marked(t.entry().MemoHlas));

    // No leaves the entry open with its contents. Yes, further below, closes it.
    t.boxes.answer({MessageButton::No});
    t.entry().LMDButton5->click();
    EXPECT_EQ(t.boxTexts().last(), QStringLiteral("KivoVTX: Chcete opravdu zrušit zápis hlášení?"));
    EXPECT_TRUE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabNoveHlas")));
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton5->click();
    EXPECT_FALSE(marked(t.entry().MemoHlas));
    EXPECT_FALSE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabNoveHlas")));
    // The menu panel was hidden and disabled by the opening, so the cancel has to undo both.
    EXPECT_FALSE(t.form->Panel->isHidden());
    EXPECT_TRUE(t.form->Panel->isEnabled());
    EXPECT_TRUE(t.form->PanelNeaktivni->isHidden());
    EXPECT_EQ(t.reportCount(), 0);
}

// Follows one entry through several changes of machine and type, then cancels it and opens it
// again. The second opening must not show anything of the first.
TEST(FaultReportEntry, OpeningFromTheMenuShowsTheSidePanelAndEmptiesTheEntries) {
    ReportTerminal t;
    t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), QStringLiteral("Unikající olej"));
    EXPECT_EQ(t.form->PageControl1->currentWidget(), &t.entry());
    // The name of the open screen is kept for the recovery, which reopens it after a lost link.
    EXPECT_EQ(t.form->recovery().AktualniZalozka, QStringLiteral("TabNoveHlas"));
    EXPECT_TRUE(t.form->Panel->isHidden());
    EXPECT_FALSE(t.form->Panel->isEnabled());
    EXPECT_EQ(t.form->lPopisPanel->text(), QStringLiteral("Zápis hlášení"));
    // The hour comes from the terminal's clock at the moment of opening.
    EXPECT_EQ(t.form->lPopisPanel2->text(), QStringLiteral("od 09:30"));
    // The machine brings its name, and the downtime starts now.
    EXPECT_EQ(t.entry().dbNazevHlas->text(), QStringLiteral("Lis hydraulický"));
    EXPECT_EQ(t.entry().dbProstojOd->date(), QDate(2026, 12, 17));
    EXPECT_EQ(t.entry().dbProstojOdCas->time(), QTime(9, 30));
    // The type brings its flags.
    EXPECT_TRUE(t.entry().cbJeVystraha->isChecked());
    EXPECT_FALSE(t.entry().cbJeStop->isChecked());
    // Typed in lower case, it still finds the type STOP, whose flags replace those of POR.
    t.entry().dbTypHlas->setText(QStringLiteral("stop"));
    EXPECT_FALSE(t.entry().cbJeVystraha->isChecked());
    EXPECT_TRUE(t.entry().cbJeStop->isChecked());
    // An unknown number must clear the name; otherwise that of LIS-01 would stand beside it.
    t.entry().dbEvidCisloHlas->setText(QStringLiteral("XX-99"));
    EXPECT_EQ(t.entry().dbNazevHlas->text(), QString()) << "a number that names no machine";
    t.entry().dbEvidCisloHlas->setText(QStringLiteral("sous-07"));
    EXPECT_EQ(t.entry().dbNazevHlas->text(), QStringLiteral("Soustruh")) << "any case";
    EXPECT_EQ(t.entry().dbEvidCisloHlas->text(), QStringLiteral("SOUS-07")) << "as the list spells it";
    // A single press of Delete empties the whole number and not just one character, and the name
    // goes with it.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(t.entry().dbEvidCisloHlas->edit(), &del);
    EXPECT_EQ(t.entry().dbEvidCisloHlas->text(), QString());
    EXPECT_EQ(t.entry().dbNazevHlas->text(), QString());

    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton5->click();
    t.form->Panel->button(QStringLiteral("btnNoveHlas"))->click();
    // Read through zapis(), the record that a save works from. The downtime has to be invalid as
    // well, because it is the choice of a machine that sets it.
    const ZapisHlaseni empty = t.entry().zapis();
    EXPECT_EQ(empty.EvidCislo, QString());
    EXPECT_EQ(empty.Nazev, QString());
    EXPECT_EQ(empty.TypHlas, QString());
    EXPECT_EQ(empty.Popis, QString());
    EXPECT_FALSE(empty.ProstojOd.isValid());
    EXPECT_FALSE(empty.JeVystraha || empty.JeStop);
}

// Contrasts with opening from the menu: reopening keeps what was typed. Photos are the exception,
// and their tab disappears again.
TEST(FaultReportEntry, ReopeningAfterALostLinkKeepsTheEntriesButDropsThePhotos) {
    ReportTerminal t;
    t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), QStringLiteral("Unikající olej"));
    t.entry().vlozitFoto(QStringLiteral("/tmp/a.jpg"));
    // Ten minutes, given in seconds. The heading must still say 09:30, so the start of the entry
    // is remembered and not taken anew on reopening.
    t.clock.advance(600);
    // What the recovery does once the link is back.
    t.form->hideScreen(QStringLiteral("TabNoveHlas"));
    t.form->reopenScreen(t.form->recovery().AktualniZalozka);

    const ZapisHlaseni kept = t.entry().zapis();
    EXPECT_EQ(kept.EvidCislo, QStringLiteral("LIS-01"));
    EXPECT_EQ(kept.Nazev, QStringLiteral("Lis hydraulický"));
    EXPECT_EQ(kept.TypHlas, QStringLiteral("POR"));
    EXPECT_EQ(kept.Popis, QStringLiteral("Unikající olej"));
    // A default-constructed set of slots, so none of them may hold a path any more.
    EXPECT_EQ(kept.fotky, FotoSloty{});
    EXPECT_FALSE(t.entry().PageControl4->isTabVisible(1));
    EXPECT_EQ(t.form->lPopisPanel2->text(), QStringLiteral("od 09:30")) << "the entry began before";
    EXPECT_TRUE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabNoveHlas")));
}

// Reads back one saved report column by column, once with a downtime and once without. The values
// come from three places: what was typed, the clock and user at the save, and the machine's row.
TEST(FaultReportEntry, SaveWritesTheReportWithTheMachinesFields) {
    const struct {
        const char* name;
        bool downtime;
    } cases[] = {{"with downtime", true}, {"without downtime", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportTerminal t;
        t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
        // Longer than 30 characters, so the shortened text differs from the full one. The cut
        // falls within a word and leaves "Z válce lisu uniká olej na pod".
        const QString popis = QStringLiteral("Z válce lisu uniká olej na podlahu u vstupu do haly");
        t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), popis);
        // Comes after fill(), because choosing the machine sets the time to 09:30 and would
        // overwrite 08:05.
        t.entry().dbProstojOdCas->setTime(QTime(8, 5));
        if (!c.downtime)
            t.entry().brnClearProstoj->click();
        // Seconds, so the save happens at 09:31:15. Kdy must show that time and not the 09:30 at
        // which the entry was opened.
        t.clock.advance(75);
        t.boxes.answer({MessageButton::Yes});
        t.entry().LMDButton4->click();

        // The order is used further down: the 14 fields from JineEvidCislo to ZodOsobaStroj stand
        // together from index 14 on, in step with the list of the machine's values. A field added
        // before them would shift that loop.
        const QStringList fields = {
            "PorHlas",   "EvidCislo", "Nazev",          "TypHlas",       "JeVystraha",    "JeStop",
            "ProstojOd", "Popis",     "ZkratkaHlas",    "Kdy",           "Kdo",           "Vyrizeno",
            "Odsunuto",  "Prevzato",  "JineEvidCislo",  "BodOdstavky",   "NaklStredisko", "Umisteni",
            "JeNastroj", "Utvar",     "SkMod",          "Riziko",        "Typ1",          "Typ2",
            "Typ3",      "Typ4",      "ZodOsobaSafety", "ZodOsobaStroj", "IDalarmu"};
        const QList<QVariantList> rows = t.rows("m_Hlaseni", fields);
        ASSERT_EQ(rows.size(), 1);
        QVariantMap row;
        for (int i = 0; i < fields.size(); ++i)
            row.insert(fields[i], rows[0][i]);
        EXPECT_EQ(row["PorHlas"].toInt(), 1);
        EXPECT_EQ(row["EvidCislo"].toString(), QStringLiteral("LIS-01"));
        EXPECT_EQ(row["Nazev"].toString(), QStringLiteral("Lis hydraulický"));
        EXPECT_EQ(row["TypHlas"].toString(), QStringLiteral("POR"));
        EXPECT_TRUE(row["JeVystraha"].toBool());
        EXPECT_FALSE(row["JeStop"].toBool());
        // The check above would also pass for null, because null converts to false; this one makes
        // sure that a value is stored.
        EXPECT_FALSE(row["JeStop"].isNull()) << "the table's default";
        const QVariant expectedDowntime =
            c.downtime ? QVariant(QDateTime(QDate(2026, 12, 17), QTime(8, 5))) : QVariant();
        EXPECT_EQ(row["ProstojOd"].toDateTime(), expectedDowntime.toDateTime());
        // Without a downtime both sides of the comparison above are invalid times, so the null in
        // the table is tested separately.
        EXPECT_EQ(row["ProstojOd"].isNull(), !c.downtime);
        EXPECT_EQ(row["Popis"].toString(), popis);
        EXPECT_EQ(row["ZkratkaHlas"].toString(), popis.left(30));
        EXPECT_EQ(row["Kdy"].toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(9, 31, 15)));
        EXPECT_EQ(row["Kdo"].toString(), QStringLiteral("NOVAK"));
        for (const char* flag : {"Vyrizeno", "Odsunuto", "Prevzato"})
            EXPECT_EQ(row[flag], QVariant(false)) << flag;
        // Compared as text, because the columns have different types: the flag reads "false" and
        // the two responsible persons "31" and "32".
        const QStringList fromMachine = {"L1", "B7", "NS20", "Hala 2", "false", "Lisovna", "LISY",
                                         "A",  "T1", "T2",   "T3",     "T4",    "31",      "32"};
        for (int i = 0; i < fromMachine.size(); ++i)
            EXPECT_EQ(rows[0][14 + i].toString(), fromMachine[i]) << fields[14 + i].toStdString();
        EXPECT_TRUE(row["IDalarmu"].isNull());
        // No photo was added, so the report must not leave a document row either.
        EXPECT_TRUE(t.rows("m_DokumentyHla", {QStringLiteral("PorHlas")}).isEmpty());
    }
}

TEST(FaultReportEntry, EachPhotoSlotThatHoldsAPathBecomesADocumentRow) {
    ReportTerminal t;
    t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
    // Takes the number 1, so the new report becomes 2. The document rows must carry that 2, which
    // shows that they use the number of their own report.
    t.insert("m_Hlaseni", {{"EvidCislo", "SOUS-07"}, {"Kdo", "NOVAK"}}); // the report saved before
    t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), QStringLiteral("Unikající olej"));
    TabNoveHlas& e = t.entry();
    for (const char* path : {"/foto/IMG_1.jpg", "/foto/IMG_2.jpg", "/foto/IMG_3.jpg"})
        EXPECT_TRUE(e.vlozitFoto(QLatin1String(path)));
    EXPECT_FALSE(e.vlozitFoto(QStringLiteral("/foto/IMG_4.jpg"))) << "three at most";
    // The removal works on the photo tab in front, here the second slot. Afterwards the
    // description is in front again, so the tab has to be chosen anew before the next removal.
    e.PageControl4->setCurrentWidget(e.TabHlasFoto[1]);
    e.OdstranitFotoHlasClick();
    EXPECT_EQ(e.PageControl4->currentWidget(), e.TabHlasPopis);
    EXPECT_TRUE(e.vlozitFoto(QStringLiteral("/foto/IMG_5.jpg"))) << "the freed slot takes the next";
    e.PageControl4->setCurrentWidget(e.TabHlasFoto[1]);
    // Empties the middle slot again. The save then finds paths in the first and third slots and
    // must skip the gap instead of ending at it or writing an empty row.
    e.OdstranitFotoHlasClick();
    t.boxes.answer({MessageButton::Yes});
    e.LMDButton4->click();

    // The file name is the last part of the path, and the description of each photo is the
    // machine's number.
    EXPECT_EQ(test::rowsText(t.rows("m_DokumentyHla", {"FilePath", "PorHlas", "FileName", "FilePopis"})),
              "/foto/IMG_1.jpg|2|IMG_1.jpg|LIS-01\n"
              "/foto/IMG_3.jpg|2|IMG_3.jpg|LIS-01");
}

// The report and its photo rows go in together or not at all: a half-written report would be pushed without
// its photos.
TEST(FaultReportEntry, AReportWhosePhotoRowsCannotBeWrittenIsNotWrittenEither) {
    ReportTerminal t;
    t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
    t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), QStringLiteral("Unikající olej"));
    t.entry().vlozitFoto(QStringLiteral("/foto/IMG_1.jpg"));
    // Makes the photo row fail while the report itself could still be written. Finding no report
    // afterwards shows that its row was undone.
    t.local().exec(QStringLiteral("DROP TABLE \"m_DokumentyHla\""));
    t.boxes.answer({MessageButton::Yes});
    // Called directly and not by a click, because Qt does not support exceptions that pass through
    // its signal delivery.
    EXPECT_THROW(t.entry().LMDButton4Click(), Error);
    EXPECT_EQ(t.reportCount(), 0);
    EXPECT_TRUE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabNoveHlas"))) << "the entries stay";
    // A new run can begin, so the failed save did not leave the busy state taken. The hold
    // obtained here ends with the statement.
    EXPECT_TRUE(t.form->synchBusy().zacitBeh()) << "the busy state is let go";
}

// Answers Yes to everything and brings the working copy back when the first attempt to restore the link
// fails.
class LinkBackAfterOneAttempt final : public core::MessageBoxes {
public:
    // Takes over the message boxes for its lifetime. Created after the terminal, it receives the
    // questions instead of the terminal's own recorder; the destructor installs null and not the
    // earlier receiver.
    explicit LinkBackAfterOneAttempt(std::function<void()> bringBack) : bringBack_(std::move(bringBack)) {
        install(this);
    }
    ~LinkBackAfterOneAttempt() override { install(nullptr); }
    // The bare texts in the order shown, without the title that boxTexts() puts in front.
    QStringList texts;

    // Records the text, repairs the link on the first warning and answers Yes, which serves both
    // the warning and the save's question.
    MessageButton show(core::MessageIcon icon, const QString&, const QString& text, core::MessageButtons,
                       QWidget*) override {
        texts << text;
        // The function is taken out of the member before it is called, so it runs once even if
        // further warnings follow.
        if (icon == core::MessageIcon::Warning && bringBack_)
            std::exchange(bringBack_, nullptr)();
        return MessageButton::Yes;
    }

private:
    // Empty once it has been used; show() tests for that.
    std::function<void()> bringBack_;
};

TEST(FaultReportEntry, ALostLocalLinkIsRestoredFirstAndTheSaveGoesOn) {
    ReportTerminal t;
    DatabaseConnections& connections = t.form->connections();
    // The recovery can bring new connections, so the data module is bound again to the present
    // ones. Without this it would keep working with the lost database.
    connections.databasesChanged = [&] { t.dm.bind(connections.NxDbMain(), connections.NxDbMain2()); };
    t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
    t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), QStringLiteral("Unikající olej"));
    const QString file = t.local().filePath();
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away"))); // as a pulled drive
    // Declared after the terminal and the file name, both of which are therefore still alive
    // whenever it is called.
    LinkBackAfterOneAttempt boxes([&] { QFile::rename(file + QStringLiteral(".away"), file); });

    t.entry().LMDButton4Click();

    // One warning and then the question. The order shows that the link is restored before the user
    // is asked, and that a single failed attempt was enough.
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Nepodařilo se obnovit spojení na lokální DB")));
    EXPECT_EQ(boxes.texts[1], QStringLiteral("Chcete opravdu uložit?"));
    EXPECT_EQ(test::rowsText(t.rows("m_Hlaseni", {"PorHlas", "EvidCislo", "Popis"})),
              "1|LIS-01|Unikající olej")
        << "the entries were kept through the recovery";
}

// After a save, the setting and the server together decide on the push. With the server away
// nothing is pushed and nothing is asked, even when the setting is to ask, and the save itself
// succeeds in all cases.
TEST(FaultReportEntry, OnlineSettingDecidesWhetherTheReportIsPushedAtOnce) {
    const struct {
        const char* name;
        // The index of the radio button: 0 pushes at once, 1 does not push, 2 asks first.
        int rgOnlineSynch;
        bool serverReachable;
        QList<MessageButton> answers; // after the save's question
        bool pushed;
        bool asked;
    } cases[] = {
        {"always", 0, true, {}, true, false},
        {"never", 1, true, {}, false, false},
        {"ask, yes", 2, true, {MessageButton::Yes}, true, true},
        {"ask, no", 2, true, {MessageButton::No}, false, true},
        {"always, server away", 0, false, {}, false, false},
        {"ask, server away", 2, false, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportTerminal t;
        // Names a server that cannot be reached, which must rule out the push whatever the
        // setting.
        if (!c.serverReachable)
            t.program.writeString(QStringLiteral("ServerName2"), QStringLiteral("NX@0.0.0.0"));
        t.form->TabParametry->rgOnlineSynch->setItemIndex(c.rgOnlineSynch);
        t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), QStringLiteral("Unikající olej"));
        // The first Yes confirms the save. A second answer is queued just for the cases in which
        // the second question should come.
        t.boxes.answer(QList<MessageButton>{MessageButton::Yes} + c.answers);
        t.entry().LMDButton4->click();

        // The report is the first in its table, so the recorded number is 1.
        EXPECT_EQ(t.pushed, c.pushed ? QList<int>{1} : QList<int>{});
        QStringList expected = {QStringLiteral("KivoVTX: Chcete opravdu uložit?")};
        if (c.asked)
            expected << QStringLiteral(
                "KivoVTX: WIFI spojení je ONLINE.\n\rChcete hlášení okamžitě sesynchronizovat?");
        // The complete list is compared, so a question too many fails as well as one too few.
        EXPECT_EQ(t.boxTexts(), expected);
        EXPECT_EQ(t.reportCount(), 1) << "the local row stays for the push or the run";
        EXPECT_FALSE(t.form->Panel->isHidden()) << "the screen closed before the push";
    }
}

// Tries the save twice with the same entries, during a run and after it. The refused attempt must
// leave them as they are, since the second one saves them without filling them in again.
TEST(FaultReportEntry, SaveIsRefusedWhileASynchronisationRuns) {
    ReportTerminal t;
    t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), QStringLiteral("Unikající olej"));
    {
        // Holds the busy state until the end of the block, as a running synchronisation would.
        std::optional<SynchBusy::Hold> run = t.form->synchBusy().zacitBeh();
        ASSERT_TRUE(run);
        t.entry().LMDButton4->click();
        // The refusal comes before the save's question, which is why no answer is queued for this
        // click.
        EXPECT_TRUE(t.boxes.shown().isEmpty());
        EXPECT_EQ(t.reportCount(), 0);
        EXPECT_TRUE(t.form->PageControl1->isSheetVisible(QStringLiteral("TabNoveHlas")));
    }
    t.form->TabParametry->rgOnlineSynch->setItemIndex(1);
    t.boxes.answer({MessageButton::Yes});
    t.entry().LMDButton4->click();
    EXPECT_EQ(t.reportCount(), 1) << "once the run is over";
    // Beginning another run works, so a successful save releases the busy state as well.
    EXPECT_TRUE(t.form->synchBusy().zacitBeh()) << "the save let the busy state go";
}

TEST(FaultReportEntry, SavedListShowsTheUnpushedReportsWithOtherUsersGrey) {
    ReportTerminal t;
    t.insert("m_Hlaseni", {{"EvidCislo", "SOUS-07"}, {"Kdo", "NOVAK"}});
    t.insert("m_Hlaseni", {{"EvidCislo", "SOUS-07"}, {"Kdo", "DVORAK"}});
    // With this setting the save also asks about the push, hence the two answers below. The No
    // keeps the third report unsent and in the list.
    t.form->TabParametry->rgOnlineSynch->setItemIndex(2);
    t.fill(QStringLiteral("LIS-01"), QStringLiteral("POR"), QStringLiteral("Unikající olej"));
    t.boxes.answer({MessageButton::Yes, MessageButton::No}); // saved, not pushed
    t.entry().LMDButton4->click();

    t.form->Panel->button(QStringLiteral("btnUlozeneHlas"))->click(); // its drop-down offers both lists
    // The click has returned while the menu is open, so opening it does not block.
    EXPECT_TRUE(t.screens->pmHlaseni->isVisible());
    t.screens->Nesynchronizovan1->trigger();
    // Triggering the action from code leaves the menu open, so it is closed by hand.
    t.screens->pmHlaseni->close();
    TabUlozeneHlas& list = *t.screens->ulozeneHlaseni();
    EXPECT_EQ(t.form->PageControl1->currentWidget(), &list);
    EXPECT_EQ(t.form->recovery().AktualniZalozka, QStringLiteral("TabUlozeneHlas"));
    db::Dataset& rows = *list.SMDBGridUlozeneHlas->dataset();
    // Records count from 0 and the label from 1, so record 2 of three reads "3 / 3".
    EXPECT_EQ(rows.recNo(), 2) << "on the last report";
    EXPECT_EQ(list.JvDBStatusLabel4->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(test::rowsText(test::datasetRows(rows, {"PorHlas", "EvidCislo", "Kdo"})),
              "1|SOUS-07|NOVAK\n2|SOUS-07|DVORAK\n3|LIS-01|NOVAK");

    for (int recNo : {0, 1, 2}) {
        core::GridFont font;
        // Both styles are switched on beforehand, which makes it visible that the handler takes
        // them away for other users' rows and leaves them for the user's own.
        font.bold = true;
        font.italic = true;
        list.SMDBGridUlozeneHlasGetCellParams(recNo, font);
        // Record 1 is the report of DVORAK; the other two belong to the user who is logged in.
        const bool other = recNo == 1;
        EXPECT_EQ(font.color, other ? 0x808080 : core::colour::clWindowText) << recNo;
        EXPECT_EQ(font.bold, !other) << recNo;
        EXPECT_EQ(font.italic, !other) << recNo;
    }
    // Counted before the lists are rebuilt, so a rebind that added the columns a second time or
    // dropped them would show.
    const qsizetype columns = list.SMDBGridUlozeneHlas->columns().size();
    t.dm.bind(&t.local(), t.form->connections().NxDbMain2()); // as when a database connects again
    EXPECT_EQ(list.SMDBGridUlozeneHlas->columns().size(), columns) << "the columns stay as they were";
}

} // namespace
