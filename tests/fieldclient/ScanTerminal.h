/*
 * Puts together a terminal with the screens that take codes and gives tests two ways to feed it:
 * key presses like those of a scanner, and a fake camera program that prints prepared lines.
 * ScanTerminal fills the working copy and the login first, then builds the screens and finally the
 * code dispatch that connects them. Tests then move about with menu, send codes with type or
 * camera, and look at focus, sounds and the screens. CyclingKeyboardLayouts replaces the system's
 * keyboard layouts.
 */
#pragma once

#include "EntryTerminal.h"
#include "vtx/core/FolderEdit.h"
#include "vtx/fieldclient/FiltryDlePrav.h"
#include "vtx/fieldclient/ObrazovkyDiagPoh.h"
#include "vtx/fieldclient/ObrazovkyHlaseni.h"
#include "vtx/fieldclient/ObrazovkyInventury.h"
#include "vtx/fieldclient/ObrazovkyPrace.h"
#include "vtx/fieldclient/ObrazovkySklad.h"
#include "vtx/fieldclient/ObrazovkyStroje.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/RozeslaniKodu.h"
#include "vtx/fieldclient/TDMsklad.h"
#include "vtx/fieldclient/TabInventura.h"
#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabStroje.h"
#include "vtx/fieldclient/TabZapisDiag.h"
#include "vtx/fieldclient/TabZapisPoh.h"
#include "vtx/fieldclient/TabZapisPrace.h"
#include "vtx/platform/KeyboardLayouts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace vtx::test {

// Layouts that cycle through the given languages; the first is active at the start.
class CyclingKeyboardLayouts final : public KeyboardLayouts {
public:
    explicit CyclingKeyboardLayouts(QStringList languages) : languages_(std::move(languages)) {}
    QString activeLanguage() const override { return languages_.value(active_); }
    // Wraps around, so with two languages the index goes 0, 1, 0. The list must not be empty,
    // because its size is the divisor.
    void activateNext() override { active_ = (active_ + 1) % languages_.size(); }

private:
    QStringList languages_;
    int active_ = 0;
};

// A stand-in for zbarcam in a folder named "zbar": each start prints the next line of its script file
// (a zbarcam line, "libtbd ...", or an empty line for a preview closed without a code) and notes the device
// it was given.
struct FakeZbarcam {
    QTemporaryDir dir;
    // Built from dir, which therefore has to be declared before it. The temporary folder and all
    // it holds are removed together with this object.
    QString folder = QDir(dir.path()).filePath(QStringLiteral("zbar"));

