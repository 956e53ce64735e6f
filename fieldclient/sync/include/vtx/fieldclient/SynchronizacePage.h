#pragma once

#include "vtx/fieldclient/SynchPlan.h"
#include "vtx/fieldclient/SynchSummary.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace vtx::fieldclient {

class SynchLogList;

// The synchronisation screen `TabSynchronizace`: what the manual run takes, its start button, the server's
// reachability line and the log.
class SynchronizacePage : public QWidget {
    Q_OBJECT
public:
    explicit SynchronizacePage(QWidget* parent = nullptr);

    // The screen as it opens: the boxes of code lists, machines and materials cleared (machines ticked again
    // for the inventory-only installation, which has no materials, pending reports or plan lines to choose),
    // the log showing what waits to be pushed, red when anything does.
    void otevrit(bool jenInventura, const QList<NesynchronizovanaPolozka>& nesynchronizovane);
    // Empty reachability line and log in the normal colour, as a run starts.
    void vymazat();
    // "Vybrat vše": every box the installation offers.
    void Vybratve1Click();
    bool vseVybrano() const;
    // The boxes as the manual run reads them.
    void nastavitVolby(SynchVolby& volby) const;
    // Memo_ping's text colour: red when the server did not answer, green when it did.
    void obarvitPing(bool odpovedel);

    QCheckBox* cbSynchCiselniky;
    QCheckBox* cbSynchStroje;
    QCheckBox* cbSynchMat;
    QCheckBox* cbSynchHlas;
    QCheckBox* cbSynchPrevence;
    QMenu* PopupVybrat;
    QAction* Vybratve1;
    QPushButton* btnSynchronizaceStart;
    QPlainTextEdit* Memo_ping;
    SynchLogList* ListView2;

private:
    void nastavitBarvuLogu(const QColor& colour);
    bool jenInventura_ = false;
};

} // namespace vtx::fieldclient
