#pragma once

#include "vtx/core/MessagingClient.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/Prihlaseni.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace vtx::db {
class Database;
}

namespace vtx::fieldclient {

class TStopLightSensor;

// "Pořizování skl.dokladu": who else on this terminal's central database is posting a stock document right
// now. A posting creates it without showing it and only asks whether the list is empty.
class TfrmSkladUIS : public QDialog {
    Q_OBJECT
public:
    // Fills list with the registered clients.
    using RegisteredClients = std::function<void(core::RegisteredClientList& list)>;

    // central: the central database, whose Uis names the users; user: this terminal's login (AliasName2).
    // Fills the list; a failing Uis raises.
    TfrmSkladUIS(const core::MessagingClient& plugin, db::Database& central, const TPrihlaseni& user,
                 QWidget* parent = nullptr);
    TfrmSkladUIS(RegisteredClients clients, db::Database& central, const TPrihlaseni& user,
                 QWidget* parent = nullptr);

    // Fills the list again and sets the light: red when someone is posting, else green. An error ends the
    // filling quietly with the lines collected until then.
    void NaplnitSeznamSkladUIS();
    // Someone is posting: the list is not empty.
    bool jeObsazeno() const;

    QLabel* Label1;
    TStopLightSensor* StopLightSensor1;
    QLabel* lStav;
    QListWidget* ListBox1;
    QPushButton* btnZrusit;
    QPushButton* btnRefresh;
    db::Dataset UIS; // central Uis by its primary index

private:
    RegisteredClients clients_;
    const TPrihlaseni& user_;
};

} // namespace vtx::fieldclient
