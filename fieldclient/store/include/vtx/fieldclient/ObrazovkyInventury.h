#pragma once

#include <QObject>
#include <functional>

class QProgressBar;
class QWidget;

namespace vtx::fieldclient {

class TabInventura;
class TabInventuraNeukoncena;
class TabStroje;
class TDM;
class TfrmMain;

// The asset inventory on the main form: the menu group "Inventura" ("Nová" picks the office in the machine
// tree, whose select button starts the inventory; "Neukončená" and "Ukončená" list the inventories), the
// rows screen, the counts on the list buttons and the push of finished inventories. Owned by the form.
class ObrazovkyInventury : public QObject {
    Q_OBJECT
public:
    ObrazovkyInventury(TfrmMain& form, TDM& dm, TabStroje& stroje);

    TabInventura* inventura() const { return inventura_; }
    TabInventuraNeukoncena* seznam() const { return seznam_; }

    // The push of every finished local inventory to the central database; the argument says whether the
    // success message is shown. The program sets it; until then nothing is pushed.
    std::function<void(bool ZobrazitZpravu)> SynchInventury;
    // Pushes the finished inventories, then refreshes the counts.
    void synchronizovat(bool ZobrazitZpravu);

    // The captions of "Neukončená" and "Ukončená" with the counts of the working copy (also the form's
    // `PoctyInventur`, for the first show and the synchronisation run).
    void PoctyInventur();
    void btnInventuraNovaClick();
    // The select button of the machine tree in the inventory-only installation: the focused office and
    // everything below it, after a question.
    void btnVybratStrojClick();
    // Creates the inventory of the focused office; the rows screen follows.
    void StartInventury();

    QWidget* PanelProgress; // shown while the rows are made
    QProgressBar* ProgressBar1;

private:
    TfrmMain& form_;
    TDM& dm_;
    TabStroje& stroje_;
    TabInventura* inventura_;
    TabInventuraNeukoncena* seznam_;
};

} // namespace vtx::fieldclient
