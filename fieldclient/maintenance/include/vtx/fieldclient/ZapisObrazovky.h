#pragma once

#include "vtx/fieldclient/OznaceniVstupu.h"
#include "vtx/fieldclient/SynchBusy.h"

#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace vtx::fieldclient {

class LookupCombo;
class TfrmMain;

// What the entry screens of the terminal share: their texts, the colour that marks a missing input, the
// Yes/No question and the offer to push the row just saved.

QString ids(int id);

// The machine input of an entry screen: number and name in a wide drop-down, which, empty, asks for the
// synchronisation that fills it.
LookupCombo* vyberStroje(const char* jmeno, QWidget* parent);
// A Yes/No question with the program's caption; true on Yes.
bool ano(const QString& text);

// The start of a save: the busy state taken (nothing, and no hold, while a synchronisation runs) and a lost
// local link recovered. The hold must last until the save has ended.
std::optional<SynchBusy::Hold> zahajitZapis(TfrmMain& form);

// Offers the push of the row that was just saved, as `rgOnlineSynch` says: at once (0), never (1) or after
// the question IDS_437 + otazka (2); nothing when the check before an immediate push fails. `odeslat`
// pushes exactly that row. False when the row stays local by the setting or the answer.
bool nabidnoutSynchronizaci(TfrmMain& form, const QString& otazka, const std::function<void()>& odeslat);

// Closes an entry screen after a save or a cancel: the screen and the machines beside it hidden, the menu
// back.
void zavritZapis(TfrmMain& form, const QString& zalozka);

// The machines browser beside an entry that was just opened, with its "Vybrat"; the browser in front when the
// machine is picked in the tree (`ParamHierStroje`), else the entry.
void ukazatStrojeVedleZapisu(TfrmMain& form, const QString& zalozka);

// At the opening of an entry whose machine is not picked in the tree: with the option ParamAutoCteckaZapis
// the reader starts at once through the entry's reader button.
void spustitCteckuPriZapisu(TfrmMain& form, QAbstractButton* ctecka);

// A reader button of an entry screen ("Čtečka").
QPushButton* tlacitkoCtecky(const char* jmeno, QWidget* parent);

// Opens an attachment of a report or a machine (otevritPrilohu, pinging the central server first for a
// network path); a file that cannot be found or opened is reported with IDS_495.
void otevritPrilohuSHlasenim(TfrmMain& form, const QString& fileName, const QString& filePath);

} // namespace vtx::fieldclient