    FakeZbarcam() {
        QDir().mkpath(folder);
        QFile program(QDir(folder).filePath(QStringLiteral("zbarcam")));
        program.open(QIODevice::WriteOnly);
        // The script changes to its own folder first, so it finds its files whatever directory it
        // is started from. It takes the first line off outputs at each start; an empty line, or
        // none left, prints nothing. The closing exit 0 is needed because the test for an empty
        // line would otherwise make the program end with an error.
        program.write("#!/bin/sh\n"
                      "cd \"$(dirname \"$0\")\"\n"
                      "echo \"$1\" >> devices\n"
                      "line=$(head -n 1 outputs)\n"
                      "sed -i 1d outputs\n"
                      "[ -n \"$line\" ] && printf '%s\\n' \"$line\"\n"
                      "exit 0\n");
        // Closed before use, so that the whole script is written out and the file is no longer
        // open for writing when it is started.
        program.close();
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }
    // Replaces the lines that are still waiting. Each entry gets its own line end, so an empty one
    // also uses up a start.
    void script(const QStringList& lines) {
        QFile outputs(QDir(folder).filePath(QStringLiteral("outputs")));
        outputs.open(QIODevice::WriteOnly);
        for (const QString& line : lines)
            outputs.write(line.toUtf8() + '\n');
    }
    // One entry per start, oldest first, and script() does not clear them. Without the file the
    // program has not been started yet, which gives an empty list.
    QStringList devices() const {
        QFile file(QDir(folder).filePath(QStringLiteral("devices")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Every screen that takes codes, with the code dispatch, on a working copy of a small plant: two machines the
// user may see and one outside the user's rights (TAJ-9), a report type, two materials (M1 usually at A1),
// a store S1 with a location A1 and a movement kind of each document kind, and an unfinished asset inventory
// no. 1 whose only row is LIS-01. NOVAK is logged in.
struct ScanTerminal : EntryTerminal {
    fieldclient::TDMsklad sklad{prihlaseni};
    fieldclient::ObrazovkyHlaseni* hlaseni = nullptr;
    fieldclient::ObrazovkyPrace* prace = nullptr;
    fieldclient::ObrazovkyDiagPoh* diagPoh = nullptr;
    fieldclient::ObrazovkyStroje* stroje = nullptr;
    fieldclient::ObrazovkySklad* skladovky = nullptr;
    fieldclient::ObrazovkyInventury* inventury = nullptr;
    // Shared with the form, so a test can read here which layout the form has switched to.
    std::shared_ptr<CyclingKeyboardLayouts> layouts =
        std::make_shared<CyclingKeyboardLayouts>(QStringList{"Czech", "English (US)"});
    QStringList sounds;

    ScanTerminal() {
        insert("m_Stroje",
               {{"ID", 1}, {"ParentID", -1}, {"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}, {"Typ1", "L"}});
        insert(
            "m_Stroje",
            {{"ID", 2}, {"ParentID", -1}, {"EvidCislo", "VST-01"}, {"Nazev", "Vstřikolis"}, {"Typ1", "V"}});
        insert("m_Stroje",
               {{"ID", 3}, {"ParentID", -1}, {"EvidCislo", "TAJ-9"}, {"Nazev", "Tajný"}, {"Typ1", "X"}});
        // Hides TAJ-9, whose Typ1 is X, from the user with code 1, which is the code NOVAK gets
        // below.
        insert("m_UiStRightFiltry", {{"KODUIS", 1}, {"Filtr", "[Typ1] <> 'X'"}});
        insert("m_Pracovnici",
               {{"OsobniCislo", 5}, {"Prijmeni", "Novák"}, {"Jmeno", "Jan"}, {"KodProfs", "UDR"}});
        insert("m_TypHlas", {{"Typ", "POR"}, {"Nazev", "Porucha"}});
        insert("m_MatCis",
               {{"KodMat", "M1"}, {"NazevMat", "Ložisko"}, {"Jednotka", "ks"}, {"Umisteni", "A1"}});
        insert("m_MatCis", {{"KodMat", "M2"}, {"NazevMat", "Těsnění"}, {"Jednotka", "ks"}});
        insert("m_CisSklad", {{"Cislo", "S1"}, {"Nazev", "Sklad S1"}, {"JeHlavni", true}});
        insert("m_CisSklUmist", {{"Sklad", "S1"}, {"Kod", "A1"}});
        insert("m_InvHl", {{"PorInv", 1},
                           {"DatumInv", QDateTime(QDate(2026, 12, 1), QTime(8, 0))},
                           {"KdoInv", "Jan Novák"},
                           {"EvidCislo", "HALA"},
                           {"Nazev", "Hala"}});
        insert("m_InvRd", {{"PorInv", 1}, {"EvidCislo", "LIS-01"}, {"Nazev", "Lis"}});
        // Gives the kinds DP, DV and DM, the same ones that are set for receipt, issue and
        // transfer in prihlaseni below.
        for (const char* zn : {"P", "V", "M"})
            insert("m_DruhyPoh", {{"Zn", zn}, {"DrP", QStringLiteral("D") + zn}, {"NazevDrP", zn}});
        prihlaseni.KodUIS = 1;
        prihlaseni.OsCis = 5;
        prihlaseni.TypUIS = 2;
        prihlaseni.StrojeRights = true;
        prihlaseni.SkladKamPrijem = QStringLiteral("S1");
        prihlaseni.DrPprijem = QStringLiteral("DP");
        prihlaseni.DrPvydej = QStringLiteral("DV");
        prihlaseni.DrPprevod = QStringLiteral("DM");
        prihlaseni.SkladOdPrevod = QStringLiteral("S1");
        prihlaseni.SkladKamPrevod = QStringLiteral("S2");
        bind();
        // Works from the login, so the user's code and rights have to be set before this call.
        FiltrStrojuDlePrav(dm, prihlaseni);
        sklad.bind(&local(), form->connections().NxDbMain2());
        // The order of construction matters. The work screens need the photos and the new report
        // tab of hlaseni, the machine screens need the machine number fields of the three before
        // them, the inventory needs the machine tab, and the dispatch at the end needs all seven
        // code receivers.
        hlaseni = new fieldclient::ObrazovkyHlaseni(*form, dm);
        prace = new fieldclient::ObrazovkyPrace(*form, dm, hlaseni->fotky(), *hlaseni->noveHlaseni());
        diagPoh = new fieldclient::ObrazovkyDiagPoh(*form, dm);
        stroje = new fieldclient::ObrazovkyStroje(
            *form, dm,
            {{QStringLiteral("TabNoveHlas"), hlaseni->noveHlaseni()->dbEvidCisloHlas},
             {QStringLiteral("TabZapisPrace"), prace->zapisPrace()->dbEvidCisloUdr},
             {QStringLiteral("TabZapisDiag"), diagPoh->zapisDiag()->dbEvidCisloDG},
             {QStringLiteral("TabZapisPoh"), diagPoh->zapisPoh()->dbEvidCisloPoh}});
        skladovky = new fieldclient::ObrazovkySklad(*form, sklad);
        // Answers the choice of a store with S1 at once, so no dialog waits for a user.
        skladovky->vybratSklad = [](const fieldclient::VolbaSkladu&) { return QStringLiteral("S1"); };
        inventury = new fieldclient::ObrazovkyInventury(*form, dm, *stroje->stroje());
        new fieldclient::RozeslaniKodu(*form, dm,
                                       {hlaseni->noveHlaseni(), prace->zapisPrace(), diagPoh->zapisDiag(),
                                        diagPoh->zapisPoh(), stroje->stroje(), skladovky,
                                        inventury->inventura()});
        form->rozlozeniKlavesnice = layouts;
        form->TabParametry->rgOnlineSynch->setItemIndex(1);
        form->TabParametry->paramCtecka->setItemIndex(fieldclient::BarcodeReaderSettings::Scanner);
        // Collects the names of the sounds in the order they are played.
        QObject::connect(form->Zvuky, &fieldclient::SoundPlayer::played, form.get(),
                         [this](const QString& name) { sounds << name; });
    }

    void menu(const char* button) {
        form->showMenuPanel();
        form->Panel->button(QLatin1String(button))->click();
    }
    // Takes the folder that holds the program, such as FakeZbarcam::folder, not the path of the
    // program itself.
    void camera(const QString& folder) {
        form->TabParametry->paramCtecka->setItemIndex(fieldclient::BarcodeReaderSettings::Webcam);
        form->TabParametry->WebcamAppPath->setPath(folder);
    }
    // What a keyboard-wedge scanner types into the focused MemoSnimac: the code's characters, then its
    // suffix.
    void type(const QString& text) {
        // Only return and tab get a key code; other characters arrive with key 0 and are carried
        // by the event's text. LIS-01 followed by a return makes six such presses and then
        // Key_Return. The events go straight to MemoSnimac whatever has the focus, and each is
        // handled before the next is sent.
        for (const QChar c : text) {
            const int key = c == QLatin1Char('\r')   ? Qt::Key_Return
                            : c == QLatin1Char('\t') ? Qt::Key_Tab
                                                     : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(form->MemoSnimac, &press);
        }
    }
    QString focus() const {
        // Asks the form and not the application, so it also works when the test window is not
        // active. The result is empty if nothing has the focus or the widget has no name.
        QWidget* w = form->focusWidget();
        return w ? w->objectName() : QString();
    }
};

} // namespace vtx::test
