/*
 * Holds the local and the central database connection, and opens, closes and reopens them. The
 * Pripojit methods read the stored settings first and can offer detection until a connection opens
 * or the user gives up; the Obnovit methods try once with the settings already in memory. Both
 * ways lead to open, which closes the old connection before it makes the new one. Each change is
 * told through databasesChanged, so that users of a database can let go of it or take up the new
 * one.
 */
#include "vtx/fieldclient/DatabaseConnections.h"

#include "vtx/core/ClientNames.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/MessagingClient.h"
#include "vtx/core/TfrmDetectNX.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");
const QString kLineBreak = QStringLiteral("\n\r");

} // namespace

DatabaseConnections::DatabaseConnections(Options options, DetectionChooser& chooser)
    : options_(std::move(options)), chooser_(chooser) {
}

DatabaseConnections::~DatabaseConnections() = default;

// Replaces the stack's connection. With an old connection present, databasesChanged runs twice: in
// close, and again after the attempt, whether or not it worked. After an Error the slot is empty,
// the tag is -1 and the error goes on to the caller.
void DatabaseConnections::open(Stack stack, db::Database::MissingFile missing) {
    const bool isLocal = stack == Stack::Local;
    std::unique_ptr<db::Database>& slot = isLocal ? local_ : central_;
    int& tag = isLocal ? localTag_ : centralTag_;
    const NastaveniSpojeni& set = isLocal ? LokalniSpojeni : ServerSpojeni;
    close(stack);
    tag = -1;
    try {
        slot = db::Database::open(set.toConnectionSettings(), options_.credentials, options_.dataFolder,
                                  missing);
        tag = set.Protocol;
    } catch (const Error&) {
        if (databasesChanged)
            databasesChanged();
        throw;
    }
    if (databasesChanged)
        databasesChanged();
}

void DatabaseConnections::close(Stack stack) {
    const bool isLocal = stack == Stack::Local;
    if (!isLocal)
        messaging_.reset(); // registered on the connection that is closing
    // Moving the pointer out empties the slot before the callback runs, so the callback already
    // finds no connection there, while the database itself lives until this method returns.
    std::unique_ptr<db::Database> closing = std::move(isLocal ? local_ : central_);
    // Whatever works on the database lets go of it while it still exists.
    if (closing && databasesChanged)
        databasesChanged();
}

// Returns true as soon as open succeeds. Without offerDetection the first failure ends it with
// false; with it, only a cancelled choice does.
bool DatabaseConnections::connect(Stack stack, bool offerDetection) {
    const bool isLocal = stack == Stack::Local;
    NastaveniSpojeni& set = isLocal ? LokalniSpojeni : ServerSpojeni;
    QStringList problems;
    if (isLocal)
        NacistNastaveni(options_.registryKey, set, options_.parameter1, &problems);
    else
        NacistNastaveni2(options_.registryKey, set, options_.parameter1, &problems);
    if (!problems.isEmpty())
        core::showWarning(kTitle, problems.join(kLineBreak));

    core::WaitCursor wait;
    for (;;) {
        QString failure;
        try {
            // A fresh terminal starts with an empty working copy; a central database is never made up.
            open(stack, isLocal ? db::Database::MissingFile::Create : db::Database::MissingFile::Refuse);
            return true;
        } catch (const Error& e) {
            failure = e.fullMessage();
        }
        if (!offerDetection)
            return false;
        // detect has to come before choose, as it prepares what choose then shows.
        chooser_.detect(isLocal ? DetectionChooser::Variant::Local : DetectionChooser::Variant::Central, set);
        core::showWarning(kTitle, kTitle + kLineBreak + core::TfrmDetectNX::databaseUnavailableWarning());
        const std::optional<NastaveniSpojeni> choice = chooser_.choose();
        if (!choice) {
            core::showError(kTitle, core::TfrmDetectNX::connectionFailedMessage(failure));
            return false;
        }
        // The choice is stored before it is tried. If it fails too, the next round starts its
        // detection from these values, not from the earlier ones.
        set.Protocol = choice->Protocol;
        set.ServerName = choice->ServerName;
        set.AliasName = choice->AliasName;
        // The dialog returns the set's own port unless a port was entered by hand (PostgreSQL's is not
        // 16000).
        set.Port = choice->Port;
        if (isLocal)
            UlozitNastaveni(options_.registryKey, set);
        else
            UlozitNastaveni2(options_.registryKey, set);
    }
}

bool DatabaseConnections::PripojitLokalniDB() {
    return connect(Stack::Local, true);
}

bool DatabaseConnections::PripojitServerDB(bool nabidnoutDetekci) {
    return connect(Stack::Central, nabidnoutDetekci);
}

bool DatabaseConnections::OtevritLokalniDB() {
    close(Stack::Local);
    if (PripojitLokalniDB())
        return true;
    if (terminate)
        terminate();
    return false;
}

bool DatabaseConnections::OtevritServerDB() {
    close(Stack::Central);
    if (PripojitServerDB(true))
        return true;
    if (terminate)
        terminate();
    return false;
}

// The old connection is closed before the attempt, so a false result leaves the stack with no
// connection at all.
bool DatabaseConnections::reopen(Stack stack) {
    core::WaitCursor wait;
    try {
        // A database that vanished while running is a lost link, not a fresh start.
        open(stack, db::Database::MissingFile::Refuse);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool DatabaseConnections::ObnovitLokalniDB() {
    return reopen(Stack::Local);
}

bool DatabaseConnections::ObnovitServerDB() {
    return reopen(Stack::Central);
}

// The central database is reopened even if its link still works, so pointers to the earlier
// connection are no longer valid afterwards. The messaging client is kept only if SendClientInfo
// went through without an Error.
bool DatabaseConnections::PrihlasitKlientaZprav(int kodUIS, const QString& aliasName2) {
    messaging_.reset();
    if (!ObnovitServerDB())
        return false;
    try {
        core::WaitCursor wait;
        messaging_ = std::make_unique<core::MessagingClient>(*central_);
        messaging_->SendClientInfo(core::fieldClientName(kodUIS, aliasName2), true);
        return true;
    } catch (const Error&) {
        messaging_.reset();
        return false;
    }
}

// Returns what follows the first @, so "a@b" gives "b", and a name without @ comes back unchanged.
// ServerSpojeni keeps the full text either way, and a missing registry value empties it.
QString DatabaseConnections::NacistServerName2() {
    const std::optional<QString> stored =
        RegistryKey(options_.registryKey).readString(QStringLiteral("ServerName2"));
    ServerSpojeni.ServerName = stored.value_or(QString());
    const qsizetype at = ServerSpojeni.ServerName.indexOf(QLatin1Char('@'));
    return at >= 0 ? ServerSpojeni.ServerName.mid(at + 1) : ServerSpojeni.ServerName;
}

// Only tests the link: a false answer leaves the connection in its slot.
bool DatabaseConnections::lokalniSpojeniZije() const {
    if (!local_)
        return false;
    try {
        local_->checkLink();
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool JeChyba11276(const std::exception& e) {
    // The pointer form of the cast gives null for exceptions of other types, which then count as
    // no lost link.
    const auto* error = dynamic_cast<const Error*>(&e);
    return error && error->code() == ErrorCode::LinkLost;
}

} // namespace vtx::fieldclient
