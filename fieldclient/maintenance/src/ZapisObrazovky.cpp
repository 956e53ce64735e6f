/*
 * Holds the steps shared by screens that write records: building the machine picker and the reader
 * button, arranging the sheets, guarding the write against synchronisation, and offering to send
 * afterwards. State lives in the main form and its settings page; the functions keep none of their
 * own. A screen takes the hold from zahajitZapis before it writes.
 */
#include "vtx/fieldclient/ZapisObrazovky.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/OtevreniPrilohy.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/fieldclient/TabStroje.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/translations/MessageTable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>

namespace vtx::fieldclient {

QString ids(int id) {
    return translations::IDS(QStringLiteral("TfrmMain"), id);
}

LookupCombo* vyberStroje(const char* jmeno, QWidget* parent) {
    auto* stroj = new LookupCombo(QStringLiteral("EvidCislo"),
                                  {{QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
                                   {QStringLiteral("Nazev"), QStringLiteral("Název")}},
                                  parent);
    stroj->setObjectName(QLatin1String(jmeno));
    stroj->setDropDownRows(20);
    stroj->setDropDownWidth(450);
    // The note is given as a function, so its text is looked up when it is asked for and not when
    // the combo is built.
    stroj->setEmptyListNote([] {
        return translations::MessageTable::of(QStringLiteral("TfrmMain"))
            .text(QStringLiteral("SeznamStrojuPrazdny"));
    });
    return stroj;
}

bool ano(const QString& text) {
    return core::ask(TfrmMain::NazevProgramu(), text, core::MessageButton::Yes | core::MessageButton::No) ==
           core::MessageButton::Yes;
}

// Returns false when the setting or the user's answer leaves the data unsent. True means `odeslat`
// was called, or that KontrolaPredSynchronizaci declined and nothing was asked or sent.
bool nabidnoutSynchronizaci(TfrmMain& form, const QString& otazka, const std::function<void()>& odeslat) {
    if (!form.KontrolaPredSynchronizaci(false))
        return true;
    // Item 0 sends without asking, item 1 does not send, and any other value asks first.
    switch (form.TabParametry->rgOnlineSynch->itemIndex()) {
    case 0:
        break;
    case 1:
        return false;
    default:
        if (!ano(ids(437) + QStringLiteral("\n\r") + otazka))
            return false;
    }
    odeslat();
    return true;
}

// An empty result means that the hold was refused and the caller must not write. Otherwise the
// caller keeps the hold until its writes are done.
std::optional<SynchBusy::Hold> zahajitZapis(TfrmMain& form) {
    // A running synchronisation must not meet the screen's writes.
    std::optional<SynchBusy::Hold> zapisuje = form.synchBusy().zacitZapis();
    // The link is tested only once the hold is taken, so recovery does not start beside a
    // synchronisation.
    if (zapisuje && !form.connections().lokalniSpojeniZije())
        form.recovery().recover();
    return zapisuje;
}

void zavritZapis(TfrmMain& form, const QString& zalozka) {
    form.hideScreen(zalozka);
    form.hideScreen(QStringLiteral("TabStroje"));
    form.showMenuPanel();
}

void ukazatStrojeVedleZapisu(TfrmMain& form, const QString& zalozka) {
    const QString stroje = QStringLiteral("TabStroje");
    // The cast gives null when the sheet is absent or of another type; the selection is then left
    // alone.
    if (auto* prohlizec = qobject_cast<TabStroje*>(form.PageControl1->sheet(stroje)))
        prohlizec->ukazatVybrat();
    // The order matters: the writing screen is shown after the machines, unless ParamHierStroje is
    // checked, when the machines are shown last.
    form.PageControl1->showSheet(stroje);
    form.PageControl1->showSheet(zalozka);
    if (form.TabParametry->ParamHierStroje->isChecked())
        form.PageControl1->showSheet(stroje);
}

// ParamHierStroje rules the automatic start out, as ukazatStrojeVedleZapisu then shows the
// machines last. click() acts like a press by the user, so a disabled button does nothing.
void spustitCteckuPriZapisu(TfrmMain& form, QAbstractButton* ctecka) {
    if (!form.TabParametry->ParamHierStroje->isChecked() &&
        form.TabParametry->ParamAutoCteckaZapis->isChecked())
        ctecka->click();
}

QPushButton* tlacitkoCtecky(const char* jmeno, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("Čtečka"), parent);
    b->setObjectName(QLatin1String(jmeno));
    return b;
}

// The server test is passed as a callback, leaving otevritPrilohu to decide whether to run it.
// Only the result Chyba is reported to the user.
void otevritPrilohuSHlasenim(TfrmMain& form, const QString& fileName, const QString& filePath) {
    if (otevritPrilohu(fileName, filePath, [&form] { return form.PingServer(); }) == VysledekPrilohy::Chyba)
        core::showWarning(TfrmMain::NazevProgramu(), ids(495));
}

} // namespace vtx::fieldclient
