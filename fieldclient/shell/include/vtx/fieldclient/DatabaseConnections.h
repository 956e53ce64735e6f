#pragma once

#include "vtx/db/Database.h"
#include "vtx/fieldclient/DetectionChooser.h"
#include "vtx/fieldclient/NastaveniSpojeni.h"

#include <functional>
#include <memory>

namespace vtx::core {
class MessagingClient;
}

namespace vtx::fieldclient {

// The two databases of the terminal: the local working copy (NxDbMain) and the central database (NxDbMain2),
// opened from the stored sets, with the detection dialog offered when a database cannot be reached.
class DatabaseConnections {
public:
    struct Options {
        QString registryKey = kKlicKivoVTX;
        QString parameter1; // command-line alias override
        db::Credentials credentials;
        QString dataFolder; // of the embedded databases
    };
    DatabaseConnections(Options options, DetectionChooser& chooser);
    ~DatabaseConnections();

    NastaveniSpojeni LokalniSpojeni;
    NastaveniSpojeni ServerSpojeni;

    db::Database* NxDbMain() const { return local_.get(); }
    db::Database* NxDbMain2() const { return central_.get(); }
    // Protocol of the set a database was opened with (-1 while closed).
    int NxDbMainTag() const { return localTag_; }
    int NxDbMain2Tag() const { return centralTag_; }

    bool PripojitLokalniDB();
    bool PripojitServerDB(bool nabidnoutDetekci);
    // As the two above, but a failure ends the program through `terminate`.
    bool OtevritLokalniDB();
    bool OtevritServerDB();
    // Re-opens the local database with the set in use; false (no message) when it cannot.
    bool ObnovitLokalniDB();
    // ServerName2 as stored (empty when absent) into ServerSpojeni.ServerName; returns its host part.
    QString NacistServerName2();
    // Re-opens the central database with the set in use; false (no message) when it cannot.
    bool ObnovitServerDB();
    // Re-opens the central database and registers this terminal as "KodUIS/AliasName2[KivoVTX]";
    // false (no message) when either fails.
    bool PrihlasitKlientaZprav(int kodUIS, const QString& aliasName2);
    core::MessagingClient* RemoteMessagingPlugin2() const { return messaging_.get(); }

    // True while the local database answers.
    bool lokalniSpojeniZije() const;

    // Called when a failed Otevrit… must end the program.
    std::function<void()> terminate;
    // Called when either database object goes (before it is deleted) and when a new one is connected
    // (connect, reconnect, recovery): whatever works on a database takes the ones connected now.
    std::function<void()> databasesChanged;

private:
    enum class Stack { Local, Central };
    bool connect(Stack stack, bool offerDetection);
    // Tells databasesChanged before the database goes, so nothing is left working on it.
    void close(Stack stack);
    void open(Stack stack, db::Database::MissingFile missing);
    bool reopen(Stack stack);

    Options options_;
    DetectionChooser& chooser_;
    std::unique_ptr<db::Database> local_;
    std::unique_ptr<db::Database> central_;
    std::unique_ptr<core::MessagingClient> messaging_;
    int localTag_ = -1;
    int centralTag_ = -1;
};

// A lost link to a database ("11276" of the original engine).
bool JeChyba11276(const std::exception& e);

} // namespace vtx::fieldclient
